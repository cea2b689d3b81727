/*
 * Byte streams over a file or a memory handle, for the legacy binary
 * patcher format and the sequence files.  A file stream reads and writes
 * through a buffer of 512 bytes; a stream reading a file may take the rest
 * of it into memory at once (toolfile_burp), after which the file is
 * closed and reads come from memory.  A memory stream keeps its handle
 * locked while in use and gives it back its earlier lock state.  Streams
 * are objects of the bare class "toolfile", freed with freeobject, which
 * writes out pending bytes and closes the file.
 */
#include "vyl/internal/toolfile.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/types.h"
#include "vyl/sysfile.h"

namespace {
constexpr long kBufferSize = 512;
}

struct toolfile {
    t_object t_ob;
    t_filehandle t_file; /* none when reading memory */
    char t_atend;
    char t_writing;
    short t_path;
    long t_next;         /* in the buffer, or in the memory */
    long t_endofdata;
    long t_endofbuffer;
    unsigned char t_buffer[kBufferSize];
    short t_error;       /* -1 after a failed write */
    char t_readfailed;
    t_handle t_memory;
    char t_memorylock;   /* the memory's lock state before the stream */
    char t_frommemory;
    char t_ownsmemory;   /* burped: the stream made the memory */
    long t_version;
};

namespace {

t_class *s_toolfile_class = nullptr;

bool reads_memory(const t_toolfile *x)
{
    return x->t_frommemory && x->t_memory;
}

// Writes out the pending bytes: to the file, or appended to the memory.
bool write_out(t_toolfile *x)
{
    if (!x->t_writing || x->t_next == 0)
        return true;
    bool ok = false;
    if (x->t_file) {
        t_ptr_size count = static_cast<t_ptr_size>(x->t_next);
        ok = sysfile_write(x->t_file, &count, x->t_buffer) == 0 && count == static_cast<t_ptr_size>(x->t_next);
    } else if (x->t_memory) {
        t_ptr_int size = sysmem_handlesize(x->t_memory);
        ok = sysmem_resizehandle(x->t_memory, size + x->t_next) == 0;
        if (ok)
            std::memcpy(*x->t_memory + size, x->t_buffer, static_cast<size_t>(x->t_next));
    }
    x->t_next = 0;
    if (!ok)
        x->t_error = -1;
    return ok;
}

// Refills the buffer from the file; a read of nothing, or a failed one, ends it.
void refill(t_toolfile *x)
{
    t_ptr_size count = kBufferSize;
    t_kernel_err err = sysfile_read(x->t_file, &count, x->t_buffer);
    if (err != 0 && err != SYSFILE_ERR_EOF)
        x->t_readfailed = 1;
    x->t_next = 0;
    x->t_endofbuffer = x->t_readfailed ? 0 : static_cast<long>(count);
    if (x->t_endofbuffer == 0)
        x->t_atend = 1;
}

void release_memory(t_toolfile *x)
{
    if (!x->t_memory)
        return;
    if (x->t_ownsmemory) {
        sysmem_lockhandle(x->t_memory, 0);
        sysmem_freehandle(x->t_memory);
    } else {
        sysmem_lockhandle(x->t_memory, x->t_memorylock);
    }
    x->t_memory = nullptr;
    x->t_frommemory = x->t_ownsmemory = 0;
    x->t_next = x->t_endofdata = 0;
}

void toolfile_free(t_toolfile *tf)
{
    t_toolfile *x = tf;
    write_out(x);
    if (x->t_file)
        sysfile_close(x->t_file);
    x->t_file = nullptr;
    release_memory(x);
}

t_toolfile *toolfile_alloc()
{
    toolfile_initclass();
    return static_cast<t_toolfile *>(object_alloc(s_toolfile_class));
}

} // namespace

