/*
 * Replacing whole files safely: the new contents go to a temporary file in
 * the same folder, which is renamed over the old file only when every write
 * succeeded, with the old file's permission bits.  A failed or interrupted
 * write leaves the old file whole.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <vector>

#include "sysfile_internal.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/system_hooks.h"

namespace {

std::string temporary_next_to(const std::string &target)
{
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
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

t_filehandle replacing_handle(const std::string &target, short *err)
{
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
