/*
 * File handles over POSIX descriptors and over memory: positioned reads
 * and writes, lengths, windows and copying between handles.  A window or a
 * memory handle keeps its own position; a plain file keeps it in its
 * descriptor.  Every size and position sum is checked before use.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "sysfile_internal.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/system_hooks.h"

namespace {

// The most bytes asked of one read or write call; the loops in read_file and write_file carry on
// from there with larger requests.
constexpr uint64_t kMostPerCall = 0xFFFFFFFFull;
constexpr t_ptr_size kSpoolChunk = 4096;

// A negative descriptor number is what marks a memory handle. Every handle starts that way in
// new_handle and becomes a file handle once a descriptor is stored in it.
bool is_memory(const t_sysfile *f)
{
    return f->sf_refnum < 0;
}

bool is_window(const t_sysfile *f)
{
    return f->sf_flags & SYSFILE_SUBFILE;
}

// Both kinds of memory are held through a pointer to the data pointer. The address is fetched anew
// for each use, because resizing a handle may move its bytes.
char *memory_bytes(t_sysfile *f)
{
    if (!f->sf_memory)
        return nullptr;
    if (f->sf_flags & SYSFILE_MEM_PTR)
        return *static_cast<char **>(f->sf_memory);
    return *static_cast<t_handle>(f->sf_memory);
}

// The room in the whole block, counted from its start and not from a window's offset. Pointer
// memory has the fixed size it was opened with.
uint64_t memory_capacity(t_sysfile *f)
{
    if (f->sf_flags & SYSFILE_MEM_PTR)
        return f->sf_capacity;
    t_ptr_int size = sysmem_handlesize(static_cast<t_handle>(f->sf_memory));
    return size > 0 ? static_cast<uint64_t>(size) : 0;
}

t_filehandle new_handle()
{
    auto *f = new (std::nothrow) t_sysfile();
    if (f)
        f->sf_refnum = -1;
    return f;
}

/* The file position of a plain file or window, relative to its data. */
bool file_position(t_sysfile *f, uint64_t &pos)
{
    off_t here = lseek(f->sf_refnum, 0, SEEK_CUR);
    if (here < 0)
        return false;
    pos = static_cast<uint64_t>(here);
    // The descriptor counts from the start of the file, so a window subtracts its offset; a place
    // before the window counts as its start.
    if (is_window(f))
        pos = pos >= f->sf_offset ? pos - f->sf_offset : 0;
    return true;
}

// Reads until the request is met or the file ends, since a single read may return less than was
// asked. The count always comes back as the bytes really read, also on an error.
t_kernel_err read_file(t_sysfile *f, t_ptr_size *count, char *bytes, bool nocache)
{
    uint64_t wanted = *count;
    if (is_window(f)) {
        uint64_t pos = 0;
        if (!file_position(f, pos))
            return vyl::files::system_error();
        if (pos >= f->sf_length) {
            *count = 0;
            return SYSFILE_ERR_EOF;
        }
        // The request is cut to the window: with 100 bytes of window and the position at 90,
        // asking for 50 reads 10. That returns 0, not the end-of-file error, so the caller has to
        // look at the count.
        wanted = std::min<uint64_t>(wanted, f->sf_length - pos);
    }
    uint64_t got = 0;
    while (got < wanted) {
        ssize_t n = read(f->sf_refnum, bytes + got, std::min(wanted - got, kMostPerCall));
        // A signal arrived before any data did; the same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *count = got;
            return vyl::files::system_error();
        }
        if (n == 0)
            break;
        got += static_cast<uint64_t>(n);
    }
    /* Streamed data is read once: drop it from the page cache again. */
    if (nocache)
        posix_fadvise(f->sf_refnum, 0, 0, POSIX_FADV_DONTNEED);
    *count = got;
    return got < wanted ? SYSFILE_ERR_EOF : 0;
}

// Unlike read_file, this reports no end of file: at the end it returns 0 with a count of 0. A loop
// over a memory handle must therefore stop on the count.
t_kernel_err read_memory(t_sysfile *f, t_ptr_size *count, char *bytes)
{
    uint64_t left = f->sf_position < f->sf_length ? f->sf_length - f->sf_position : 0;
    uint64_t n = std::min<uint64_t>(*count, left);
    if (n)
        std::memcpy(bytes, memory_bytes(f) + f->sf_offset + f->sf_position, n);
    f->sf_position += n;
    *count = n;
    return 0;
}

