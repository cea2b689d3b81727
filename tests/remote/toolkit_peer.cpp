// The toolkit peer: an InterprocessConnectionServer on a free loopback port
// whose connections call back on their own threads (the tests run no
// message loop) and keep what they receive.
#include "toolkit_peer.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vyl::tests {

// Runs a connection server whose connections store what they receive in one State, which the test
// thread then polls or waits on. For a client that connects, the server asks
// createConnectionObject for a Connection; that object's callbacks later count it and copy its
// messages. The mutex guards connections, messages and made, because callbacks and tests run on
// different threads.
struct ToolkitPeer::State {
    class Connection : public juce::InterprocessConnection {
    public:
        // The false asks the toolkit to call back on the connection's own thread instead of the
        // message thread, and the number is the header value both ends must share.
        explicit Connection(State &state) : juce::InterprocessConnection(false, 0xf2b49e2c), state_(state) {}
        // Disconnecting here, while the derived part still exists, keeps callbacks from reaching a
        // half-destroyed object.
        ~Connection() override { disconnect(); }
        void connectionMade() override
        {
            std::lock_guard<std::mutex> held(state_.mutex);
            ++state_.made;
        }
        void connectionLost() override {}
        void messageReceived(const juce::MemoryBlock &message) override
        {
            std::lock_guard<std::mutex> held(state_.mutex);
            state_.messages.emplace_back(static_cast<const char *>(message.getData()), message.getSize());
            state_.changed.notify_all();
        }

    private:
        State &state_;
    };

    class Server : public juce::InterprocessConnectionServer {
    public:
        explicit Server(State &state) : state_(state) {}
        juce::InterprocessConnection *createConnectionObject() override
        {
            auto *made = new Connection(state_);
            std::lock_guard<std::mutex> held(state_.mutex);
            // The list owns the connection; the server only gets the raw pointer.
            state_.connections.emplace_back(made);
            state_.changed.notify_all();
            return made;
        }

    private:
        State &state_;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<std::string> messages;
    int made = 0; /* connections told made, on their own threads */
    // Declared after the mutex and the lists, so it is destroyed before the things its callbacks
    // use.
    Server server{*this};
    int port = 0;
};

ToolkitPeer::ToolkitPeer() : state_(std::make_unique<State>())
{
    // Port 0 lets the system choose, so the real number is read back; if listening fails, port
    // stays 0.
    if (state_->server.beginWaitingForSocket(0, "127.0.0.1"))
        state_->port = state_->server.getBoundPort();
}

ToolkitPeer::~ToolkitPeer()
{
    state_->server.stop();
    std::lock_guard<std::mutex> held(state_->mutex);
    state_->connections.clear();
}

int ToolkitPeer::port() const
{
    return state_->port;
}

bool ToolkitPeer::wait_connected(int wait_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    do {
        {
            std::lock_guard<std::mutex> held(state_->mutex);
            if (state_->made > 0)
                return true;
        }
        // Polls because connectionMade raises made without notifying changed.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

std::vector<std::string> ToolkitPeer::wait_messages(size_t count, int wait_ms)
{
    std::unique_lock<std::mutex> held(state_->mutex);
    // On a timeout the result is simply shorter than count. Messages are never removed, so count
    // means the total since the start, not new ones.
    state_->changed.wait_for(held, std::chrono::milliseconds(wait_ms),
                             [&] { return state_->messages.size() >= count; });
    return state_->messages;
}

bool ToolkitPeer::send(const std::string &bytes)
{
    std::lock_guard<std::mutex> held(state_->mutex);
    if (state_->connections.empty())
        return false;
    return state_->connections.back()->sendMessage(juce::MemoryBlock(bytes.data(), bytes.size()));
}

} // namespace vyl::tests
