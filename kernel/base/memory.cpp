/*
 * Plain memory blocks and relocatable handles.  A block carries a two-word
 * header in front of the caller's pointer (its size and a tag), so a
 * pointer that did not come from here is recognised and refused instead of
 * being released.  Records the libraries make by the ten thousand (list
 * elements, extension records) are bare blocks instead: no header, the
 * caller knows what it frees.  Every block is tagged 'LARG', which plug-ins read; small
 * blocks come from the pool (memory_pool.h), which knows them by their
 * address, a run of neighbours at a time that the thread hands out one by
 * one, and the rest are ordinary allocations.  Handles rest on ordinary allocation: a small
 * record whose first word is the master pointer.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"

#include "memory_pool.h"

short g_vyl_memislow = 0;
short g_vyl_debug = 0;

namespace {

namespace pool = vyl::memory_pool;

constexpr uint64_t kBlockTag = 0x4C415247; // 'LARG'
constexpr t_kernel_err kMemFull = KERNEL_ERR_OUT_OF_MEM;

struct BlockHeader {
    uint64_t size;
    uint64_t tag;
};
static_assert(sizeof(BlockHeader) == 16, "the header keeps the allocator's 16-byte alignment");

BlockHeader *header_of(void *ptr)
{
    return static_cast<BlockHeader *>(ptr) - 1;
}

char *contents_of(BlockHeader *h)
{
    return reinterpret_cast<char *>(h + 1);
}

// A handle: the master pointer first, so the handle is the record's address.
struct HandleRecord {
    char *contents;
    t_ptr_int size;
    bool locked;
};

thread_local t_kernel_err last_handle_error = 0;

// Allocations of this thread still to fail (sysmem_fail_next_allocations).
thread_local long failures_to_come = 0;
// Where this thread counts the blocks it takes (sysmem_count_allocations);
// null when it does not count.
thread_local long *blocks_counted = nullptr;

void count_block()
{
    if (blocks_counted)
        ++*blocks_counted;
}

bool fail_on_purpose()
{
    if (failures_to_come <= 0)
        return false;
    --failures_to_come;
    return true;
}

HandleRecord *record_of(t_handle h)
{
    return reinterpret_cast<HandleRecord *>(h);
}

bool set_contents_size(HandleRecord *r, t_ptr_int size)
{
    if (size < 0)
        return false;
    if (size == 0) {
        std::free(r->contents);
        r->contents = nullptr;
        r->size = 0;
        return true;
    }
    char *grown = static_cast<char *>(std::realloc(r->contents, static_cast<size_t>(size)));
    if (!grown)
        return false;
    r->contents = grown;
    r->size = size;
    return true;
}

// Grows the handle by count bytes; the new bytes are left for the caller.
t_kernel_err grow_handle(t_handle h, t_ptr_int count)
{
    return sysmem_resizehandle(h, sysmem_handlesize(h) + count);
}

// Opens a gap of count bytes at offset `at` and copies the bytes into it,
// with the handle locked while it copies.
t_kernel_err insert_into_handle(t_handle h, t_ptr_int at, const void *p, t_ptr_int count)
{
    if (!p || !h || count <= 0)
        return KERNEL_ERR_GENERIC;
    t_ptr_int old = sysmem_handlesize(h);
    if (t_kernel_err err = grow_handle(h, count))
        return err;
    sysmem_lockhandle(h, 1);
    std::memmove(*h + at + count, *h + at, static_cast<size_t>(old - at));
    std::memcpy(*h + at, p, static_cast<size_t>(count));
    sysmem_lockhandle(h, 0);
    return 0;
}

bool is_ours(const BlockHeader *h)
{
    return h->tag == kBlockTag;
}

void release_block(BlockHeader *h)
{
    h->tag = 0;
    if (!pool::give_back(h))
        std::free(h);
}

// A pooled block keeps its place while the new size fits its class;
// otherwise the contents move to a new block.
char *resize_pooled(BlockHeader *old, size_t cls, t_ptr_size newsize)
{
    if (newsize <= SIZE_MAX - sizeof(BlockHeader) && pool::class_of(newsize + sizeof(BlockHeader)) == cls) {
        old->size = newsize;
        return contents_of(old);
    }
    char *moved = sysmem_newptr(newsize);
    if (!moved)
        return nullptr;
    std::memcpy(moved, contents_of(old), std::min<t_ptr_size>(old->size, newsize));
    release_block(old);
    return moved;
}

// The free blocks of one word of a slab's bitmap, taken from the pool at
// once and handed out lowest first, as the pool would hand them out one by
// one: a block then costs a bit's step.  Blocks freed between kept ones
// leave the word's free blocks apart, so the run follows the bitmap rather
// than the blocks right after the first.  Shared by headed blocks and bare
// records, whose classes are the same.
struct Run {
    char *first;   // the block of bit 0
    uint64_t left; // a bit for each block still to hand out
};
// Trivially destructible and in the program's own thread block, as the
// pool's cache is, so reading it takes no call; RunsOwner gives the runs
// back when the thread ends.
__thread Run t_runs[pool::kClasses] VYL_POOL_TLS;
thread_local bool t_runs_ended = false;

inline void *take_from_run(size_t cls)
{
    Run &run = t_runs[cls];
    if (!run.left)
        return nullptr;
    const auto bit = static_cast<size_t>(__builtin_ctzll(run.left));
    run.left &= run.left - 1;
    return run.first + bit * pool::class_bytes(cls);
}

void give_back_runs()
{
    for (size_t cls = 0; cls < pool::kClasses; ++cls)
        while (void *block = take_from_run(cls))
            pool::give_back(block);
}

struct RunsOwner {
    ~RunsOwner()
    {
        give_back_runs();
        t_runs_ended = true;
    }
};

// A block of the class from the thread's run, or from a new run when the
// run is spent; null when the pool cannot serve the class.
void *take_pooled(size_t cls)
{
    if (void *block = take_from_run(cls))
        return block;
    if (t_runs_ended)
        return pool::take(cls); // an ending thread keeps no run
    static thread_local RunsOwner owner;
    (void)owner;
    uint64_t more = 0;
    auto *first = static_cast<char *>(pool::take_run(cls, &more));
    if (more)
        t_runs[cls] = {first, more};
    return first;
}

// A block of the thread's run; null when it has none (or when a test
// counts or fails allocations: those go the long way).
inline void *take_in_line(t_ptr_size total)
{
    if (total - 1 >= pool::kPoolLargest || failures_to_come != 0 || blocks_counted)
        return nullptr;
    const size_t cls = pool::class_of(total);
    return cls < pool::kClasses ? take_from_run(cls) : nullptr;
}

} // namespace

namespace {

char *with_header(BlockHeader *h, t_ptr_size size)
{
    h->size = size;
    h->tag = kBlockTag;
    return contents_of(h);
}

// Every block but one of the thread's current slab: out of line, so that
// the common allocation saves no registers.
__attribute__((noinline)) char *newptr_elsewhere(t_ptr_size size)
{
    if (size == 0)
        return nullptr;
    BlockHeader *h = nullptr;
    count_block();
    if (!fail_on_purpose() && size <= SIZE_MAX - sizeof(BlockHeader)) {
        const size_t cls = pool::class_of(size + sizeof(BlockHeader));
        if (cls < pool::kClasses)
            h = static_cast<BlockHeader *>(take_pooled(cls));
        if (!h)
            h = static_cast<BlockHeader *>(std::malloc(size + sizeof(BlockHeader)));
    }
    if (!h) {
        cpost("sysmem_newptr: unable to allocate block of size %llu!\n", static_cast<unsigned long long>(size));
        return nullptr;
    }
    return with_header(h, size);
}

} // namespace

char *sysmem_newptr(t_ptr_size size)
{
    // size - 1 wraps for 0, which goes the long way and gets null.
    if (size - 1 < pool::kPoolLargest - sizeof(BlockHeader))
        if (void *block = take_in_line(size + sizeof(BlockHeader)))
            return with_header(static_cast<BlockHeader *>(block), size);
    return newptr_elsewhere(size);
}

char *sysmem_newptrclear(t_ptr_size size)
{
    char *p = sysmem_newptr(size);
    if (p)
        std::memset(p, 0, size);
    return p;
}

void sysmem_fail_next_allocations(long count)
{
    failures_to_come = count > 0 ? count : 0;
}

void sysmem_count_allocations(long *counter)
{
    blocks_counted = counter;
}

void sysmem_expect(t_ptr_size bytes)
{
    pool::expect_blocks(bytes);
}

void sysmem_expect_done(void)
{
    pool::expected_done();
}

t_ptr_size sysmem_returnfree(void)
{
    const size_t returned = pool::return_idle_slabs(0);
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    return static_cast<t_ptr_size>(returned);
}

t_ptr_size sysmem_ptrsize(void *ptr)
{
    return ptr ? header_of(ptr)->size : 0;
}

// On failure the old block stays as it was and NULL is returned, so the
// caller loses no data.
char *sysmem_resizeptr(void *ptr, t_ptr_size newsize)
{
    if (!ptr)
        return sysmem_newptr(newsize);
    if (newsize == 0) {
        sysmem_freeptr(ptr);
        return nullptr;
    }
    BlockHeader *old = header_of(ptr);
    if (!is_ours(old)) {
        cpost("sysmem_freeptr: trying to free bad ptr %p\n", ptr);
        return nullptr;
    }
    const size_t cls = pool::class_at(old);
    if (cls < pool::kClasses)
        return resize_pooled(old, cls, newsize);
    if (newsize > old->size)
        count_block();
    const bool refused = newsize > SIZE_MAX - sizeof(BlockHeader) || (newsize > old->size && fail_on_purpose());
    auto *h = refused ? nullptr : static_cast<BlockHeader *>(std::realloc(old, newsize + sizeof(BlockHeader)));
    if (!h) {
        cpost("sysmem_newptr: unable to allocate block of size %llu!\n", static_cast<unsigned long long>(newsize));
        return nullptr;
    }
    h->size = newsize;
    return contents_of(h);
}

char *sysmem_resizeptrclear(void *ptr, t_ptr_size newsize)
{
    t_ptr_size oldsize = sysmem_ptrsize(ptr);
    char *p = sysmem_resizeptr(ptr, newsize);
    if (p && newsize > oldsize)
        std::memset(p + oldsize, 0, newsize - oldsize);
    return p;
}

void sysmem_freeptr(void *ptr)
{
    if (!ptr)
        return;
    BlockHeader *h = header_of(ptr);
    if (!is_ours(h)) {
        cpost("sysmem_freeptr: trying to free bad ptr %p\n", ptr);
        return;
    }
    release_block(h);
}

namespace {

// Every record but one of the thread's run: out of line, as for
// sysmem_newptr.
__attribute__((noinline)) void *newrecord_elsewhere(t_ptr_size size)
{
    count_block();
    if (size == 0 || fail_on_purpose())
        return nullptr;
    const size_t cls = pool::class_of(size);
    void *block = cls < pool::kClasses ? take_pooled(cls) : nullptr;
    return block ? block : std::malloc(size);
}

} // namespace

void *sysmem_newrecord(t_ptr_size size)
{
    // size - 1 wraps for 0, which goes the long way and gets null.
    if (void *block = take_in_line(size))
        return block;
    return newrecord_elsewhere(size);
}

void *sysmem_newrecordclear(t_ptr_size size)
{
    void *p = sysmem_newrecord(size);
    if (p)
        std::memset(p, 0, size);
    return p;
}

void sysmem_freerecord(void *record)
{
    if (record && !pool::give_back(record))
        std::free(record);
}

void sysmem_copyptr(const void *src, void *dst, t_ptr_size bytes)
{
    if (bytes)
        std::memmove(dst, src, bytes);
}

t_handle sysmem_newhandle(t_ptr_int size)
{
    count_block();
    auto *r = static_cast<HandleRecord *>(std::calloc(1, sizeof(HandleRecord)));
    if (!r || !set_contents_size(r, size)) {
        last_handle_error = kMemFull;
        cpost("sysmem_newhandle: allocsize %lld is not equal to requested size %lld\n", 0LL, static_cast<long long>(size));
        std::free(r);
        return nullptr;
    }
    last_handle_error = 0;
    return reinterpret_cast<t_handle>(r);
}

t_handle sysmem_newhandleclear(t_ptr_int size)
{
    t_handle h = sysmem_newhandle(size);
    if (h) {
        sysmem_lockhandle(h, 1);
        if (size > 0)
            std::memset(*h, 0, static_cast<size_t>(size));
        sysmem_lockhandle(h, 0);
    }
    return h;
}

t_ptr_int sysmem_lockhandle(t_handle handle, int32_t lock)
{
    HandleRecord *r = record_of(handle);
    bool was = r->locked;
    r->locked = lock != 0;
    return was;
}

t_kernel_err sysmem_resizehandle(t_handle handle, t_ptr_int newsize)
{
    HandleRecord *r = record_of(handle);
    if (!set_contents_size(r, newsize)) {
        cpost("sysmem_resizehandle: allocsize %lld is not equal to requested size %lld\n", static_cast<long long>(r->size),
              static_cast<long long>(newsize));
        return last_handle_error = kMemFull;
    }
    return last_handle_error = 0;
}

t_ptr_int sysmem_handlesize(t_handle handle)
{
    return handle ? record_of(handle)->size : 0;
}

void sysmem_freehandle(t_handle handle)
{
    if (!handle)
        return;
    std::free(record_of(handle)->contents);
    std::free(record_of(handle));
}

void sysmem_hlock(t_handle handle)
{
    sysmem_lockhandle(handle, 1);
}

void sysmem_hunlock(t_handle handle)
{
    sysmem_lockhandle(handle, 0);
}

t_kernel_err sysmem_ptrandhand(const void *p, t_handle h, t_ptr_int size)
{
    return insert_into_handle(h, sysmem_handlesize(h), p, size);
}

t_kernel_err sysmem_ptrbeforehand(const void *p, t_handle h, t_ptr_int size)
{
    return insert_into_handle(h, 0, p, size);
}

t_kernel_err sysmem_appendtextptrtohand(const char *text, t_handle h)
{
    if (!text || !h)
        return KERNEL_ERR_GENERIC;
    t_ptr_int old = sysmem_handlesize(h);
    bool ends_with_nul = old > 0 && (*h)[old - 1] == '\0';
    t_ptr_int at = ends_with_nul ? old - 1 : old;
    auto len = static_cast<t_ptr_int>(std::strlen(text));
    if (t_kernel_err err = sysmem_resizehandle(h, at + len + 1))
        return err;
    std::memcpy(*h + at, text, static_cast<size_t>(len) + 1);
    return 0;
}

t_kernel_err sysmem_nullterminatehandle(t_handle h)
{
    if (!h)
        return KERNEL_ERR_GENERIC;
    t_ptr_int size = sysmem_handlesize(h);
    if (size > 0 && (*h)[size - 1] == '\0')
        return 0;
    if (t_kernel_err err = grow_handle(h, 1))
        return err;
    (*h)[size] = '\0';
    return 0;
}
