/*
 * Operations on open files: reads and writes at the current position, the
 * whole rest of a file into a handle, and text written with its line endings
 * made line feeds.
 */
#include "vyl/sysfile.h"

#include <cerrno>
#include <string>

#include "sysfile_internal.h"

namespace {

t_kernel_err io_error()
{
    return static_cast<t_kernel_err>(vyl::files::fail(static_cast<short>(errno ? errno : EIO)));
}

std::string with_line_feeds(const char *text, t_ptr_size length)
{
    std::string out;
    out.reserve(length);
    for (t_ptr_size i = 0; i < length; ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < length && text[i + 1] == '\n')
            ++i;
    }
    return out;
}

} // namespace

extern "C" {

t_kernel_err sysfile_close(t_filehandle file)
{
    if (!file)
        return KERNEL_ERR_INVALID_PTR;
    errno = 0;
    int result = std::fclose(file->f);
    delete file;
    if (result != 0)
        return io_error();
    return KERNEL_ERR_NONE;
}

t_kernel_err sysfile_read(t_filehandle file, t_ptr_size *count, void *bytes)
{
    if (!file || !count || (!bytes && *count))
        return KERNEL_ERR_INVALID_PTR;
    errno = 0;
    *count = std::fread(bytes, 1, *count, file->f);
    if (std::ferror(file->f))
        return io_error();
    return KERNEL_ERR_NONE;
}

t_kernel_err sysfile_write(t_filehandle file, t_ptr_size *count, const void *bytes)
{
    if (!file || !count || (!bytes && *count))
        return KERNEL_ERR_INVALID_PTR;
    errno = 0;
    t_ptr_size wanted = *count;
    *count = std::fwrite(bytes, 1, wanted, file->f);
    if (*count != wanted)
        return io_error();
    return KERNEL_ERR_NONE;
}

t_kernel_err sysfile_geteof(t_filehandle file, t_ptr_size *length)
{
    if (!file || !length)
        return KERNEL_ERR_INVALID_PTR;
    long here = std::ftell(file->f);
    if (here < 0 || std::fseek(file->f, 0, SEEK_END) != 0)
        return io_error();
    long end = std::ftell(file->f);
    std::fseek(file->f, here, SEEK_SET);
    if (end < 0)
        return io_error();
    *length = static_cast<t_ptr_size>(end);
    return KERNEL_ERR_NONE;
}

t_kernel_err sysfile_readtohandle(t_filehandle file, t_handle *out)
{
    if (!file || !out)
        return KERNEL_ERR_INVALID_PTR;
    *out = nullptr;
    std::string bytes;
    char chunk[4096];
    size_t got;
    errno = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file->f)) > 0)
        bytes.append(chunk, got);
    if (std::ferror(file->f))
        return io_error();
    t_handle h = sysmem_newhandle(static_cast<t_ptr_int>(bytes.size()));
    if (!h)
        return KERNEL_ERR_OUT_OF_MEM;
    bytes.copy(*h, bytes.size());
    *out = h;
    return KERNEL_ERR_NONE;
}

t_kernel_err sysfile_writetextfile(t_filehandle file, t_handle text, long flags)
{
    if (!file || !text)
        return KERNEL_ERR_INVALID_PTR;
    t_ptr_size length = static_cast<t_ptr_size>(sysmem_handlesize(text));
    std::string out = (flags & TEXT_LB_UNIX) ? with_line_feeds(*text, length) : std::string(*text, length);
    t_ptr_size count = out.size();
    return sysfile_write(file, &count, out.data());
}

} // extern "C"
