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
 *
 * A slab's live count covers the blocks handed out and those waiting in
 * threads' own stacks, and a thread's uncarved rest of a slab: taking a
 * block from the own stack or the carving region, and giving one back to
 * the own stack, change no shared count.  Counts change when blocks move
 * between a thread and the shared stacks, one atomic addition per run of
 * blocks from the same slab.
 */
#include "memory_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <thread>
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

// Every arena starts on a multiple of its own size, so the arena of any
// address is one shift away; the map from arena number to the arena's
// slab records is reserved once and filled as arenas appear.  A block's
// class is found from its address alone, and its header keeps the plain
// size and tag of every other block.
constexpr unsigned kArenaShift = 26;
static_assert(size_t(1) << kArenaShift == kArenaBytes, "arenas are 64 MB");
constexpr size_t kSlabsPerArena = kArenaBytes / kSlabBytes;
constexpr size_t kArenaNumbers = size_t(1) << (48 - kArenaShift);

// A slab's live word counts the blocks handed out and not yet given back.
// A slab whose count stayed at zero for a while has its pages returned to
// the system (the addresses stay mapped and read as zeros afterwards); the
// two high bits mark a return under way and a slab whose pages are gone.
constexpr uint32_t kReturning = 1u << 31;
constexpr uint32_t kReturned = 1u << 30;
constexpr uint32_t kCountMask = kReturned - 1;
constexpr int64_t kSweepEveryMs = 1000;
constexpr uint32_t kIdleSweeps = 10; // about ten seconds idle before a return

// One cache line per slab: threads freeing into neighbouring slabs do not
// contend for one line.
struct alignas(64) SlabState {
    std::atomic<uint32_t> live;
    std::atomic<uint32_t> idle_since; // the sweep count when the count last fell to zero
};

struct Arena {
    char *base;
    std::atomic<uint8_t> slab_class[kSlabsPerArena]; // class + 1; 0 while unused
    SlabState slabs[kSlabsPerArena];
};

std::atomic<std::atomic<Arena *> *> g_arena_map{nullptr};
std::atomic<size_t> g_arena_count{0};
std::atomic<Arena *> g_arenas[kArenaNumbers / 1024]; // in order of making, for the sweep
std::atomic<int64_t> g_next_sweep{0};
std::atomic<uint32_t> g_sweeps{0}; // the clock of idleness: a read costs no system call

int64_t now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<Arena *> *arena_map()
{
    std::atomic<Arena *> *map = g_arena_map.load(std::memory_order_acquire);
    if (map)
        return map;
    // Reserved, not committed: only the pages of arenas in use are touched.
    void *mapped = mmap(nullptr, kArenaNumbers * sizeof(*map), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    map = static_cast<std::atomic<Arena *> *>(mapped);
    g_arena_map.store(map, std::memory_order_release);
    return map;
}

char *map_aligned_arena()
{
    const size_t reserved = 2 * kArenaBytes;
    void *mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kArenaBytes - 1) & ~(uintptr_t(kArenaBytes) - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const size_t tail = start + reserved - (aligned + kArenaBytes))
        munmap(reinterpret_cast<void *>(aligned + kArenaBytes), tail);
    return reinterpret_cast<char *>(aligned);
}

// A region of address space on huge-page boundaries.  It is not marked for
// huge pages: with the system's usual "madvise" setting every first touch
// of such a region would fault in (and clear, and often first compact
// memory for) a whole 2 MB page, which made a program's first large read
// pay mostly in system time; the system may still back the region with
// huge pages when its setting is "always".  Called under the arena lock.
char *new_arena()
{
    std::atomic<Arena *> *map = arena_map();
    const size_t number = g_arena_count.load(std::memory_order_relaxed);
    if (!map || number == sizeof(g_arenas) / sizeof(g_arenas[0]))
        return nullptr;
    auto *arena = static_cast<Arena *>(std::calloc(1, sizeof(Arena)));
    char *base = arena ? map_aligned_arena() : nullptr;
    if (!base) {
        std::free(arena);
        return nullptr;
    }
    arena->base = base;
    map[reinterpret_cast<uintptr_t>(base) >> kArenaShift].store(arena, std::memory_order_release);
    g_arenas[number].store(arena, std::memory_order_release);
    g_arena_count.store(number + 1, std::memory_order_release);
    return base;
}