t_kernel_err write_file(t_sysfile *f, t_ptr_size *count, const char *bytes)
{
    // A window over a file can only be read.
    if (is_window(f))
        return KERNEL_ERR_GENERIC;
    uint64_t wanted = *count, done = 0;
    while (done < wanted) {
        ssize_t n = write(f->sf_refnum, bytes + done, std::min(wanted - done, kMostPerCall));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as a failure too, as the loop could otherwise go on
        // for ever.
        if (n <= 0) {
            *count = done;
            f->sf_failed = true;
            return n < 0 ? vyl::files::system_error() : t_kernel_err(KERNEL_ERR_GENERIC);
        }
        done += static_cast<uint64_t>(n);
    }
    *count = done;
    return 0;
}

// Makes sure the block holds the needed bytes, counted from its start. It asks for twice as many,
// so that a run of small appends does not resize each time: needing 100 allocates 200.
// close_memory trims the surplus.
bool grow_memory(t_sysfile *f, uint64_t needed)
{
    if (needed <= memory_capacity(f))
        return true;
    // Requests above half the largest signed size are refused, which keeps the doubling below from
    // overflowing. Pointer memory belongs to a fixed address and cannot grow.
    if (!(f->sf_flags & SYSFILE_GROWABLE) || (f->sf_flags & SYSFILE_MEM_PTR) ||
        needed > static_cast<uint64_t>(std::numeric_limits<t_ptr_int>::max()) / 2)
        return false;
    return sysmem_resizehandle(static_cast<t_handle>(f->sf_memory), static_cast<t_ptr_int>(needed * 2)) == 0;
}

// Past the end, a growable handle gets longer, while any other takes only what fits and still
// returns 0: with length 10 and position 8, writing 5 bytes stores 2 and sets the count to 2.
t_kernel_err write_memory(t_sysfile *f, t_ptr_size *count, const char *bytes)
{
    if (!(f->sf_flags & SYSFILE_WRITEABLE) || !f->sf_memory)
        return KERNEL_ERR_GENERIC;
    uint64_t n = *count;
    // Checked by subtraction, so that the sum of offset, position and count cannot wrap in the
    // steps below.
    if (n > std::numeric_limits<uint64_t>::max() - f->sf_position - f->sf_offset)
        return KERNEL_ERR_GENERIC;
    uint64_t end = f->sf_position + n;
    if (end > f->sf_length) {
        if (f->sf_flags & SYSFILE_GROWABLE) {
            // The capacity covers the whole block, so the window's offset is added to the end
            // position.
            if (!grow_memory(f, f->sf_offset + end))
                return KERNEL_ERR_GENERIC;
            f->sf_length = end;
        } else {
            n = f->sf_position < f->sf_length ? f->sf_length - f->sf_position : 0;
        }
    }
    if (n)
        std::memcpy(memory_bytes(f) + f->sf_offset + f->sf_position, bytes, n);
    f->sf_position += n;
    *count = n;
    return 0;
}

void close_memory(t_sysfile *f)
{
    if (f->sf_flags & SYSFILE_LEAVE_MEMORY || !f->sf_memory)
        return;
    if (f->sf_flags & SYSFILE_MEM_PTR) {
        // Only the cell holding the address is freed; the bytes it points to stay with the caller.
        delete static_cast<char **>(f->sf_memory);
        return;
    }
    auto h = static_cast<t_handle>(f->sf_memory);
    // Cuts off the spare room left by grow_memory, so that the handle's size equals the data
    // written. This has to come before the handle may be freed below.
    if (f->sf_flags & SYSFILE_GROWABLE)
        sysmem_resizehandle(h, static_cast<t_ptr_int>(f->sf_offset + f->sf_length));
    // A handle given to sysfile_openhandle carries SYSFILE_MEM_HANDLE and is kept for its caller,
    // unless the owned flag hands it over.
    if ((f->sf_flags & SYSFILE_OWNED) || !(f->sf_flags & SYSFILE_MEM_HANDLE))
        sysmem_freehandle(h);
}