extern "C" {

void toolfile_initclass(void)
{
    static std::once_flag once;
    std::call_once(once, [] {
        s_toolfile_class =
            class_new("toolfile", nullptr, as_method(toolfile_free), sizeof(t_toolfile), nullptr, 0, 0);
        class_register(_sym_(box), s_toolfile_class);
    });
}

t_toolfile *toolfile_new(const char *name, short path, t_fourcc type)
{
    t_filehandle file = nullptr;
    short err = type ? path_createsysfile(name, path, type, &file) : path_opensysfile(name, path, &file, PATH_READ_PERM);
    if (err || !file)
        return nullptr;
    if (type)
        sysfile_seteof_64(file, 0);
    t_toolfile *x = toolfile_alloc();
    if (!x) {
        sysfile_close(file);
        return nullptr;
    }
    x->t_file = file;
    x->t_path = path;
    x->t_writing = type ? 1 : 0;
    return x;
}

t_toolfile *toolfile_fromhandle(t_handle data, long bytes)
{
    if (!data || bytes < 0)
        return nullptr;
    t_toolfile *x = toolfile_alloc();
    if (!x)
        return nullptr;
    x->t_memory = data;
    x->t_memorylock = static_cast<char>(sysmem_lockhandle(data, 1));
    x->t_frommemory = 1;
    x->t_endofdata = static_cast<long>(std::min<t_ptr_int>(bytes, sysmem_handlesize(data)));
    return x;
}

long toolfile_getc(t_toolfile *tf)
{
    t_toolfile *x = tf;
    if (!x || x->t_atend || x->t_readfailed)
        return -1;
    if (reads_memory(x)) {
        if (x->t_next < x->t_endofdata)
            return static_cast<unsigned char>((*x->t_memory)[x->t_next++]);
        x->t_atend = 1;
        return -1;
    }
    if (!x->t_file || x->t_writing)
        return -1;
    if (x->t_next >= x->t_endofbuffer)
        refill(x);
    return x->t_atend ? -1 : x->t_buffer[x->t_next++];
}

long toolfile_fread(t_toolfile *tf, void *buffer, long count)
{
    auto *p = static_cast<unsigned char *>(buffer);
    long got = 0;
    long c;
    while (got < count && (c = toolfile_getc(tf)) >= 0)
        p[got++] = static_cast<unsigned char>(c);
    return got;
}

long toolfile_putc(t_toolfile *tf, long byte)
{
    t_toolfile *x = tf;
    if (!x || (!x->t_file && !x->t_memory))
        return -1;
    x->t_writing = 1;
    x->t_buffer[x->t_next++] = static_cast<unsigned char>(byte & 0xFF);
    if (x->t_next == kBufferSize && !write_out(x))
        return -1;
    return 0;
}

long toolfile_fwrite(t_toolfile *tf, const void *bytes, long count)
{
    const auto *p = static_cast<const unsigned char *>(bytes);
    long written = 0;
    while (written < count && toolfile_putc(tf, p[written]) == 0)
        ++written;
    return written;
}

void toolfile_seek(t_toolfile *tf, long position)
{
    t_toolfile *x = tf;
    if (!x || position < 0)
        return;
    write_out(x);
    if (reads_memory(x)) {
        x->t_next = std::min(position, x->t_endofdata);
    } else if (x->t_file) {
        sysfile_setpos_64(x->t_file, SYSFILE_FROMSTART, position);
        x->t_next = x->t_endofbuffer = 0;
    }
    x->t_atend = 0;
    x->t_readfailed = 0;
}

long toolfile_length(t_toolfile *tf)
{
    t_toolfile *x = tf;
    if (!x)
        return 0;
    if (reads_memory(x))
        return x->t_endofdata;
    if (!x->t_file)
        return 0;
    write_out(x);
    t_ptr_size length = 0;
    return sysfile_geteof_64(x->t_file, &length) == 0 ? static_cast<long>(length) : 0;
}

long toolfile_error(t_toolfile *tf)
{
    t_toolfile *x = tf;
    return !x || x->t_error || x->t_readfailed ? -1 : 0;
}

void toolfile_burp(t_toolfile *tf)
{
    t_toolfile *x = tf;
    if (!x || !x->t_file || x->t_writing)
        return;
    t_ptr_size at = 0;
    t_ptr_size length = 0;
    sysfile_getpos_64(x->t_file, &at);
    sysfile_geteof_64(x->t_file, &length);
    long buffered = x->t_endofbuffer - x->t_next;
    t_ptr_size rest = length > at ? length - at : 0;
    t_handle data = sysmem_newhandle(static_cast<t_ptr_int>(rest) + buffered);
    if (!data) {
        x->t_readfailed = 1;
        return;
    }
    sysmem_lockhandle(data, 1);
    if (buffered > 0) // an empty file's handle holds no memory at all
        std::memcpy(*data, x->t_buffer + x->t_next, static_cast<size_t>(buffered));
    t_ptr_size count = rest;
    t_kernel_err err = rest ? sysfile_read(x->t_file, &count, *data + buffered) : 0;
    if (err != 0 && err != SYSFILE_ERR_EOF)
        x->t_readfailed = 1;
    sysfile_close(x->t_file);
    x->t_file = nullptr;
    x->t_memory = data;
    x->t_frommemory = x->t_ownsmemory = 1;
    x->t_next = 0;
    x->t_endofdata = buffered + static_cast<long>(std::min(count, rest));
    x->t_atend = 0;
}

void toolfile_freedata(t_toolfile *tf)
{
    t_toolfile *x = tf;
    if (x && x->t_ownsmemory)
        release_memory(x);
}

long toolfile_check(t_toolfile *tf, long version)
{
    if (t_toolfile *x = tf)
        x->t_version = version;
    return version == 2 || version == 3 ? 0 : 1;
}

} // extern "C"
