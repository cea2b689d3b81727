/*
 * The small-block pool: each thread's cache holds, per size class, the
 * slab it is draining and a list of its other slabs with free blocks.
 *
 * A slab records its free blocks in a bitmap beside the arena, so taking a
 * block never reads the block: its first touch is the caller's write.  A
 * class hands out the lowest free block of its slab, and a slab is drained
 * before the next is begun, so blocks made together lie together however
 * the blocks before them were freed, and a tree read after many frees is
 * as compact as the first.  A block's own words are never used by the
 * pool, so a block released twice is still recognised by its cleared tag.
 *
 * Taking a block, and giving one back on the thread that owns its slab,
 * change only the owner's words: no atomic operation.  A block given back
 * on another thread sets its slab's shared bit and, once per slab until
 * the owner looks, puts the slab on the owner's list of slabs to take over.
 * A thread's cache outlives the thread: the next thread to start takes it
 * over with its slabs, and until then the sweep takes over what other
 * threads gave back to it.
 */
#include "memory_pool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "memory_pool_slabs.h"
#include "memory_pool_inline.h"

namespace vyl::memory_pool {

namespace {

constexpr int64_t kSweepEveryMs = 1000;
constexpr uint32_t kIdleSweeps = 10; // about ten seconds spare before the pages go back

std::atomic<int64_t> g_next_sweep{0};

// The caches of threads that ended, waiting for a thread to take them over.
struct IdleCaches {
    std::mutex lock;
    ThreadCache *first = nullptr;
};

IdleCaches &idle_caches()
{
    // Never destroyed: threads still release blocks during process exit.
    static IdleCaches *const idle = new IdleCaches;
    return *idle;
}

thread_local bool t_ended = false;

} // namespace

// Trivially destructible, so a release from a late destructor on an ending
// thread still finds it cleared and takes the other threads' way.
__thread ThreadCache *t_cache VYL_POOL_TLS = nullptr;

namespace {

void list_with_free(LocalClass &local, Slab *slab)
{
    slab->in_list = true;
    slab->prev = nullptr;
    slab->next = local.with_free;
    if (local.with_free)
        local.with_free->prev = slab;
    local.with_free = slab;
}

void unlist(LocalClass &local, Slab *slab)
{
    slab->in_list = false;
    if (slab->prev)
        slab->prev->next = slab->next;
    else
        local.with_free = slab->next;
    if (slab->next)
        slab->next->prev = slab->prev;
}

// A slab none of whose blocks is in use goes to the spare slabs, unless a
// thread that gave a block back has not finished announcing it: then it
// stays with its owner, to be looked at again.
bool may_release(const Slab &slab)
{
    return slab.used == 0 && slab.shared->releasing.load() == 0 && !slab.shared->announced.load();
}

} // namespace

// Out of line: the common release never comes here.
__attribute__((noinline)) void settle(LocalClass &local, Slab *slab, size_t word)
{
    if (slab == local.current) {
        if (word < local.word)
            local.word = word;
        return;
    }
    if (may_release(*slab)) {
        if (slab->in_list)
            unlist(local, slab);
        release_slab(slab);
    } else if (!slab->in_list && slab->used < slab->blocks) {
        list_with_free(local, slab);
    }
}

namespace {

// The owner takes over the blocks other threads gave back to a slab.
void take_over(ThreadCache &cache, Slab *slab)
{
    size_t lowest = kBitWords;
    for (size_t w = 0; w < kBitWords; ++w) {
        if (!slab->shared->bits[w].load(std::memory_order_relaxed))
            continue;
        const uint64_t bits = slab->shared->bits[w].exchange(0);
        slab->free_bits[w] |= bits;
        slab->used -= static_cast<uint32_t>(__builtin_popcountll(bits));
        if (w < lowest)
            lowest = w;
    }
    const size_t cls = slab->class_plus_one.load(std::memory_order_relaxed) - 1;
    settle(cache.classes[cls], slab, lowest);
}

void take_over_announced(ThreadCache &cache)
{
    if (!cache.announced.load(std::memory_order_relaxed))
        return;
    for (Slab *slab = cache.announced.exchange(nullptr); slab;) {
        Slab *next = slab->shared->announced_next.load(std::memory_order_relaxed);
        slab->shared->announced.store(false);
        take_over(cache, slab);
        slab = next;
    }
}

void announce(ThreadCache *owner, Slab *slab)
{
    Slab *head = owner->announced.load(std::memory_order_relaxed);
    do
        slab->shared->announced_next.store(head, std::memory_order_relaxed);
    while (!owner->announced.compare_exchange_weak(head, slab, std::memory_order_release, std::memory_order_relaxed));
}

} // namespace

// Out of line, so that the common release saves no registers.
__attribute__((noinline)) void give_back_elsewhere(Slab *slab, uint32_t index)
{
    ThreadCache *owner = slab->owner.load(std::memory_order_acquire);
    if (!owner)
        return; // a slab no thread has: nothing of it is in use
    slab->shared->releasing.fetch_add(1);
    slab->shared->bits[index / 64].fetch_or(uint64_t(1) << (index % 64));
    if (!slab->shared->announced.exchange(true))
        announce(owner, slab);
    slab->shared->releasing.fetch_sub(1);
}

namespace {

// The idle caches' slabs get the blocks other threads gave back, so that
// wholly free ones become spare.
void take_over_for_idle_caches()
{
    IdleCaches &idle = idle_caches();
    std::lock_guard<std::mutex> hold(idle.lock);
    for (ThreadCache *cache = idle.first; cache; cache = cache->next_idle)
        take_over_announced(*cache);
}

struct CacheOwner {
    ~CacheOwner()
    {
        ThreadCache *cache = t_cache;
        t_cache = nullptr;
        t_ended = true;
        if (!cache)
            return;
        IdleCaches &idle = idle_caches();
        std::lock_guard<std::mutex> hold(idle.lock);
        cache->next_idle = idle.first;
        idle.first = cache;
    }
};

ThreadCache *adopt_idle_cache()
{
    IdleCaches &idle = idle_caches();
    std::lock_guard<std::mutex> hold(idle.lock);
    ThreadCache *cache = idle.first;
    if (cache)
        idle.first = cache->next_idle;
    return cache;
}

ThreadCache *cache()
{
    if (t_cache || t_ended)
        return t_cache;
    static thread_local CacheOwner owner;
    (void)owner;
    t_cache = adopt_idle_cache();
    if (!t_cache)
        t_cache = static_cast<ThreadCache *>(std::calloc(1, sizeof(ThreadCache)));
    return t_cache;
}

int64_t now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// At most once a second, when a thread begins a slab (never under a lock
// of the pool: the sweep takes them).
void sweep_now_and_then()
{
    const int64_t now = now_ms();
    int64_t due = g_next_sweep.load(std::memory_order_relaxed);
    if (now < due || !g_next_sweep.compare_exchange_strong(due, now + kSweepEveryMs))
        return;
    g_sweeps.fetch_add(1, std::memory_order_relaxed);
    return_idle_slabs(kIdleSweeps);
}

// The lowest free block of the current slab from the cursor on, or null.
void *take_from_current(LocalClass &local, size_t cls)
{
    Slab *slab = local.current;
    for (; local.word < kBitWords; ++local.word)
        if (uint64_t &bits = slab->free_bits[local.word])
            return take_lowest(local, slab, bits, cls);
    return nullptr;
}

// The next slab to drain: one of the owner's with free blocks, else a
// spare or fresh one.
bool next_slab(ThreadCache &cache, LocalClass &local, size_t cls)
{
    // The drained slab is full; it is listed again when a block comes back.
    local.current = nullptr;
    local.word = 0;
    if (Slab *slab = local.with_free) {
        unlist(local, slab);
        local.current = slab;
        return true;
    }
    sweep_now_and_then();
    local.current = acquire_slab(cls, &cache);
    return local.current != nullptr;
}

} // namespace

// Kept out of line, so that the common take saves no registers.
__attribute__((noinline)) void *take_slow(size_t cls)
{
    ThreadCache *c = cache();
    if (!c)
        return nullptr; // a thread that is ending: the caller allocates plainly
    take_over_announced(*c);
    LocalClass &local = c->classes[cls];
    for (;;) {
        if (local.current)
            if (void *block = take_from_current(local, cls))
                return block;
        if (!next_slab(*c, local, cls))
            return nullptr;
    }
}

void *take_run(size_t cls, uint64_t *more)
{
    void *first = take(cls);
    *more = 0;
    if (!first)
        return first;
    // take leaves the block's slab current, its word the cursor's, and no
    // free block below it in that word: the word's free bits all lie above.
    LocalClass &local = t_cache->classes[cls];
    Slab *slab = local.current;
    const uint32_t bit = block_index(*slab, first, cls) % 64;
    uint64_t &bits = slab->free_bits[local.word];
    *more = bits >> bit;
    slab->used += static_cast<uint32_t>(__builtin_popcountll(bits));
    bits = 0;
    return first;
}

size_t return_idle_slabs(uint32_t idle_sweeps)
{
    take_over_for_idle_caches();
    return return_spare_slabs(idle_sweeps);
}

size_t class_at(const void *block)
{
    const Slab *slab = slab_at(block);
    const size_t stored = slab ? slab->class_plus_one.load(std::memory_order_acquire) : 0;
    return stored ? stored - 1 : kClasses;
}

} // namespace vyl::memory_pool
