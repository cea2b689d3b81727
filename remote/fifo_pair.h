/*
 * A named pipe as a pair of FIFOs, NAME_in and NAME_out (mode 0600): the
 * side that creates it reads NAME_in and writes NAME_out, the side that
 * opens it the other way round.  A bare name lives in the user's private
 * folder; an absolute one is used as given.  Reads wait in short slices,
 * so another thread's close() ends them.
 */
#ifndef VYL_REMOTE_FIFO_PAIR_H
#define VYL_REMOTE_FIFO_PAIR_H

#include <atomic>
#include <string>

namespace vyl::remote {

class FifoPair {
public:
    FifoPair() = default;
    ~FifoPair();
    FifoPair(const FifoPair &) = delete;
    FifoPair &operator=(const FifoPair &) = delete;

    /* Makes the FIFOs (must_be_new: they may not exist yet) and waits for
       the other side to open them; false when that fails or close() ends
       the wait. */
    bool create(const std::string &name, bool must_be_new);
    /* Opens the FIFOs of a pipe whose creator waits for a peer. */
    bool openExisting(const std::string &name);
    /* Up to count bytes; stops early only when the time limit (ms; below 0
       none) passes: the count read, or -1 when the pipe is closed or ended
       before any byte came. */
    int read(void *buffer, int count, int timeout_ms);
    int write(const void *bytes, int count);
    bool isOpen() const { return m_in >= 0 && !m_closing.load(); }
    /* Ends a wait of another thread; the descriptors close with the object. */
    void close();

private:
    void closeFiles();
    std::string m_path;
    int m_in = -1;  /* what this side reads */
    int m_out = -1; /* what this side writes */
    std::atomic<bool> m_closing{false};
};

/* The path of a pipe name: absolute as given, else in the user's folder. */
std::string fifo_path(const std::string &name);

} // namespace vyl::remote

#endif
