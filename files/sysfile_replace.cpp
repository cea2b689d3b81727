/*
 * Replacing whole files safely: the new contents go to a temporary file in
 * the same folder, which is renamed over the old file only when every write
 * succeeded, with the old file's permission bits.  A failed or interrupted
 * write leaves the old file whole.  A symbolic link is followed, so the
 * file it names is replaced and the link stays; a file its owner made
 * read-only is refused, though a rename in a writable folder could get
 * past it.  The temporary file's name holds the process id, so the next
 * save of the file removes what a killed process left behind.
 */
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <new>
#include <vector>

#include "sysfile_internal.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/system_hooks.h"

namespace {

/* The start of the names of the target's temporary files: ".<name>.". */
std::string temporary_prefix(const std::string &target)
{
    size_t slash = target.rfind('/');
    return "." + (slash == std::string::npos ? target : target.substr(slash + 1)) + ".";
}

std::string folder_of(const std::string &target)
{
    size_t slash = target.rfind('/');
    return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
}

std::string temporary_next_to(const std::string &target)
{
    return folder_of(target) + temporary_prefix(target) + std::to_string(getpid()) + ".XXXXXX";
}

/* Removes the temporary files of earlier saves of the target whose process
   is gone; a live process's file may still become the target. */
void remove_stale_temporaries(const std::string &target)
{
    const std::string folder = folder_of(target), prefix = temporary_prefix(target);
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        char *end = nullptr;
        long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || end == name.c_str() + prefix.size() || std::strlen(end) != 7 || *end != '.')
            continue;
        if (vyl::files::process_is_gone(pid))
            unlink((folder + name).c_str());
    }
    closedir(dir);
}

/* What a save of `target` replaces: the file a symbolic link names (a
   dangling link names a file still to be made), else the target. */
std::string followed(const std::string &target)
{
    std::string current = target;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        ssize_t n = readlink(current.c_str(), link.data(), link.size() - 1);
        if (n <= 0)
            return current;
        std::string next(link.data(), static_cast<size_t>(n));
        current = next[0] == '/' ? next : folder_of(current) + next;
    }
    return current;
}

/* The permission bits a new file gets: those of the old file, or what the
   process's mask leaves of 0666. */
mode_t mode_for(const std::string &target)
{
    struct stat st;
    if (stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

namespace vyl::files {

bool process_is_gone(long pid)
{
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool read_only(const std::string &target)
{
    struct stat st;
    if (stat(target.c_str(), &st) != 0)
        return false;
    return (st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0;
}

t_filehandle replacing_handle(const std::string &requested, short *err)
{
    const std::string target = followed(requested);
    if (read_only(target)) {
        *err = EACCES;
        return nullptr;
    }
    remove_stale_temporaries(target);
    std::string pattern = temporary_next_to(target);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    errno = 0;
    int fd = mkstemp(name.data());
    if (fd < 0) {
        *err = static_cast<short>(errno ? errno : EIO);
        return nullptr;
    }
    t_filehandle f = handle_for(fd);
    std::string *replaces = f ? new (std::nothrow) std::string(target) : nullptr;
    std::string *temporary = replaces ? new (std::nothrow) std::string(name.data()) : nullptr;
    if (!temporary) {
        delete replaces;
        delete f;
        close(fd);
        unlink(name.data());
        *err = ENOMEM;
        return nullptr;
    }
    f->sf_replaces = replaces;
    f->sf_temporary = temporary;
    return f;
}

t_kernel_err finish_replacing(t_filehandle file, t_kernel_err closing)
{
    const std::string target = *file->sf_replaces, temporary = *file->sf_temporary;
    delete file->sf_replaces;
    delete file->sf_temporary;
    file->sf_replaces = file->sf_temporary = nullptr;
    t_kernel_err err = closing;
    if (!err && file->sf_failed)
        err = KERNEL_ERR_GENERIC;
    errno = 0;
    if (!err && (chmod(temporary.c_str(), mode_for(target)) != 0 || std::rename(temporary.c_str(), target.c_str()) != 0))
        err = system_error();
    if (err)
        unlink(temporary.c_str());
    return err;
}

} // namespace vyl::files
