/*
 * Processes: the application's own id, finding processes by executable
 * through /proc, launching programs with posix_spawn (the executable runs
 * itself, with the argument text split here and no shell in between),
 * asking whether a process runs (reaping children that ended), killing,
 * and telling a 64-bit executable by its ELF class.
 */
#include "vyl/sysprocess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"

#include "sysprocess_internal.h"

extern char **environ;

namespace {

constexpr size_t kExecPathSize = 2048;

std::string exe_of(long pid)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%ld/exe", pid);
    char target[4096];
    ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

bool runnable(const char *path)
{
    struct stat st {};
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

bool exists(long pid)
{
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Takes the launch vector's entries from the argument text, posting the
// ones beyond the vector's size.
void append_arguments(std::vector<std::string> &vector, const char *text)
{
    for (auto &argument : vyl::files::split_arguments(text)) {
        if (vector.size() < vyl::files::kLaunchVectorEntries)
            vector.push_back(std::move(argument));
        else
            error("sysprocess_launch: too many arguments, skipping %s\n", argument.c_str());
    }
}

} // namespace

namespace vyl::files {

std::vector<std::string> split_arguments(const char *text)
{
    std::vector<std::string> out;
    if (!text)
        return out;
    const char *p = text;
    while (*p) {
        while (*p == ' ')
            ++p;
        if (!*p)
            break;
        std::string argument;
        if (*p == '"') {
            const char *end = std::strchr(p + 1, '"');
            argument.assign(p + 1, end ? end : p + std::strlen(p));
            p = end ? end + 1 : p + std::strlen(p);
        } else {
            for (; *p && *p != ' '; ++p) {
                if (p[0] == '\\' && p[1] == ' ')
                    ++p;
                argument.push_back(*p);
            }
        }
        out.push_back(std::move(argument));
    }
    return out;
}

} // namespace vyl::files

extern "C" {

long sysprocess_getcurrentid(void)
{
    return static_cast<long>(getpid());
}

long sysprocess_isfront(void)
{
    // Without a window system service to ask, the application counts as
    // the one the user works with.
    return 1;
}

long sysprocess_activate(long pid)
{
    return exists(pid) ? 0 : -1;
}

long sysprocess_execpath(const char *path, char *buffer)
{
    if (buffer) {
        std::snprintf(buffer, kExecPathSize, "%s", path ? path : "");
    }
    return 0;
}

long sysprocess_getid(const char *path)
{
    char wanted[kExecPathSize];
    sysprocess_execpath(path, wanted);
    if (!*wanted)
        return 0;
    DIR *proc = opendir("/proc");
    if (!proc)
        return 0;
    long found = 0;
    while (dirent *e = readdir(proc)) {
        char *end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        if (pid > 0 && *end == '\0' && exe_of(pid) == wanted) {
            found = pid;
            break;
        }
    }
    closedir(proc);
    return found;
}

long sysprocess_getpath(long pid, char **text)
{
    if (!text)
        return -1;
    *text = nullptr;
    std::string exe = exe_of(pid);
    if (exe.empty())
        return -1;
    *text = sysmem_newptr(static_cast<t_ptr_size>(exe.size() + 1));
    if (!*text)
        return -1;
    std::memcpy(*text, exe.c_str(), exe.size() + 1);
    return 0;
}

long sysprocess_launch(const char *path, const char *arguments)
{
    char executable[kExecPathSize];
    sysprocess_execpath(path, executable);
    if (!*executable || !runnable(executable))
        return 0;
    std::vector<std::string> vector{executable};
    append_arguments(vector, arguments);
    std::vector<char *> argv;
    for (auto &entry : vector)
        argv.push_back(entry.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, executable, nullptr, nullptr, argv.data(), environ) != 0)
        return 0;
    return static_cast<long>(pid);
}

long sysprocess_launch_withflags(const char *path, const char *arguments, long)
{
    return sysprocess_launch(path, arguments);
}

long sysprocess_isrunning_with_returnvalue(long pid, int *status)
{
    if (pid <= 0)
        return 0;
    int st = 0;
    pid_t reaped = waitpid(static_cast<pid_t>(pid), &st, WNOHANG);
    if (reaped == static_cast<pid_t>(pid)) {
        if (status)
            *status = st;
        return 0;
    }
    if (reaped == 0)
        return 1;
    return exists(pid) ? 1 : 0; // not our child: running while it exists
}

long sysprocess_isrunning(long pid)
{
    return sysprocess_isrunning_with_returnvalue(pid, nullptr);
}

long sysprocess_kill(long pid)
{
    if (pid <= 0 || kill(static_cast<pid_t>(pid), SIGKILL) != 0)
        return -1;
    int st = 0;
    return waitpid(static_cast<pid_t>(pid), &st, WNOHANG) == static_cast<pid_t>(pid) ? 0 : -1;
}

long sysprocess_fitsarch(long pid)
{
    std::string exe = exe_of(pid);
    if (exe.empty())
        return 0;
    int fd = open(exe.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    unsigned char ident[EI_NIDENT] = {};
    bool elf64 = read(fd, ident, sizeof ident) == static_cast<ssize_t>(sizeof ident) &&
                 std::memcmp(ident, ELFMAG, SELFMAG) == 0 && ident[EI_CLASS] == ELFCLASS64;
    close(fd);
    return elf64 ? 1 : 0;
}

} // extern "C"