/* Positions of windows and memory stay inside [0, length]. */
uint64_t clamped_position(t_sysfile *f, long mode, t_ptr_int offset, uint64_t current)
{
    const uint64_t length = f->sf_length;
    auto back_from = [](uint64_t from, t_ptr_int by) {
        // The smallest signed value has no positive counterpart, so its size, 2 to the power 63,
        // is written out instead of negated.
        uint64_t step = by == std::numeric_limits<t_ptr_int>::min() ? uint64_t(1) << 63 : uint64_t(-by);
        return step >= from ? 0 : from - step;
    };
    switch (mode) {
    case SYSFILE_FROMSTART:
        return offset < 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(offset), length);
    case SYSFILE_FROMLEOF:
        // With a length of 100, an offset of -30 gives 70; a positive offset stays at the end.
        return offset < 0 ? back_from(length, offset) : length;
    case SYSFILE_FROMMARK:
        if (current >= length)
            return current;
        if (offset < 0)
            return back_from(current, offset);
        // The offset is compared with the room left instead of being added first, so the sum
        // cannot wrap: at 90 of 100, moving on by 50 gives 100.
        return static_cast<uint64_t>(offset) >= length - current ? length : current + static_cast<uint64_t>(offset);
    default:
        return current;
    }
}

} // namespace

namespace vyl::files {

// Wraps an open descriptor, which sysfile_close will close unless SYSFILE_NOCLOSE is set. If this
// returns null, the descriptor is still open and still the caller's.
t_filehandle handle_for(int fd)
{
    t_filehandle f = new_handle();
    if (f)
        f->sf_refnum = fd;
    return f;
}

// Turns errno into a negative error code. It has to run straight after the failing call, before
// another can change errno; a zero errno becomes EIO, so a failure is never returned as 0.
t_kernel_err system_error()
{
    return errno ? -static_cast<t_kernel_err>(errno) : -static_cast<t_kernel_err>(EIO);
}

} // namespace vyl::files

extern "C" {

// Opens a handle's memory as a file whose length is the handle's present size. The output is
// cleared first, so it is null on any later failure.
t_kernel_err sysfile_openhandle(t_handle handle, long flags, t_filehandle *out)
{
    if (!out)
        return KERNEL_ERR_GENERIC;
    *out = nullptr;
    if (!handle)
        return KERNEL_ERR_GENERIC;
    t_filehandle f = new_handle();
    if (!f)
        return KERNEL_ERR_OUT_OF_MEM;
    f->sf_flags = static_cast<uint32_t>(flags) | SYSFILE_MEM_HANDLE;
    f->sf_memory = handle;
    f->sf_length = static_cast<uint64_t>(std::max<t_ptr_int>(sysmem_handlesize(handle), 0));
    *out = f;
    return 0;
}

t_kernel_err sysfile_openptrsize(char *address, t_ptr_size size, long flags, t_filehandle *out)
{
    if (!out)
        return KERNEL_ERR_GENERIC;
    *out = nullptr;
    // Memory at a fixed address cannot be moved, so growing is refused. A null address is accepted
    // only with size 0.
    if ((flags & SYSFILE_GROWABLE) || (!address && size))
        return KERNEL_ERR_GENERIC;
    t_filehandle f = new_handle();
    auto *cell = new (std::nothrow) char *(address);
    // Either allocation may have failed alone; deleting a null pointer does nothing, so both can
    // be released without asking which.
    if (!f || !cell) {
        delete f;
        delete cell;
        return KERNEL_ERR_OUT_OF_MEM;
    }
    f->sf_flags = static_cast<uint32_t>(flags) | SYSFILE_MEM_PTR;
    f->sf_memory = cell;
    f->sf_length = f->sf_capacity = size;
    *out = f;
    return 0;
}

// The handle is gone afterwards even when an error is returned, so a close must not be repeated. A
// handle that replaces a file is finished by finish_replacing instead of being closed here.
t_kernel_err sysfile_close(t_filehandle file)
{
    if (!file)
        return KERNEL_ERR_INVALID_PTR;
    t_kernel_err err = 0;
    if (file->sf_replaces)
        err = vyl::files::finish_replacing(file);
    else if (is_memory(file))
        close_memory(file);
    else if (!(file->sf_flags & SYSFILE_NOCLOSE) && close(file->sf_refnum) != 0)
        err = vyl::files::system_error();
    // The owner is told after the file or memory has been dealt with, and also when that failed,
    // but before the handle itself is deleted.
    if (file->sf_owner)
        object_method(file->sf_owner, gensym("fclose"));
    delete file;
    return err;
}

void sysfile_setfailed(t_filehandle file)
{
    if (file)
        file->sf_failed = true;
}

void sysfile_setobject(t_filehandle file, t_object *owner)
{
    if (file)
        file->sf_owner = owner;
}

// Turns the handle itself into a window and moves it to the window's start; no second handle is
// made. The offset counts from the start of the whole file or block, so a later call replaces the
// window and does not nest in it.
t_kernel_err sysfile_subfile_64(t_filehandle file, t_ptr_size offset, t_ptr_size length)
{
    // The end of the window must fit in 64 bits, and for a file its start must also fit the signed
    // type lseek takes.
    if (!file || length > std::numeric_limits<uint64_t>::max() - offset ||
        (!is_memory(file) && offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())))
        return KERNEL_ERR_GENERIC;
    file->sf_flags |= SYSFILE_SUBFILE;
    file->sf_offset = offset;
    file->sf_length = length;
    file->sf_position = 0;
    if (!is_memory(file) && lseek(file->sf_refnum, static_cast<off_t>(offset), SEEK_SET) < 0)
        return vyl::files::system_error();
    return 0;
}

