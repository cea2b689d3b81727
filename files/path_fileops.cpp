/*
 * Operations on one file named by folder and name: copying (a copy is
 * written to a temporary file beside its destination and renamed into
 * place, so a failed copy never leaves half a file), moving, renaming, and
 * its dates and size.  A symbolic link plays the part of an alias and is
 * copied or moved as a link, never followed.  Dates are seconds since
 * 1 January 1904, UTC, as file references keep them.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "path_internal.h"
#include "sysfile_internal.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/systime.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

namespace {

short errno_code()
{
    return static_cast<short>(errno ? errno : EIO);
}

uint64_t to_file_date(const struct timespec &t)
{
    return t.tv_sec < 0 ? 0 : static_cast<uint64_t>(t.tv_sec) + SYSTIME_EPOCH_OFFSET;
}

/* The destination of a copy or move: newname when given, else the name. */
bool endpoints(t_pathid src, const char *name, t_pathid dst, const char *newname, std::string &from, std::string &to)
{
    return vyl::files::resolve(src, name, from) &&
           vyl::files::resolve(dst, newname && *newname ? newname : name, to);
}

bool copy_link(const std::string &from, const std::string &to)
{
    std::vector<char> target(4096);
    ssize_t n = readlink(from.c_str(), target.data(), target.size() - 1);
    if (n < 0)
        return false;
    target[static_cast<size_t>(n)] = '\0';
    unlink(to.c_str());
    return symlink(target.data(), to.c_str()) == 0;
}

} // namespace

namespace vyl::files {

bool copy_descriptor(int from, t_filehandle to)
{
    char chunk[65536];
    for (;;) {
        ssize_t n = read(from, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        t_ptr_size count = static_cast<t_ptr_size>(n);
        if (sysfile_write(to, &count, chunk) != 0)
            return false;
    }
}

short copy_file_replacing(const std::string &from, const std::string &to)
{
    errno = 0;
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno_code();
    short err = 0;
    t_filehandle out = replacing_handle(to, &err);
    if (!out) {
        close(in);
        return err;
    }
    const bool copied = copy_descriptor(in, out);
    short code = copied ? 0 : errno_code();
    close(in);
    if (!copied)
        out->sf_failed = true;
    if (sysfile_close(out) != 0 && !code)
        code = errno_code();
    return code;
}

short copy_entry(const std::string &from, const std::string &to)
{
    struct stat st;
    if (lstat(from.c_str(), &st) != 0)
        return errno_code();
    if (S_ISLNK(st.st_mode))
        return copy_link(from, to) ? 0 : errno_code();
    /* Pipes, sockets and devices hold no contents to copy; opening a pipe
       would wait for a writer for ever. */
    if (!S_ISREG(st.st_mode))
        return ENOTSUP;
    return copy_file_replacing(from, to);
}

} // namespace vyl::files

extern "C" {

short path_renamefile(const char *name, t_pathid path, const char *newname)
{
    return path_movefile(path, name, path, newname);
}

short path_copyfile(t_pathid src, const char *name, t_pathid dst, const char *newname)
{
    std::string from, to;
    if (!endpoints(src, name, dst, newname, from, to))
        return -1;
    if (from == to)
        return 0;
    if (short err = vyl::files::copy_entry(from, to)) {
        vyl::files::fail(err);
        return -1;
    }
    return 0;
}

short path_movefile(t_pathid src, const char *name, t_pathid dst, const char *newname)
{
    std::string from, to;
    struct stat st;
    if (!endpoints(src, name, dst, newname, from, to) || lstat(from.c_str(), &st) != 0)
        return -1;
    errno = 0;
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return 0;
    /* Across file systems a file is copied, then the original removed. */
    if (errno != EXDEV || S_ISDIR(st.st_mode) || vyl::files::copy_entry(from, to) != 0 || unlink(from.c_str()) != 0) {
        vyl::files::fail(errno_code());
        return -1;
    }
    return 0;
}

short path_getfiledatesandsize(const char *name, t_pathid path, uint64_t *created, uint64_t *modified,
                               uint64_t *accessed, uint64_t *size)
{
    for (uint64_t *out : {created, modified, accessed, size})
        if (out)
            *out = 0;
    std::string posix;
    struct statx st;
    if (!vyl::files::resolve(path, name, posix) ||
        statx(AT_FDCWD, posix.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return -1;
    auto date = [](const struct statx_timestamp &t) { return to_file_date({t.tv_sec, t.tv_nsec}); };
    if (created)
        *created = date((st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime);
    if (modified)
        *modified = date(st.stx_mtime);
    if (accessed)
        *accessed = date(st.stx_atime);
    if (size)
        *size = st.stx_size;
    return 0;
}

short path_getfilemoddate(const char *name, t_pathid path, uint64_t *date)
{
    return path_getfiledatesandsize(name, path, nullptr, date, nullptr, nullptr);
}

short path_getfilecreationdate(const char *name, t_pathid path, uint64_t *date)
{
    return path_getfiledatesandsize(name, path, date, nullptr, nullptr, nullptr);
}

short path_getfilesize(const char *name, t_pathid path, uint64_t *size)
{
    return path_getfiledatesandsize(name, path, nullptr, nullptr, nullptr, size);
}

short path_setfilemoddate(const char *name, t_pathid path, uint64_t date)
{
    std::string posix;
    if (!vyl::files::resolve(path, name, posix) || date < SYSTIME_EPOCH_OFFSET)
        return -1;
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(date - SYSTIME_EPOCH_OFFSET);
    times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, posix.c_str(), times, 0) == 0 ? 0 : -1;
}

short path_getmoddate(t_pathid path, uint64_t *date)
{
    if (date)
        *date = 0;
    std::string posix;
    struct stat st;
    if (!date || path >= 0 || !vyl::files::posix_of(path, "", posix) || stat(posix.c_str(), &st) != 0)
        return -1;
    *date = to_file_date(st.st_mtim);
    return 0;
}

} // extern "C"
