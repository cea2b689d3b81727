/*
 * The small-block pool: per thread and size class a stack of free block
 * addresses and a carving region, backed by one shared stack per class
 * under its own lock.
 *
 * The stacks hold addresses rather than links inside the blocks, so taking
 * a block never reads the block: its first touch is the caller's write,
 * and the blocks a few places down the stack are fetched ahead.  That
 * keeps allocation cheap when the free blocks are cold, as they are after
 * a large tree was freed.  A block's own words are never used by the pool,
 * so a block released twice is still recognised by its cleared tag.
 */
#include "memory_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <sys/mman.h>

namespace vyl::memory_pool {
namespace {

constexpr size_t kSlabBytes = 64 * 1024;
constexpr size_t kHugePage = 2 * 1024 * 1024;
constexpr size_t kArenaBytes = 32 * kHugePage;
constexpr size_t kLocalCapacity = 1024; // addresses a thread keeps per class
constexpr size_t kTransfer = kLocalCapacity / 2;
constexpr size_t kFetchAhead = 4;

struct SharedClass {
    std::mutex lock;
    std::vector<void *> blocks;
};

SharedClass *shared_classes()
{
    // Never destroyed: threads still release blocks during process exit.
    static SharedClass *const classes = new SharedClass[kClasses];
    return classes;
}

struct LocalClass {
    void *blocks[kLocalCapacity];
    size_t count;
    char *carve;
    char *carve_end;
};

struct ThreadCache {
    LocalClass classes[kClasses];
};

// The thread's cache is made at its first use and handed back when the
// thread ends.  The pointer is trivially destructible, so a release from a
// late destructor on an ending thread still finds it cleared and goes to
// the shared stacks.
thread_local ThreadCache *t_cache = nullptr;
thread_local bool t_ended = false;

void put_shared(size_t cls, void *const *blocks, size_t n)
{
    SharedClass &s = shared_classes()[cls];
    std::lock_guard<std::mutex> hold(s.lock);
    s.blocks.insert(s.blocks.end(), blocks, blocks + n);
}

size_t get_shared(size_t cls, void **out, size_t most)
{
    SharedClass &s = shared_classes()[cls];
    std::lock_guard<std::mutex> hold(s.lock);
    const size_t n = std::min(most, s.blocks.size());
    const size_t from = s.blocks.size() - n;
    std::copy(s.blocks.begin() + static_cast<ptrdiff_t>(from), s.blocks.end(), out);
    s.blocks.resize(from);
    return n;
}

struct CacheOwner {
    ~CacheOwner()
    {
        ThreadCache *cache = t_cache;
        t_cache = nullptr;
        t_ended = true;
        if (!cache)
            return;
        for (size_t cls = 0; cls < kClasses; ++cls)
            put_shared(cls, cache->classes[cls].blocks, cache->classes[cls].count);
        // Uncarved rest of the regions is dropped with the cache.
        std::free(cache);
    }
};

ThreadCache *cache()
{
    if (t_cache || t_ended)
        return t_cache;
    static thread_local CacheOwner owner;
    (void)owner;
    t_cache = static_cast<ThreadCache *>(std::calloc(1, sizeof(ThreadCache)));
    return t_cache;
}

// A region of address space on huge-page boundaries, which the system may
// back with huge pages: the pool's blocks are spread over large trees,
// and walking those costs far fewer address-translation misses that way.
char *new_arena()
{
    const size_t reserved = kArenaBytes + kHugePage;
    void *mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const size_t tail = start + reserved - (aligned + kArenaBytes))
        munmap(reinterpret_cast<void *>(aligned + kArenaBytes), tail);
    madvise(reinterpret_cast<void *>(aligned), kArenaBytes, MADV_HUGEPAGE);
    return reinterpret_cast<char *>(aligned);
}

// Slabs are cut from shared arenas; plain allocation serves when no arena
// can be mapped.
char *slab_from_arena()
{
    static std::mutex lock;
    static char *next = nullptr;
    static char *end = nullptr;
    std::lock_guard<std::mutex> hold(lock);
    if (next == end) {
        next = new_arena();
        end = next ? next + kArenaBytes : nullptr;
        if (!next)
            return static_cast<char *>(std::malloc(kSlabBytes));
    }
    char *slab = next;
    next += kSlabBytes;
    return slab;
}

bool new_slab(LocalClass &local, size_t cls)
{
    char *slab = slab_from_arena();
    if (!slab)
        return false;
    local.carve = slab;
    local.carve_end = slab + kSlabBytes - kSlabBytes % class_bytes(cls);
    return true;
}

void *take_slow(size_t cls)
{
    ThreadCache *c = cache();
    if (!c) {
        void *one = nullptr;
        return get_shared(cls, &one, 1) ? one : std::malloc(class_bytes(cls));
    }
    LocalClass &local = c->classes[cls];
    local.count = get_shared(cls, local.blocks, kTransfer);
    if (local.count)
        return local.blocks[--local.count];
    if (local.carve == local.carve_end && !new_slab(local, cls))
        return nullptr;
    char *block = local.carve;
    local.carve += class_bytes(cls);
    return block;
}

} // namespace

void *take(size_t cls)
{
    if (ThreadCache *c = t_cache) {
        LocalClass &local = c->classes[cls];
        if (local.count) {
            void *block = local.blocks[--local.count];
            if (local.count >= kFetchAhead)
                __builtin_prefetch(local.blocks[local.count - kFetchAhead], 1);
            return block;
        }
        if (local.carve != local.carve_end) {
            char *block = local.carve;
            local.carve += class_bytes(cls);
            return block;
        }
    }
    return take_slow(cls);
}

void give(void *block, size_t cls)
{
    ThreadCache *c = cache();
    if (!c) {
        put_shared(cls, &block, 1);
        return;
    }
    LocalClass &local = c->classes[cls];
    if (local.count == kLocalCapacity) {
        // The oldest half goes; the recently freed blocks stay, still warm.
        put_shared(cls, local.blocks, kTransfer);
        std::memmove(local.blocks, local.blocks + kTransfer, (local.count - kTransfer) * sizeof(void *));
        local.count -= kTransfer;
    }
    local.blocks[local.count++] = block;
}

} // namespace vyl::memory_pool
