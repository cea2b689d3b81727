/*
 * Named shared memory over POSIX shared-memory objects, mapped whole.  New
 * segments are made with mode 0600, so other local users can neither read
 * nor change what the application shares with its own helper processes.
 */
#include "vyl/sysshmem.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vyl/internal/memory.h"

// Makes or opens a named segment, maps it and hands the caller one heap record with the mapping,
// its size and the descriptor. A positive size makes a new segment and a size of zero opens an
// existing one; from there both share one path and take the size from the segment itself. The
// record stays valid until sysshmem_close.
struct sysshmem {
    uint64_t size;  /* from the segment's status after opening */
    void *address;  /* the mapping */
    long fd;
};

namespace {

constexpr mode_t kSegmentMode = 0600;

int open_segment(const char *name, long size, bool readonly)
{
    if (size <= 0)
        return shm_open(name, readonly ? O_RDONLY : O_RDWR, 0);
    // A name left from an earlier run would make the O_EXCL creation fail. Processes that still
    // map the old segment keep it, separate from the new one.
    shm_unlink(name);
    int fd = shm_open(name, O_CREAT | O_EXCL | O_RDWR, kSegmentMode);
    // A new object has length zero and must be sized before it can be mapped; if that fails, the
    // name goes too.
    if (fd >= 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) {
        close(fd);
        shm_unlink(name);
        return -1;
    }
    return fd;
}

} // namespace

extern "C" {

long sysshmem_alloc(t_sysshmem **shm, const char *name, long size, long flags)
{
    if (!shm)
        return -1;
    *shm = nullptr;
    if (!name || size < 0)
        return -1;
    const bool readonly = flags & SYSSHMEM_FLAGS_READONLY;
    int fd = open_segment(name, size, readonly);
    if (fd < 0)
        return -1;
    struct stat st {};
    void *address = MAP_FAILED;
    // An existing segment of length zero leaves address at MAP_FAILED, because mmap refuses an
    // empty length.
    if (fstat(fd, &st) == 0 && st.st_size > 0)
        address = mmap(nullptr, static_cast<size_t>(st.st_size), readonly ? PROT_READ : PROT_READ | PROT_WRITE,
                       MAP_SHARED, fd, 0);
    auto *record = address == MAP_FAILED ? nullptr : reinterpret_cast<t_sysshmem *>(sysmem_newptrclear(sizeof(t_sysshmem)));
    if (!record) {
        if (address != MAP_FAILED)
            munmap(address, static_cast<size_t>(st.st_size));
        close(fd);
        return -1;
    }
    record->size = static_cast<uint64_t>(st.st_size);
    record->address = address;
    record->fd = fd;
    *shm = record;
    return 0;
}

long sysshmem_open(t_sysshmem **shm, const char *name, long flags)
{
    return sysshmem_alloc(shm, name, 0, flags);
}

long sysshmem_close(t_sysshmem *shm)
{
    if (!shm)
        return -1;
    // The descriptor is closed and the record freed even when unmapping fails. The name is not
    // unlinked, so others can still open the segment.
    long rc = munmap(shm->address, static_cast<size_t>(shm->size)) == 0 ? 0 : -1;
    if (close(static_cast<int>(shm->fd)) != 0)
        rc = -1;
    sysmem_freeptr(shm);
    return rc;
}

uint64_t sysshmem_getsize(t_sysshmem *shm)
{
    return shm ? shm->size : 0;
}

void *sysshmem_getptr(t_sysshmem *shm)
{
    return shm ? shm->address : nullptr;
}

} // extern "C"
