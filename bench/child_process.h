// Running the built application as a child process, for the benchmarks
// that measure it from outside: its home and XDG folders in a folder of the
// benchmark's, its standard output kept in a file (or discarded), its
// standard error discarded; the wall time and the child's peak resident
// memory.  Something may watch the child while it runs.
#ifndef VYL_BENCH_CHILD_PROCESS_H
#define VYL_BENCH_CHILD_PROCESS_H

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace benchchild {

struct Run {
    double seconds = 0;
    double peak_kb = 0;
    bool ok = false; /* ended with status 0 */
};

/* Told the child's id and, once the child has ended, that it has. */
using Watcher = std::function<void(pid_t, const std::atomic<bool> &ended)>;

inline Run run(const std::vector<std::string> &args, const std::string &home, const std::string &out = "/dev/null",
               const Watcher &watch = {})
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
        if (!freopen(out.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    std::atomic<bool> ended{false};
    std::thread watcher;
    if (pid > 0 && watch)
        watcher = std::thread([&] { watch(pid, ended); });
    Run result;
    int status = 0;
    struct rusage usage {};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.peak_kb = double(usage.ru_maxrss);
        result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ended = true;
    if (watcher.joinable())
        watcher.join();
    return result;
}

} // namespace benchchild

#endif
