/*
 * The FIFO pair of a named pipe, over POSIX FIFOs and poll.
 */
#include "fifo_pair.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "stream_socket.h"

namespace vyl::remote {

namespace {

constexpr int k_slice_ms = 20;

bool make_fifo(const std::string &path, bool must_be_new)
{
    if (mkfifo(path.c_str(), 0600) == 0)
        return true;
    struct stat info;
    return errno == EEXIST && !must_be_new && lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode) &&
           info.st_uid == geteuid();
}

/* Opens path without blocking, then waits until the other side has opened
   its end too (a reader for O_WRONLY, a writer for O_RDONLY). */
int open_waiting(const std::string &path, int mode, const std::atomic<bool> &closing)
{
    for (;;) {
        int fd = open(path.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || (errno != ENXIO && errno != EINTR))
            return fd;
        if (closing.load())
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(k_slice_ms / 4));
    }
}

} // namespace

std::string fifo_path(const std::string &name)
{
    return !name.empty() && name[0] == '/' ? name : user_folder() + "/" + name;
}

FifoPair::~FifoPair()
{
    closeFiles();
}

bool FifoPair::create(const std::string &name, bool must_be_new)
{
    closeFiles();
    m_closing = false;
    m_path = fifo_path(name);
    if (name.empty() || name[0] != '/') {
        if (!ensure_private_folder(user_folder()).empty())
            return false;
    }
    if (!make_fifo(m_path + "_in", must_be_new) || !make_fifo(m_path + "_out", must_be_new))
        return false;
    // The reading end opens at once; the writing end once the peer reads.
    m_in = open((m_path + "_in").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return m_in >= 0;
}

bool FifoPair::openExisting(const std::string &name)
{
    closeFiles();
    m_closing = false;
    m_path = fifo_path(name);
    m_out = open((m_path + "_in").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_out < 0)
        return false;
    m_in = open((m_path + "_out").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_in < 0) {
        closeFiles();
        return false;
    }
    return true;
}

int FifoPair::read(void *buffer, int count, int timeout_ms)
{
    if (m_in < 0 || count < 0)
        return -1;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    char *at = static_cast<char *>(buffer);
    int done = 0;
    bool writer_seen = m_out >= 0;
    while (done < count && !m_closing.load()) {
        pollfd p{m_in, POLLIN, 0};
        int n = poll(&p, 1, k_slice_ms);
        if (n > 0 && (p.revents & POLLIN)) {
            ssize_t got = ::read(m_in, at + done, static_cast<size_t>(count - done));
            if (got > 0) {
                done += static_cast<int>(got);
                writer_seen = true;
                continue;
            }
        }
        // A writer gone is the end; one that came and went silently is waited past.
        if (n > 0 && (p.revents & POLLHUP)) {
            if (writer_seen)
                return done > 0 ? done : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(k_slice_ms));
        }
        if (timeout_ms >= 0 && std::chrono::steady_clock::now() >= end)
            return done;
    }
    return done == count ? done : (done > 0 ? done : -1);
}

int FifoPair::write(const void *bytes, int count)
{
    if (m_in < 0 || count < 0)
        return -1;
    if (m_out < 0)
        m_out = open_waiting(m_path + "_out", O_WRONLY, m_closing);
    if (m_out < 0)
        return -1;
    const char *at = static_cast<const char *>(bytes);
    int done = 0;
    while (done < count && !m_closing.load()) {
        pollfd p{m_out, POLLOUT, 0};
        if (poll(&p, 1, k_slice_ms) <= 0)
            continue;
        if (p.revents & (POLLERR | POLLHUP))
            break;
        ssize_t n = ::write(m_out, at + done, static_cast<size_t>(count - done));
        if (n > 0)
            done += static_cast<int>(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
    }
    return done;
}

void FifoPair::close()
{
    m_closing = true;
}

void FifoPair::closeFiles()
{
    if (m_in >= 0)
        ::close(m_in);
    if (m_out >= 0)
        ::close(m_out);
    m_in = -1;
    m_out = -1;
}

} // namespace vyl::remote
