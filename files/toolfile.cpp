/*
 * Byte streams over a file or a memory handle.  A stream reading a file may
 * take the rest of it into memory at once (toolfile_burp), after which the
 * file is closed and reads come from memory.  Streams are objects of the
 * bare class "toolfile", so they end through freeobject like other kernel
 * objects; freeing flushes a written stream and closes its file.
 */
#include "vyl/toolfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "vyl/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/types.h"

struct toolfile {
    t_object t_ob;
    std::FILE *t_file;  /* null once burped, or for a handle stream */
    t_handle t_data;    /* bytes read from: burped data or the caller's handle */
    long t_length;      /* bytes of t_data */
    long t_pos;         /* reading position in t_data */
    long t_error;
    long t_header;
    char t_owndata;     /* t_data came from toolfile_burp */
};

namespace {

t_class *s_toolfile_class = nullptr;

long stream_error()
{
    return errno ? errno : EIO;
}

void toolfile_free(t_toolfile *x)
{
    if (x->t_file && std::fclose(x->t_file) != 0 && !x->t_error)
        x->t_error = stream_error();
    x->t_file = nullptr;
    toolfile_freedata(x);
}

t_toolfile *toolfile_alloc()
{
    static std::once_flag once;
    std::call_once(once, [] {
        s_toolfile_class = class_new("toolfile", nullptr, as_method(toolfile_free), sizeof(t_toolfile), nullptr, 0, 0);
        class_register(_sym_(nobox), s_toolfile_class);
    });
    return static_cast<t_toolfile *>(object_alloc(s_toolfile_class));
}

bool reads_memory(const t_toolfile *x)
{
    return !x->t_file && x->t_data;
}

} // namespace

extern "C" {

t_toolfile *toolfile_new(const char *name, short path, t_fourcc type)
{
    std::string target;
    if (!vyl::files::resolve(path, name, target))
        return nullptr;
    errno = 0;
    std::FILE *f = std::fopen(target.c_str(), type ? "wb" : "rb");
    if (!f) {
        vyl::files::fail(static_cast<short>(stream_error()));
        return nullptr;
    }
    t_toolfile *x = toolfile_alloc();
    if (!x) {
        std::fclose(f);
        vyl::files::fail(ENOMEM);
        return nullptr;
    }
    x->t_file = f;
    return x;
}

t_toolfile *toolfile_fromhandle(t_handle data, long bytes)
{
    if (!data || bytes < 0)
        return nullptr;
    t_toolfile *x = toolfile_alloc();
    if (!x)
        return nullptr;
    x->t_data = data;
    x->t_length = std::min<long>(bytes, sysmem_handlesize(data));
    return x;
}

long toolfile_getc(t_toolfile *x)
{
    if (!x || x->t_error)
        return -1;
    if (reads_memory(x))
        return x->t_pos < x->t_length ? static_cast<unsigned char>((*x->t_data)[x->t_pos++]) : -1;
    if (!x->t_file)
        return -1;
    int c = std::fgetc(x->t_file);
    if (c == EOF && std::ferror(x->t_file))
        x->t_error = stream_error();
    return c == EOF ? -1 : c;
}

long toolfile_putc(t_toolfile *x, long byte)
{
    if (!x || !x->t_file || x->t_error)
        return -1;
    errno = 0;
    if (std::fputc(static_cast<int>(byte & 0xFF), x->t_file) == EOF) {
        x->t_error = stream_error();
        return -1;
    }
    return 0;
}

long toolfile_fwrite(t_toolfile *x, const void *bytes, long count)
{
    const auto *p = static_cast<const unsigned char *>(bytes);
    long written = 0;
    while (written < count && toolfile_putc(x, p[written]) == 0)
        ++written;
    return written;
}

long toolfile_fread(t_toolfile *x, void *buffer, long count)
{
    auto *p = static_cast<unsigned char *>(buffer);
    long got = 0;
    long c;
    while (got < count && (c = toolfile_getc(x)) >= 0)
        p[got++] = static_cast<unsigned char>(c);
    return got;
}

long toolfile_length(t_toolfile *x)
{
    if (!x)
        return 0;
    if (reads_memory(x))
        return x->t_length;
    if (!x->t_file)
        return 0;
    long here = std::ftell(x->t_file);
    std::fseek(x->t_file, 0, SEEK_END);
    long end = std::ftell(x->t_file);
    std::fseek(x->t_file, here, SEEK_SET);
    return std::max<long>(end, 0);
}

void toolfile_seek(t_toolfile *x, long position)
{
    if (!x || position < 0)
        return;
    if (reads_memory(x))
        x->t_pos = std::min(position, x->t_length);
    else if (x->t_file)
        std::fseek(x->t_file, position, SEEK_SET);
}

void toolfile_burp(t_toolfile *x)
{
    if (!x || !x->t_file)
        return;
    long start = std::ftell(x->t_file);
    long rest = std::max<long>(toolfile_length(x) - std::max<long>(start, 0), 0);
    t_handle data = sysmem_newhandle(rest);
    if (!data) {
        x->t_error = ENOMEM;
        return;
    }
    long got = static_cast<long>(std::fread(*data, 1, static_cast<size_t>(rest), x->t_file));
    if (got != rest)
        x->t_error = stream_error();
    std::fclose(x->t_file);
    x->t_file = nullptr;
    x->t_data = data;
    x->t_length = got;
    x->t_pos = 0;
    x->t_owndata = 1;
}

void toolfile_freedata(t_toolfile *x)
{
    if (!x || !x->t_owndata)
        return;
    sysmem_freehandle(x->t_data);
    x->t_data = nullptr;
    x->t_length = 0;
    x->t_pos = 0;
    x->t_owndata = 0;
}

long toolfile_error(t_toolfile *x)
{
    if (!x)
        return EINVAL;
    if (x->t_file && !x->t_error && std::fflush(x->t_file) != 0)
        x->t_error = stream_error();
    return x->t_error;
}

long toolfile_check(t_toolfile *x, long header)
{
    if (x)
        x->t_header = header;
    return header == 2 || header == 3 ? 0 : 1;
}

} // extern "C"
