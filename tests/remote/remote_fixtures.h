/*
 * What the remote tests share: a temporary home with a private runtime
 * folder, free loopback ports, direct calls of the transport methods, and a
 * headless application started with "/sms" for the client tests.
 */
#ifndef VYL_TESTS_REMOTE_FIXTURES_H
#define VYL_TESTS_REMOTE_FIXTURES_H

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "stream_socket.h"
#include "temp_home.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/vylremote.h"

extern char **environ;

namespace vyl::tests {

class RemoteHome : public ::testing::Test {
protected:
    RemoteHome()
    {
        std::string runtime = home_.path() + "/run";
        mkdir(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        vylremote_init();
    }
    ~RemoteHome() override { unsetenv("XDG_RUNTIME_DIR"); }
    const std::string &home() const { return home_.path(); }

private:
    TempHome home_;
};

inline int free_port()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

inline int listen_on_free_port(vyl::remote::StreamSocket *listener)
{
    for (;;) {
        int port = free_port();
        if (listener->listenTcp(port))
            return port;
    }
}

template <typename... A> long call(t_object *x, const char *selector, A... args)
{
    return static_cast<long>(reinterpret_cast<t_ptr_int>(object_method(x, gensym(selector), args...)));
}

inline t_object *new_connection()
{
    vylremote_init();
    return static_cast<t_object *>(object_new(gensym("nobox"), gensym("tcpconnection")));
}

/* A "tcpconnection" connected to a listener of the test, and the
   listener's side of it. */
struct ConnectedPair {
    vyl::remote::StreamSocket listener;
    t_object *client = nullptr;
    std::unique_ptr<vyl::remote::StreamSocket> peer;

    ConnectedPair()
    {
        int port = listen_on_free_port(&listener);
        client = new_connection();
        std::string url = "127.0.0.1:" + std::to_string(port);
        call(client, "connect", gensym(url.c_str()));
        peer = listener.accept();
    }
    ~ConnectedPair() { object_free(client); }
};

/* A peer of the test: answers every connection with one response line
   (fixed, or made from the request line), after an optional pause, and
   counts the connections and keeps their request lines. */
class FakePeer {
public:
    using Responder = std::function<std::string(const std::string &request)>;

    explicit FakePeer(std::string response, int pause_ms = 0, std::function<void()> on_request = {})
        : FakePeer([response](const std::string &) { return response; }, 0, pause_ms, std::move(on_request))
    {
    }
    /* port 0: a free one. */
    FakePeer(Responder respond, int port, int pause_ms = 0, std::function<void()> on_request = {})
        : respond_(std::move(respond)), pause_ms_(pause_ms), on_request_(std::move(on_request))
    {
        if (port)
            listener_.listenTcp(port);
        port_ = port ? port : listen_on_free_port(&listener_);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakePeer()
    {
        listener_.shutdown();
        thread_.join();
    }
    std::string url() const { return "127.0.0.1:" + std::to_string(port_); }
    int connections() const { return connections_.load(); }
    /* The bytes of the first request line, its LF included. */
    std::string first_request()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return requests_.empty() ? std::string() : requests_.front();
    }
    std::vector<std::string> requests()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return requests_;
    }

private:
    void serve()
    {
        while (std::unique_ptr<vyl::remote::StreamSocket> peer = listener_.accept()) {
            char byte = 0;
            std::string request;
            while (peer->read(&byte, 1) == 1) {
                request += byte;
                if (byte == '\n')
                    break;
            }
            {
                std::lock_guard<std::mutex> held(mutex_);
                requests_.push_back(request);
            }
            ++connections_;
            if (on_request_)
                on_request_();
            std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms_));
            std::string response = respond_(request);
            peer->write(response.data(), static_cast<int>(response.size()));
            peer->setReadTimeout(2000);
            while (peer->read(&byte, 1) == 1) {
            }
        }
    }

    Responder respond_;
    int pause_ms_;
    std::function<void()> on_request_; // runs on the peer's thread before it answers
    vyl::remote::StreamSocket listener_;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

/* `vyl --headless /sms PORT` with a home and runtime folder of its own. */
class HeadlessVyl {
public:
    explicit HeadlessVyl(const std::string &port)
    {
        char pattern[] = "/tmp/vyl-remote-app-XXXXXX";
        home_ = mkdtemp(pattern);
        std::vector<std::string> words = {VYL_APPLICATION, "--headless", "/sms", port};
        std::vector<std::string> env = {"HOME=" + home_, "XDG_CONFIG_HOME=" + home_ + "/.config",
                                        "XDG_DATA_HOME=" + home_ + "/.local/share",
                                        "XDG_CACHE_HOME=" + home_ + "/.cache", "XDG_RUNTIME_DIR=" + home_,
                                        "PATH=/usr/bin:/bin"};
        std::vector<char *> argv, envp;
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        for (std::string &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn(&pid_, VYL_APPLICATION, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
    }
    ~HeadlessVyl()
    {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    /* Waits until the server at url answers a connect. */
    static bool answers(const std::string &url)
    {
        for (int k = 0; k < 300; ++k) {
            t_object *probe = new_connection();
            bool up = call(probe, "connect", gensym(url.c_str())) == 0;
            object_free(probe);
            if (up)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    std::string home_;
    pid_t pid_ = 0;
};

} // namespace vyl::tests

#endif
