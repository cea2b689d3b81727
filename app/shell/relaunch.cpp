/*
 * Relaunching the application: a child process waits for this one to end
 * and then starts the same executable again with the same arguments; this
 * process then quits as the user would.  The child is forked from a process
 * that may run many threads, so between fork and exec it only makes calls
 * that are safe there (getppid, nanosleep, close_range, execv, _exit);
 * everything it needs is made before the fork.
 */
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vyl/internal/appshell.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"
#include "vyl/internal/relaunch.h"
#include "vyl/internal/symbol.h"

namespace {

/* This process's arguments as it was started, from /proc. */
std::vector<std::string> own_arguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> args;
    for (size_t start = 0; start < all.size();) {
        const size_t end = all.find('\0', start);
        args.push_back(all.substr(start, end - start));
        start = end == std::string::npos ? all.size() : end + 1;
    }
    return args;
}

std::string own_executable()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

[[noreturn]] void wait_then_exec(pid_t parent, const char *executable, char *const *argv)
{
    const timespec step{0, 20 * 1000 * 1000};
    while (getppid() == parent)
        nanosleep(&step, nullptr);
    // The new run opens its own files and connections; none of ours leaks into it.
    syscall(SYS_close_range, 3u, ~0u, 0u);
    execv(executable, argv);
    _exit(127);
}

} // namespace

pid_t relaunch_after_exit(const char *executable, const std::vector<std::string> &args)
{
    if (!executable || !*executable || args.empty())
        return -1;
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        setsid(); // the new run outlives this one's terminal session
        wait_then_exec(parent, executable, argv.data());
    }
    return child;
}

long vyl_relaunchvyl(void)
{
    const std::string executable = own_executable();
    if (relaunch_after_exit(executable.c_str(), own_arguments()) < 0) {
        error("unable to relaunch Vyl");
        return -1;
    }
    if (t_object *app = gensym("vyl")->s_thing)
        object_method(app, gensym("quit"));
    return 0;
}