t_kernel_err sysfile_subfile(t_filehandle file, t_ptr_size offset, t_ptr_size length)
{
    return sysfile_subfile_64(file, offset, length);
}

t_kernel_err sysfile_read(t_filehandle file, t_ptr_size *count, void *bytes)
{
    // A null buffer is allowed when nothing is asked for.
    if (!file || !count || (!bytes && *count))
        return KERNEL_ERR_INVALID_PTR;
    if (is_memory(file))
        return read_memory(file, count, static_cast<char *>(bytes));
    return read_file(file, count, static_cast<char *>(bytes), false);
}

t_kernel_err sysfile_readnocache(t_filehandle file, t_ptr_size *count, void *bytes)
{
    if (!file || !count || (!bytes && *count))
        return KERNEL_ERR_INVALID_PTR;
    // Memory has no page cache to drop, so it is read the usual way; sysfile_writenocache refuses
    // such handles instead.
    if (is_memory(file))
        return sysfile_read(file, count, bytes);
    return read_file(file, count, static_cast<char *>(bytes), true);
}

t_kernel_err sysfile_write(t_filehandle file, t_ptr_size *count, const void *bytes)
{
    if (!file || !count || (!bytes && *count))
        return KERNEL_ERR_INVALID_PTR;
    if (is_memory(file))
        return write_memory(file, count, static_cast<const char *>(bytes));
    return write_file(file, count, static_cast<const char *>(bytes));
}

t_kernel_err sysfile_writenocache(t_filehandle file, t_ptr_size *count, const void *bytes)
{
    if (!file || is_memory(file))
        return KERNEL_ERR_GENERIC;
    t_kernel_err err = sysfile_write(file, count, bytes);
    if (err == 0)
        posix_fadvise(file->sf_refnum, 0, 0, POSIX_FADV_DONTNEED);
    return err;
}

t_kernel_err sysfile_geteof_64(t_filehandle file, t_ptr_size *length)
{
    if (!file || !length)
        return KERNEL_ERR_INVALID_PTR;
    // Windows and memory handles answer from their stored length, and only a plain file asks the
    // system.
    if (is_memory(file) || is_window(file)) {
        *length = file->sf_length;
        return 0;
    }
    struct stat st;
    if (fstat(file->sf_refnum, &st) != 0)
        return vyl::files::system_error();
    *length = static_cast<t_ptr_size>(st.st_size);
    return 0;
}

// Differs from the 64-bit form in setting the length to 0 on an error, so a caller that ignores
// the result still finds a defined value.
t_kernel_err sysfile_geteof(t_filehandle file, t_ptr_size *length)
{
    t_kernel_err err = sysfile_geteof_64(file, length);
    if (err && length)
        *length = 0;
    return err;
}

