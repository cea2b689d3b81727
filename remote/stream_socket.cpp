/*
 * The stream socket of the transports, over POSIX sockets and poll.
 */
#include "stream_socket.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vyl::remote {

namespace {

bool set_blocking(int fd, bool blocking)
{
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(fd, F_SETFL, flags) == 0;
}

/* Waits until fd is ready for events; timeout_ms 0 waits for ever. */
bool wait_ready(int fd, short events, int timeout_ms)
{
    pollfd p{fd, events, 0};
    for (;;) {
        int n = poll(&p, 1, timeout_ms > 0 ? timeout_ms : -1);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

void connected_options(int fd)
{
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
#ifdef SO_NOSIGPIPE
    setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
}

bool fill_unix_address(const std::string &path, sockaddr_un *address)
{
    if (path.empty() || path.size() >= k_unix_path_size)
        return false;
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

/* True when a listener answers at path. */
bool socket_answers(const std::string &path)
{
    StreamSocket probe;
    return probe.connectUnix(path, 100);
}

} // namespace

StreamSocket::StreamSocket(int fd) : m_fd(fd) {}

StreamSocket::~StreamSocket()
{
    close();
}

bool StreamSocket::connectTo(int family, const void *address, unsigned length, int timeout_ms)
{
    if (m_listener)
        return false;
    close();
    int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool ok = set_blocking(fd, false);
    if (ok && ::connect(fd, static_cast<const sockaddr *>(address), length) != 0) {
        ok = errno == EINPROGRESS && wait_ready(fd, POLLOUT, timeout_ms);
        int error = 0;
        socklen_t size = sizeof error;
        ok = ok && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    ok = ok && set_blocking(fd, true);
    if (!ok) {
        ::close(fd);
        return false;
    }
    if (family == AF_INET)
        connected_options(fd);
    m_fd = fd;
    return true;
}

bool StreamSocket::connectTcp(const std::string &host, int port, int timeout_ms)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    std::string name = host == "localhost" ? "127.0.0.1" : host;
    if (port <= 0 || port > 65535 || inet_pton(AF_INET, name.c_str(), &address.sin_addr) != 1)
        return false;
    return connectTo(AF_INET, &address, sizeof address, timeout_ms);
}

bool StreamSocket::connectUnix(const std::string &path, int timeout_ms)
{
    sockaddr_un address;
    if (!fill_unix_address(path, &address))
        return false;
    return connectTo(AF_UNIX, &address, sizeof address, timeout_ms);
}

bool StreamSocket::listenTcp(int port)
{
    close();
    if (port <= 0 || port > 65535)
        return false;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 128) != 0) {
        ::close(fd);
        return false;
    }
    m_listener = true;
    m_fd = fd;
    return true;
}

bool StreamSocket::listenUnix(const std::string &path, std::string *refusal)
{
    close();
    sockaddr_un address;
    size_t slash = path.rfind('/');
    if (!fill_unix_address(path, &address) || slash == std::string::npos || slash == 0)
        return false;
    std::string folder = path.substr(0, slash);
    std::string why = ensure_private_folder(folder);
    if (!why.empty()) {
        *refusal = why;
        return false;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode) || socket_answers(path)) {
            *refusal = "tcpconnection: socket " + path + " is in use";
            return false;
        }
        ::unlink(path.c_str());
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    mode_t mask = umask(077);
    bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    umask(mask);
    if (!bound || ::listen(fd, 128) != 0) {
        ::close(fd);
        return false;
    }
    m_path = path;
    m_listener = true;
    m_fd = fd;
    return true;
}

std::unique_ptr<StreamSocket> StreamSocket::accept()
{
    int listener = m_fd.load();
    if (listener < 0 || !m_listener)
        return nullptr;
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    int fd = ::accept4(listener, reinterpret_cast<sockaddr *>(&peer), &size, SOCK_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (peer.ss_family == AF_INET)
        connected_options(fd);
    return std::make_unique<StreamSocket>(fd);
}

int StreamSocket::read(void *buffer, int count)
{
    int fd = m_fd.load();
    if (fd < 0 || m_listener || count < 0)
        return -1;
    char *at = static_cast<char *>(buffer);
    int done = 0;
    while (done < count) {
        if (!wait_ready(fd, POLLIN, m_read_timeout_ms))
            return -1;
        ssize_t n = ::recv(fd, at + done, static_cast<size_t>(count - done), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        done += static_cast<int>(n);
    }
    return done;
}

int StreamSocket::write(const void *bytes, int count)
{
    int fd = m_fd.load();
    if (fd < 0 || m_listener || count < 0)
        return -1;
    const char *at = static_cast<const char *>(bytes);
    int done = 0;
    while (done < count) {
        ssize_t n = ::send(fd, at + done, static_cast<size_t>(count - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return done;
        done += static_cast<int>(n);
    }
    return done;
}

void StreamSocket::shutdown()
{
    int fd = m_fd.load();
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

void StreamSocket::close()
{
    int fd = m_fd.exchange(-1);
    if (fd < 0)
        return;
    ::close(fd);
    if (m_listener && !m_path.empty())
        ::unlink(m_path.c_str());
    m_listener = false;
}

std::string user_folder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/vyl";
    return "/tmp/vyl-" + std::to_string(static_cast<unsigned long>(geteuid()));
}

std::string ensure_private_folder(const std::string &folder)
{
    if (::mkdir(folder.c_str(), 0700) == 0)
        return {};
    struct stat info;
    bool ok = errno == EEXIST && lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
              info.st_uid == geteuid() && (info.st_mode & 077) == 0;
    return ok ? std::string() : "tcpconnection: " + folder + " is not a private folder of this user";
}

} // namespace vyl::remote
