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
 * so a block released twice is still recognised by its cleared tag.  The
 * size class of a block is read from the slab map of its arena.
 */
#include "memory_pool.h"

#include <algorithm>
#include <atomic>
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

// Every arena starts on a multiple of its own size, so the arena of any
// address is one shift away; the map from arena number to the size classes
// of its slabs is reserved once and filled as arenas appear.  A block's
// class is found from its address alone, and its header keeps the plain
// size and tag of every other block.
constexpr unsigned kArenaShift = 26;
static_assert(size_t(1) << kArenaShift == kArenaBytes, "arenas are 64 MB");
constexpr size_t kSlabsPerArena = kArenaBytes / kSlabBytes;
constexpr size_t kArenaNumbers = size_t(1) << (48 - kArenaShift);

struct ArenaClasses {
    std::atomic<uint8_t> slab_class[kSlabsPerArena]; // class + 1; 0 while unused
};

std::atomic<std::atomic<ArenaClasses *> *> g_arena_map{nullptr};

std::atomic<ArenaClasses *> *arena_map()
{
    std::atomic<ArenaClasses *> *map = g_arena_map.load(std::memory_order_acquire);
    if (map)
        return map;
    // Reserved, not committed: only the pages of arenas in use are touched.
    void *mapped = mmap(nullptr, kArenaNumbers * sizeof(*map), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    map = static_cast<std::atomic<ArenaClasses *> *>(mapped);
    g_arena_map.store(map, std::memory_order_release);
    return map;
}

// A region of address space on huge-page boundaries, which the system may
// back with huge pages: the pool's blocks are spread over large trees,
// and walking those costs far fewer address-translation misses that way.
// Called under the arena lock.
char *new_arena()
{
    std::atomic<ArenaClasses *> *map = arena_map();
    auto *classes = static_cast<ArenaClasses *>(std::calloc(1, sizeof(ArenaClasses)));
    const size_t reserved = 2 * kArenaBytes;
    void *mapped = map && classes ? mmap(nullptr, reserved, PROT_READ | PROT_WRITE,
                                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                                  : MAP_FAILED;
    if (mapped == MAP_FAILED) {
        std::free(classes);
        return nullptr;
    }
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kArenaBytes - 1) & ~(uintptr_t(kArenaBytes) - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const size_t tail = start + reserved - (aligned + kArenaBytes))
        munmap(reinterpret_cast<void *>(aligned + kArenaBytes), tail);
    madvise(reinterpret_cast<void *>(aligned), kArenaBytes, MADV_HUGEPAGE);
    map[aligned >> kArenaShift].store(classes, std::memory_order_release);
    return reinterpret_cast<char *>(aligned);
}

ArenaClasses *arena_of(uintptr_t address)
{
    std::atomic<ArenaClasses *> *map = g_arena_map.load(std::memory_order_acquire);
    const uintptr_t number = address >> kArenaShift;
    return map && number < kArenaNumbers ? map[number].load(std::memory_order_acquire) : nullptr;
}

size_t slab_index(uintptr_t address)
{
    return (address & (kArenaBytes - 1)) / kSlabBytes;
}

// Slabs are cut from shared arenas; without an arena the pool serves
// nothing and blocks are plain allocations.
char *slab_from_arena(size_t cls)
{
    static std::mutex lock;
    static char *next = nullptr;
    static char *end = nullptr;
    std::lock_guard<std::mutex> hold(lock);
    if (next == end) {
        next = new_arena();
        end = next ? next + kArenaBytes : nullptr;
        if (!next)
            return nullptr;
    }
    char *slab = next;
    next += kSlabBytes;
    const auto address = reinterpret_cast<uintptr_t>(slab);
    arena_of(address)->slab_class[slab_index(address)].store(static_cast<uint8_t>(cls + 1), std::memory_order_release);
    return slab;
}

bool new_slab(LocalClass &local, size_t cls)
{
    char *slab = slab_from_arena(cls);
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
        return get_shared(cls, &one, 1) ? one : nullptr;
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

size_t class_at(const void *block)
{
    const auto address = reinterpret_cast<uintptr_t>(block);
    ArenaClasses *arena = arena_of(address);
    const size_t stored = arena ? arena->slab_class[slab_index(address)].load(std::memory_order_acquire) : 0;
    return stored ? stored - 1 : kClasses;
}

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
