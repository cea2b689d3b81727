// A peer built on the toolkit's own inter-process connection server, so
// the tests show the wrapper speaks the toolkit's framing.  The header
// keeps the toolkit out of the test files that use it.
#ifndef VYL_TESTS_REMOTE_TOOLKIT_PEER_H
#define VYL_TESTS_REMOTE_TOOLKIT_PEER_H

#include <memory>
#include <string>
#include <vector>

namespace vyl::tests {

class ToolkitPeer {
public:
    ToolkitPeer();
    ~ToolkitPeer();
    int port() const;
    /* Waits up to wait_ms for a connection from the wrapper. */
    bool wait_connected(int wait_ms);
    /* Waits up to wait_ms for count messages; all received so far. */
    std::vector<std::string> wait_messages(size_t count, int wait_ms);
    /* Sends one message on the newest connection. */
    bool send(const std::string &bytes);

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace vyl::tests

#endif