t_kernel_err sysfile_seteof_64(t_filehandle file, t_ptr_size length)
{
    if (!file)
        return KERNEL_ERR_INVALID_PTR;
    if (is_memory(file)) {
        // Memory is never resized here: the new length must fit the present capacity, though it
        // may be longer than the old length.
        if (length > std::numeric_limits<uint64_t>::max() - file->sf_offset ||
            memory_capacity(file) < file->sf_offset + length)
            return KERNEL_ERR_GENERIC;
        file->sf_length = length;
        // A position beyond the new end is pulled back to it.
        file->sf_position = std::min(file->sf_position, length);
        return 0;
    }
    // For a window the file itself is cut or extended at the window's new end, so whatever
    // followed the window is lost.
    uint64_t end = is_window(file) ? file->sf_offset + length : length;
    // A sum smaller than one of its parts has wrapped round.
    if (end < length || end > static_cast<uint64_t>(std::numeric_limits<off_t>::max()))
        return KERNEL_ERR_GENERIC;
    if (ftruncate(file->sf_refnum, static_cast<off_t>(end)) != 0) {
        file->sf_failed = true;
        return vyl::files::system_error();
    }
    if (is_window(file))
        file->sf_length = length;
    return 0;
}

t_kernel_err sysfile_seteof(t_filehandle file, t_ptr_size length)
{
    return sysfile_seteof_64(file, length);
}

t_kernel_err sysfile_setpos_64(t_filehandle file, long mode, t_ptr_int offset)
{
    if (!file)
        return KERNEL_ERR_INVALID_PTR;
    if (mode == SYSFILE_ATMARK)
        return 0;
    if (is_memory(file)) {
        file->sf_position = clamped_position(file, mode, offset, file->sf_position);
        return 0;
    }
    if (is_window(file)) {
        uint64_t pos = 0;
        if (!file_position(file, pos))
            return vyl::files::system_error();
        // The move is worked out relative to the window and kept inside it; the offset is added
        // back only for the descriptor.
        pos = clamped_position(file, mode, offset, pos);
        file->sf_position = pos;
        return lseek(file->sf_refnum, static_cast<off_t>(file->sf_offset + pos), SEEK_SET) < 0
                   ? vyl::files::system_error()
                   : 0;
    }
    // A plain file is not clamped, so its position may lie past the end. Any mode other than the
    // two named counts from the start.
    int whence = mode == SYSFILE_FROMLEOF ? SEEK_END : mode == SYSFILE_FROMMARK ? SEEK_CUR : SEEK_SET;
    return lseek(file->sf_refnum, static_cast<off_t>(offset), whence) < 0 ? vyl::files::system_error() : 0;
}

t_kernel_err sysfile_setpos(t_filehandle file, long mode, t_ptr_int offset)
{
    return sysfile_setpos_64(file, mode, offset);
}

t_kernel_err sysfile_getpos_64(t_filehandle file, t_ptr_size *position)
{
    if (!file || !position)
        return KERNEL_ERR_INVALID_PTR;
    if (is_memory(file)) {
        *position = file->sf_position;
        return 0;
    }
    uint64_t pos = 0;
    if (!file_position(file, pos))
        return vyl::files::system_error();
    *position = pos;
    return 0;
}

t_kernel_err sysfile_getpos(t_filehandle file, t_ptr_size *position)
{
    return sysfile_getpos_64(file, position);
}

// Copies from the source's current position to the target's. A count of 0 stands for the source's
// whole length, and the loop ends early when the source runs out.
t_kernel_err sysfile_spoolcopy_64(t_filehandle from, t_filehandle to, t_ptr_size count)
{
    if (!from || !to)
        return KERNEL_ERR_INVALID_PTR;
    if (count == 0 && sysfile_geteof_64(from, &count) != 0)
        return KERNEL_ERR_GENERIC;
    char chunk[kSpoolChunk];
    while (count > 0) {
        // 10000 bytes go over as 4096, 4096 and 1808.
        t_ptr_size n = std::min(count, kSpoolChunk);
        sysfile_read(from, &n, chunk);
        // The count decides, not the returned error, because a final short read brings both data
        // and an end-of-file error.
        if (n == 0)
            break;
        t_ptr_size written = n;
        if (t_kernel_err err = sysfile_write(to, &written, chunk))
            return err;
        count -= n;
    }
    // The target ends where the copy ended, so older and longer contents leave nothing behind it.
    t_ptr_size end = 0;
    if (t_kernel_err err = sysfile_getpos_64(to, &end))
        return err;
    return sysfile_seteof_64(to, end);
}

t_kernel_err sysfile_spoolcopy(t_filehandle from, t_filehandle to, t_ptr_size count)
{
    return sysfile_spoolcopy_64(from, to, count);
}

} // extern "C"
