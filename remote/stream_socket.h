/*
 * A stream socket over POSIX: TCP on the loopback address or a Unix-domain
 * socket, connecting with a time limit, listening, accepting, and reading
 * with a per-socket time limit so that a silent peer cannot hold a thread
 * for ever.  Unix-domain listeners live only in a folder private to this
 * user, and never take over a socket whose listener still answers.
 */
#ifndef VYL_REMOTE_STREAM_SOCKET_H
#define VYL_REMOTE_STREAM_SOCKET_H

#include <atomic>
#include <memory>
#include <string>

namespace vyl::remote {

/* The longest Unix socket path, with its terminator: the address's field. */
constexpr size_t k_unix_path_size = 104;

class StreamSocket {
public:
    StreamSocket() = default;
    explicit StreamSocket(int fd);
    ~StreamSocket();
    StreamSocket(const StreamSocket &) = delete;
    StreamSocket &operator=(const StreamSocket &) = delete;

    bool connectTcp(const std::string &host, int port, int timeout_ms);
    bool connectUnix(const std::string &path, int timeout_ms);
    /* Listens on 127.0.0.1 only. */
    bool listenTcp(int port);
    /* refusal receives the user's text when the path may not be used. */
    bool listenUnix(const std::string &path, std::string *refusal);
    /* Blocks for the next peer; null when the listener was shut down. */
    std::unique_ptr<StreamSocket> accept();

    /* Exactly count bytes, or -1 (closed, error, or no byte within the
       read time limit). */
    int read(void *buffer, int count);
    int write(const void *bytes, int count);
    /* Ends a blocked accept or read from another thread; close() then frees. */
    void shutdown();
    void close();

    bool isConnected() const { return m_fd.load() >= 0 && !m_listener; }
    bool isListener() const { return m_listener; }
    /* 0: no limit. */
    void setReadTimeout(int ms) { m_read_timeout_ms = ms; }

private:
    bool connectTo(int family, const void *address, unsigned length, int timeout_ms);
    std::atomic<int> m_fd{-1};
    bool m_listener = false;
    std::string m_path;
    int m_read_timeout_ms = 0;
};

/* The folder of this user's sockets and pipes: "$XDG_RUNTIME_DIR/vyl",
   else "/tmp/vyl-<euid>". */
std::string user_folder();
/* Makes the folder (mode 0700) or checks an existing one: a real folder
   owned by this user that no one else can reach.  Empty when usable, else
   the refusal. */
std::string ensure_private_folder(const std::string &folder);

} // namespace vyl::remote

#endif
