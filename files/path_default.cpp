/*
 * Files named by path id and name: a folder of the path table, or with id 0
 * a path name of its own.  Creating a file makes a handle that replaces it
 * whole when it closes; opening for writing changes a file in place.  Each
 * thread keeps the code of its last failed operation, which callers put in
 * their messages.
 */
#include "vyl/internal/path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "path_internal.h"
#include "sysfile_internal.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/post.h"
#include "vyl/internal/path_folder.h"
#include "vyl/sysfile.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

namespace {

thread_local short t_lasterror = 0;

short error_code()
{
    return static_cast<short>(errno ? errno : EIO);
}

short hand_out(int fd, t_filehandle *file)
{
    *file = vyl::files::handle_for(fd);
    if (!*file) {
        close(fd);
        return vyl::files::fail(ENOMEM);
    }
    return 0;
}

/* Devices and other special files are written directly: they cannot be
   replaced by renaming. */
bool is_special(const std::string &target)
{
    struct stat st;
    return stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}


/* The file a new handle is for; 0, or the error code. */
short target_of(const char *name, short path, t_filehandle *file, std::string &target)
{
    if (!file)
        return vyl::files::fail(EINVAL);
    *file = nullptr;
    if (!vyl::files::resolve(path, name, target))
        return path_lasterror();
    errno = 0;
    return 0;
}

} // namespace

namespace vyl::files {

bool resolve(short path, const char *name, std::string &out)
{
    if (!name || !*name) {
        fail(EINVAL);
        return false;
    }
    if (!posix_of(path, name, out)) {
        fail(PATH_ERR_NO_FOLDER);
        return false;
    }
    return true;
}

short fail(short code)
{
    t_lasterror = code;
    return code;
}

} // namespace vyl::files

extern "C" {

short path_lasterror(void)
{
    return t_lasterror;
}

short path_opensysfile(const char *name, short path, t_filehandle *file, short permission)
{
    if (path > 0) {
        if (!file)
            return vyl::files::fail(EINVAL);
        *file = nullptr;
        auto open_in_volume = g_files_hooks.volume_openfile;
        return open_in_volume && open_in_volume(name, path, file, permission) == 0 ? 0 : vyl::files::fail(ENOENT);
    }
    std::string target;
    if (short err = target_of(name, path, file, target))
        return err;
    /* Without O_NONBLOCK a pipe would wait for a writer forever; only a
       plain file is opened. */
    int fd = open(target.c_str(), (permission == PATH_READ_PERM ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return vyl::files::fail(error_code());
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return vyl::files::fail(EINVAL);
    }
    return hand_out(fd, file);
}

short path_createsysfile(const char *name, short path, t_fourcc, t_filehandle *file)
{
    /* This platform keeps no four-character type with a file. */
    std::string target;
    if (short err = target_of(name, path, file, target))
        return err;
    if (is_special(target)) {
        int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return fd < 0 ? vyl::files::fail(error_code()) : hand_out(fd, file);
    }
    short err = 0;
    *file = vyl::files::replacing_handle(target, &err);
    return *file ? 0 : vyl::files::fail(err);
}

short path_deletefile(const char *name, short path)
{
    std::string target;
    if (!vyl::files::resolve(path, name, target))
        return -1;
    if (std::remove(target.c_str()) != 0) {
        vyl::files::fail(error_code());
        return -1;
    }
    return 0;
}

/* The destination is replaced through a temporary file in the same folder,
   so a failed copy leaves it whole; every failure is answered. */
short path_overwritefile(const char *source, short path, const char *target, t_fourcc)
{
    std::string from;
    std::string to;
    if (!vyl::files::resolve(path, source, from) || !vyl::files::resolve(path, target, to))
        return path_lasterror();
    if (from == to)
        return 0;
    errno = 0;
    /* Only a plain file is copied: opening a pipe would wait for a writer. */
    struct stat st;
    int in = stat(from.c_str(), &st) != 0 ? -1 : !S_ISREG(st.st_mode) ? (errno = ENOTSUP, -1)
                                                                      : open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        short err = error_code();
        error("%s: error %d renaming file", source, err);
        return vyl::files::fail(err);
    }
    short err = 0;
    t_filehandle out = vyl::files::replacing_handle(to, &err);
    if (!out) {
        close(in);
        if (err != PATH_ERR_READ_ONLY) // a read-only file was said already
            error("%s: error %d creating file", target, err);
        return vyl::files::fail(err);
    }
    const bool copied = vyl::files::copy_descriptor(in, out);
    close(in);
    if (!copied)
        out->sf_failed = true;
    if (sysfile_close(out) != 0 || !copied) {
        error("%s: error %d renaming file", source, -1);
        return vyl::files::fail(-1);
    }
    return 0;
}

void path_setexistingfile(const char *, short)
{
    /* A created file takes the place of an existing one only through its
       contents here: there are no creator codes or aliases to carry over. */
}

} // extern "C"
