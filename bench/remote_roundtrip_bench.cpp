// Remote calls from outside: 5,000 "object_get" round trips against
// `vyl --headless /sms PORT`, side by side with a plain echo server (a
// line in, the line back), both on a fresh loopback connection per call.
// Every request runs on the main thread, whose passes are spaced by the
// preference "eventinterval" (ms): measured at its default, 2, and at 1.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::string_literals;

// Returns a connected loopback socket that the caller must close, or -1 when the connection is
// refused, in which case the descriptor is already closed here.
int connect_to(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    int one = 1;
    // Without this, small writes may be held back to be merged, and that delay would be counted as
    // part of the call.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

/* One call: connect, send the request, read the answer line, close. */
bool round_trip(int port, const std::string &request)
{
    int fd = connect_to(port);
    if (fd < 0)
        return false;
    // A partial send counts as failure. MSG_NOSIGNAL turns a write to a closed peer into an error
    // return instead of a SIGPIPE that would end the benchmark.
    bool ok = send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    char buffer[256];
    bool line = false;
    // The answer may come in several pieces, so reading goes on until some piece holds a newline.
    // A close or an error before that gives n <= 0 and makes the call fail.
    while (ok && !line) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        ok = n > 0;
        for (ssize_t k = 0; k < n; ++k)
            line = line || buffer[k] == '\n';
    }
    close(fd);
    return ok;
}

// The port field stays 0 in the bind, which lets the kernel choose a port; getsockname then reads
// the choice back, and closing the socket releases it for the server to bind.
int free_port()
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

// The s suffix keeps the whole literal, including the NUL before the line ending; built from a
// plain char pointer, the string would stop at that NUL and lose the newline that the echo server
// waits for.
const std::string k_get = "remote message object_get \"vyl\"\0\r\n"s;

// Starts the program as a child process, waits until it answers, sets its event interval to the
// benchmark's argument in milliseconds, and times one connection per iteration.
void BM_VylObjectGet(benchmark::State &state)
{
    int port = free_port();
    std::string home = std::filesystem::temp_directory_path() / ("vyl-remote-bench-" + std::to_string(getpid()));
    // HOME and the XDG folders all point into this folder, so the child neither reads nor changes
    // the user's own settings, and each run starts from an empty one.
    std::filesystem::create_directories(home);
    std::vector<std::string> words = {VYL_BINARY, "--headless", "/sms", std::to_string(port)};
    std::vector<std::string> env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                    "XDG_DATA_HOME=" + home + "/.local/share", "XDG_CACHE_HOME=" + home + "/.cache",
                                    "XDG_RUNTIME_DIR=" + home};
    // These arrays only point into the strings of words and env, so both vectors must stay
    // unchanged until the spawn has returned. Each array ends in a null pointer, as posix_spawn
    // requires.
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
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    posix_spawn(&pid, VYL_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    bool up = false;
    const std::string first = "remote message object_get \"vyl\"\0\r\n"s;
    // Tries until the child listens and answers: 600 tries with pauses of 50 ms allow about 30
    // seconds. The request that succeeds also makes the child hand out its first id, which the
    // next message relies on.
    for (int k = 0; k < 600 && !up; ++k) {
        up = round_trip(port, first);
        if (!up)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The application object is the first id handed out.
    std::string interval = "remote message object_attr_setvalueof 1 \"eventinterval\" " +
                           std::to_string(state.range(0)) + "\0\r\n"s;
    // Waits for the answer line, so the setting has been answered before the first timed call.
    round_trip(port, interval);
    for (auto _ : state)
        if (!round_trip(port, k_get))
            state.SkipWithError("no answer");
    // The child is reaped before its home folder is removed, so it can no longer write there
    // during the removal.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(home);
    state.SetItemsProcessed(state.iterations());
}
// Wall-clock time is needed because the work happens in another process, while this thread mostly
// waits in recv.
BENCHMARK(BM_VylObjectGet)->Arg(2)->Arg(1)->Iterations(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

/* The peer: accepts, echoes one line, closes; one connection at a time. */
void echo_serve(int listener)
{
    // Runs until accept fails, which is how the benchmark ends this thread when it shuts the
    // listener down.
    for (;;) {
        int fd = accept(listener, nullptr, nullptr);
        if (fd < 0)
            return;
        std::string line;
        char buffer[256];
        // A client that closes early ends the loop too, and whatever had arrived is sent back.
        while (line.find('\n') == std::string::npos) {
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            line.append(buffer, static_cast<size_t>(n));
        }
        send(fd, line.data(), line.size(), MSG_NOSIGNAL);
        close(fd);
    }
}

void BM_EchoServer(benchmark::State &state)
{
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    // Listening starts before the thread does, so an early connection waits in the backlog until
    // accept is reached.
    listen(listener, 128);
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size);
    int port = ntohs(address.sin_port);
    std::thread server(echo_serve, listener);
    for (auto _ : state)
        if (!round_trip(port, k_get))
            state.SkipWithError("no answer");
    // The shutdown wakes the blocked accept with an error; the descriptor is closed only after the
    // join, so the thread never uses a closed or reused number.
    shutdown(listener, SHUT_RDWR);
    server.join();
    close(listener);
    state.SetItemsProcessed(state.iterations());
}
// The same fixed count and clock as the remote benchmark, so the two times compare directly.
BENCHMARK(BM_EchoServer)->Iterations(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
