/*
 * Replacing whole files: the one way every saver of Vyl writes a file.  The
 * new contents go to a temporary file in the same folder, which is flushed
 * to disk and renamed over the old file only when every write succeeded,
 * with the old file's permission bits; a failed or interrupted write
 * leaves the old file whole and removes the temporary file.  A symbolic
 * link is followed (at most 40 hops), so the file it names is replaced
 * and the link stays.  A file its owner made read-only is refused, though
 * a rename in a writable folder could get past it, and so is a file in a
 * folder this process may not write.  The temporary file's name holds the
 * process id, so the next save of the file removes what a killed process
 * left behind.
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
#include "vyl/internal/path_folder.h"
#include "vyl/internal/post.h"
#include "vyl/internal/sysfile.h"

namespace {

constexpr int kMostLinks = 40;

std::string name_of(const std::string &target)
{
    size_t slash = target.rfind('/');
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

/* The start of the names of the target's temporary files: ".<name>.". */
std::string temporary_prefix(const std::string &target)
{
    return "." + name_of(target) + ".";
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

/* What a save of `target` replaces, in `out`: the file a symbolic link
   names (a dangling link names a file still to be made), else the target;
   false for a chain of links too long to be followed. */
bool followed(const std::string &target, std::string &out)
{
    out = target;
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        struct stat st;
        if (lstat(out.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        ssize_t n = readlink(out.c_str(), link.data(), link.size() - 1);
        if (n <= 0)
            return true;
        std::string next(link.data(), static_cast<size_t>(n));
        out = next[0] == '/' ? next : folder_of(out) + next;
    }
    return false;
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

bool refused_by_folder(int err)
{
    return err == EACCES || err == EROFS || err == EPERM;
}

short refuse_read_only(const std::string &requested)
{
    error("%s: file is read-only, not saved", name_of(requested).c_str());
    return PATH_ERR_READ_ONLY;
}

/* Opens the temporary file beside `target`: its descriptor, or -1 with
   errno set. */
int open_temporary(const std::string &target, std::vector<char> &name)
{
    const std::string pattern = temporary_next_to(target);
    name.assign(pattern.begin(), pattern.end());
    name.push_back('\0');
    errno = 0;
    return mkostemp(name.data(), O_CLOEXEC);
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
    std::string target;
    if (!followed(requested, target)) {
        *err = ELOOP;
        return nullptr;
    }
    remove_stale_temporaries(target);
    if (read_only(target)) {
        *err = refuse_read_only(requested);
        return nullptr;
    }
    std::vector<char> name;
    int fd = open_temporary(target, name);
    if (fd < 0) {
        const int failed = errno ? errno : EIO;
        *err = refused_by_folder(failed) ? refuse_read_only(requested) : static_cast<short>(failed);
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

t_kernel_err finish_replacing(t_filehandle file)
{
    const std::string target = *file->sf_replaces, temporary = *file->sf_temporary;
    delete file->sf_replaces;
    delete file->sf_temporary;
    file->sf_replaces = file->sf_temporary = nullptr;
    const int fd = file->sf_refnum;
    errno = 0;
    t_kernel_err err = file->sf_failed ? KERNEL_ERR_GENERIC : 0;
    if (!err && (fsync(fd) != 0 || fchmod(fd, mode_for(target)) != 0))
        err = system_error();
    if (close(fd) != 0 && !err)
        err = system_error();
    if (!err && std::rename(temporary.c_str(), target.c_str()) != 0)
        err = system_error();
    if (err)
        unlink(temporary.c_str());
    return err;
}

} // namespace vyl::files

extern "C" {

t_kernel_err sysfile_openreplacing(const char *posix, t_filehandle *out)
{
    if (!out)
        return KERNEL_ERR_INVALID_PTR;
    *out = nullptr;
    if (!posix || !*posix)
        return -ENOENT;
    short err = 0;
    *out = vyl::files::replacing_handle(posix, &err);
    return *out ? 0 : err == PATH_ERR_READ_ONLY ? err : -static_cast<t_kernel_err>(err);
}

t_kernel_err sysfile_replace(const char *posix, const void *bytes, t_ptr_size count)
{
    t_filehandle file = nullptr;
    if (t_kernel_err err = sysfile_openreplacing(posix, &file))
        return err;
    t_ptr_size written = count;
    t_kernel_err err = count ? sysfile_write(file, &written, bytes) : 0;
    if (!err && written != count)
        err = KERNEL_ERR_GENERIC;
    if (err)
        file->sf_failed = true;
    t_kernel_err closed = sysfile_close(file);
    return err ? err : closed;
}

t_kernel_err sysfile_setaside(const char *posix)
{
    if (!posix || !*posix)
        return -ENOENT;
    errno = 0;
    const std::string bad = std::string(posix) + ".bad";
    return std::rename(posix, bad.c_str()) == 0 ? 0 : vyl::files::system_error();
}

} // extern "C"
