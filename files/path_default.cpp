/*
 * Files named by path id and name: a folder of the path table, or with id 0
 * a path name of its own.  Each thread keeps the code of its last failed
 * operation, which callers put in their messages.
 */
#include "vyl/path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

#include "vyl/post.h"
#include "vyl/sysfile.h"
#include "path_internal.h"
#include "sysfile_internal.h"

namespace {

thread_local short t_lasterror = 0;

short error_code()
{
    return static_cast<short>(errno ? errno : EIO);
}

short open_file(const char *name, short path, const char *mode, t_filehandle *file)
{
    if (!file)
        return vyl::files::fail(EINVAL);
    *file = nullptr;
    std::string target;
    if (!vyl::files::resolve(path, name, target))
        return path_lasterror();
    errno = 0;
    std::FILE *f = std::fopen(target.c_str(), mode);
    if (!f)
        return vyl::files::fail(error_code());
    *file = new (std::nothrow) sysfile{f};
    if (!*file) {
        std::fclose(f);
        return vyl::files::fail(ENOMEM);
    }
    return 0;
}

bool copy_contents(const std::string &from, const std::string &to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << in.rdbuf();
    out.flush();
    return static_cast<bool>(out);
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
    return open_file(name, path, permission == PATH_READ_PERM ? "rb" : "r+b", file);
}

short path_createsysfile(const char *name, short path, t_fourcc, t_filehandle *file)
{
    /* This platform keeps no four-character type with a file. */
    return open_file(name, path, "wb", file);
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

short path_overwritefile(const char *source, short path, const char *target, t_fourcc)
{
    std::string from;
    std::string to;
    if (!vyl::files::resolve(path, source, from) || !vyl::files::resolve(path, target, to))
        return path_lasterror();
    if (from == to)
        return 0;
    errno = 0;
    if (!copy_contents(from, to)) {
        short code = error_code();
        if (code == EACCES || code == EROFS)
            error("%s: file is read-only", target);
        return vyl::files::fail(code);
    }
    return 0;
}

void path_setexistingfile(const char *, short)
{
    /* A created file takes the place of an existing one only through its
       contents here: there are no creator codes or aliases to carry over. */
}

} // extern "C"