Arena *arena_of(uintptr_t address)
{
    std::atomic<Arena *> *map = g_arena_map.load(std::memory_order_acquire);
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


// The slab's return is waited out before the caller writes to the block;
// a returned slab counts as in use again.
void wait_for_return(std::atomic<uint32_t> &live)
{
    while (live.load(std::memory_order_acquire) & kReturning)
        std::this_thread::yield();
    live.fetch_and(~kReturned, std::memory_order_acq_rel);
}

// Adds blocks to the slab's live count (or takes them off, negative n).  A
// count that rises waits out a return of the slab before the caller may
// write to its blocks; one that falls to zero starts the slab's idle time.
void add_live(SlabState &slab, int64_t n)
{
    if (n > 0) {
        if (slab.live.fetch_add(static_cast<uint32_t>(n), std::memory_order_acq_rel) & (kReturning | kReturned))
            wait_for_return(slab.live);
    } else if (n < 0) {
        const auto taken = static_cast<uint32_t>(-n);
        if ((slab.live.fetch_sub(taken, std::memory_order_acq_rel) & kCountMask) == taken)
            slab.idle_since.store(g_sweeps.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
}

SlabState &slab_of(const void *block)
{
    const auto address = reinterpret_cast<uintptr_t>(block);
    return arena_of(address)->slabs[slab_index(address)];
}

// Counts blocks entering (+1) or leaving (-1) the threads' side, one
// addition per run of blocks from one slab.
void count_blocks(void *const *blocks, size_t n, int sign)
{
    for (size_t i = 0; i < n;) {
        SlabState &slab = slab_of(blocks[i]);
        size_t run = 1;
        while (i + run < n && &slab_of(blocks[i + run]) == &slab)
            ++run;
        add_live(slab, sign * static_cast<int64_t>(run));
        i += run;
    }
}

// Counts a block as handed out: before its first write, so a return of
// its slab never runs under the caller's feet.
void *counted(void *block)
{
    if (block)
        add_live(slab_of(block), 1);
    return block;
}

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

// Blocks leaving a thread for the shared stack.
void hand_to_shared(size_t cls, void *const *blocks, size_t n)
{
    count_blocks(blocks, n, -1);
    put_shared(cls, blocks, n);
}

// The blocks of a carving region not yet carved.
size_t uncarved(const LocalClass &local, size_t cls)
{
    return static_cast<size_t>(local.carve_end - local.carve) / class_bytes(cls);
}

struct CacheOwner {
    ~CacheOwner()
    {
        ThreadCache *cache = t_cache;
        t_cache = nullptr;
        t_ended = true;
        if (!cache)
            return;
        for (size_t cls = 0; cls < kClasses; ++cls) {
            LocalClass &local = cache->classes[cls];
            hand_to_shared(cls, local.blocks, local.count);
            // The uncarved rest of the region is dropped with the cache.
            if (const size_t rest = uncarved(local, cls))
                add_live(slab_of(local.carve), -static_cast<int64_t>(rest));
        }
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

// The return itself: only from a count of exactly zero, so no block of the
// slab is in use and none can be handed out until it is done.
size_t return_slab(Arena *arena, size_t slab)
{
    uint32_t idle = 0;
    std::atomic<uint32_t> &live = arena->slabs[slab].live;
    if (!live.compare_exchange_strong(idle, kReturning, std::memory_order_acq_rel))
        return 0;
    madvise(arena->base + slab * kSlabBytes, kSlabBytes, MADV_DONTNEED);
    live.fetch_add(kReturned - kReturning, std::memory_order_acq_rel);
    return kSlabBytes;
}

// A fresh slab to carve; its blocks count as live from the start.
bool new_slab(LocalClass &local, size_t cls)
{
    char *slab = slab_from_arena(cls);
    if (!slab)
        return false;
    local.carve = slab;
    local.carve_end = slab + kSlabBytes - kSlabBytes % class_bytes(cls);
    add_live(slab_of(slab), static_cast<int64_t>(uncarved(local, cls)));
    return true;
}

// Takes a block for a thread without a cache: counted on its own.
void *take_uncached(size_t cls)
{
    void *one = nullptr;
    return get_shared(cls, &one, 1) ? counted(one) : nullptr;
}

void *take_slow(size_t cls)
{
    ThreadCache *c = cache();
    if (!c)
        return take_uncached(cls);
    LocalClass &local = c->classes[cls];
    local.count = get_shared(cls, local.blocks, kTransfer);
    count_blocks(local.blocks, local.count, +1);
    if (local.count)
        return local.blocks[--local.count];
    if (local.carve == local.carve_end && !new_slab(local, cls))
        return nullptr;
    char *block = local.carve;
    local.carve += class_bytes(cls);
    return block;
}

// At most once a second, from the pool's slow paths.
void sweep_now_and_then()
{
    const int64_t now = now_ms();
    int64_t due = g_next_sweep.load(std::memory_order_relaxed);
    if (now < due || !g_next_sweep.compare_exchange_strong(due, now + kSweepEveryMs))
        return;
    g_sweeps.fetch_add(1, std::memory_order_relaxed);
    return_idle_slabs(kIdleSweeps);
}

} // namespace

size_t return_idle_slabs(uint32_t idle_sweeps)
{
    const uint32_t now = g_sweeps.load(std::memory_order_relaxed);
    size_t returned = 0;
    const size_t count = g_arena_count.load(std::memory_order_acquire);
    for (size_t i = 0; i < count; ++i) {
        Arena *arena = g_arenas[i].load(std::memory_order_acquire);
        for (size_t slab = 0; slab < kSlabsPerArena; ++slab)
            if (arena->slab_class[slab].load(std::memory_order_relaxed) &&
                arena->slabs[slab].live.load(std::memory_order_relaxed) == 0 &&
                now - arena->slabs[slab].idle_since.load(std::memory_order_relaxed) >= idle_sweeps)
                returned += return_slab(arena, slab);
    }
    return returned;
}

size_t class_at(const void *block)
{
    const auto address = reinterpret_cast<uintptr_t>(block);
    Arena *arena = arena_of(address);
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
    sweep_now_and_then();
    return take_slow(cls);
}

bool give_back(void *block)
{
    const auto address = reinterpret_cast<uintptr_t>(block);
    Arena *arena = arena_of(address);
    const size_t index = slab_index(address);
    const size_t stored = arena ? arena->slab_class[index].load(std::memory_order_acquire) : 0;
    if (!stored)
        return false;
    const size_t cls = stored - 1;
    ThreadCache *c = cache();
    if (!c) {
        hand_to_shared(cls, &block, 1);
        return true;
    }
    LocalClass &local = c->classes[cls];
    if (local.count == kLocalCapacity) {
        // The oldest half goes; the recently freed blocks stay, still warm.
        hand_to_shared(cls, local.blocks, kTransfer);
        std::memmove(local.blocks, local.blocks + kTransfer, (local.count - kTransfer) * sizeof(void *));
        local.count -= kTransfer;
        sweep_now_and_then();
    }
    local.blocks[local.count++] = block;
    return true;
}

} // namespace vyl::memory_pool
