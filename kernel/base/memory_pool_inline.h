/*
 * The pool's common take and give-back, inline in sysmem_newptr and
 * sysmem_freeptr: a block of the calling thread's own slab, with no call
 * and no lock.  Everything else (a slab drained or settled, a block of
 * another thread's slab) goes out of line to memory_pool.cpp.
 */
#ifndef VYL_KERNEL_MEMORY_POOL_INLINE_H
#define VYL_KERNEL_MEMORY_POOL_INLINE_H

#include "memory_pool_slabs.h"

namespace vyl::memory_pool {

struct LocalClass {
    Slab *current;  // the slab being drained, or null
    size_t word;    // no free bit of the current slab lies below this word
    Slab *with_free; // the owner's other slabs with free blocks
};

struct ThreadCache {
    LocalClass classes[kClasses];
    std::atomic<Slab *> announced; // slabs with blocks given back elsewhere
    ThreadCache *next_idle;
};

// The calling thread's cache; null before its first take and once the
// thread is ending.  The libraries are linked into the program itself, so
// the variable lives in the program's own thread block: reading it takes
// no call, and the inline take and give-back need save no registers.
#define VYL_POOL_TLS __attribute__((tls_model("initial-exec")))
extern __thread ThreadCache *t_cache VYL_POOL_TLS;

// The index of a block from its offset in the slab, without a division:
// offsets are below 64 KB, so the rounded-up 32-bit reciprocal of the
// class's size in granules gives the exact quotient.
struct Reciprocals {
    uint64_t of[kClasses];
};

constexpr Reciprocals make_reciprocals()
{
    Reciprocals r{};
    for (size_t cls = 0; cls < kClasses; ++cls)
        r.of[cls] = ((uint64_t(1) << 32) + cls) / (cls + 1);
    return r;
}

inline constexpr Reciprocals kReciprocals = make_reciprocals();

inline uint32_t block_index(const Slab &slab, const void *block, size_t cls)
{
    const auto granules = static_cast<uint64_t>(static_cast<const char *>(block) - slab.base) / kGranule;
    return static_cast<uint32_t>((granules * kReciprocals.of[cls]) >> 32);
}

// Takes the lowest block of a non-empty word of the current slab.
inline void *take_lowest(LocalClass &local, Slab *slab, uint64_t &bits, size_t cls)
{
    const auto bit = static_cast<size_t>(__builtin_ctzll(bits));
    bits &= bits - 1;
    ++slab->used;
    return slab->base + (local.word * 64 + bit) * class_bytes(cls);
}

// A take when the current slab's cursor word is empty, or no slab is
// current, or the thread has no cache yet.
void *take_slow(size_t cls);

// A block given back to a slab that is not the current one and was full,
// or is now wholly free: the slab is listed, or goes to the spare slabs.
void settle(LocalClass &local, Slab *slab, size_t word);

// A block given back on a thread that does not own its slab.
void give_back_elsewhere(Slab *slab, uint32_t index);

// A block of the class from the calling thread's current slab, or null
// when that has none to give (take then goes the slow way).
inline void *take_current(size_t cls)
{
    if (ThreadCache *c = t_cache) {
        LocalClass &local = c->classes[cls];
        if (Slab *slab = local.current) {
            if (uint64_t &bits = slab->free_bits[local.word])
                return take_lowest(local, slab, bits, cls);
        }
    }
    return nullptr;
}

// A block of the class, or null when the pool cannot serve it (the caller
// then allocates plainly).
inline void *take(size_t cls)
{
    void *block = take_current(cls);
    return block ? block : take_slow(cls);
}

inline void give_back_own(ThreadCache &cache, size_t cls, Slab *slab, uint32_t index)
{
    const size_t word = index / 64;
    slab->free_bits[word] |= uint64_t(1) << (index % 64);
    --slab->used;
    // A listed slab is never the current one (it leaves the list when it
    // becomes current, and settle lists only others), so a listed slab
    // still in use needs nothing more.
    if (slab->in_list && slab->used)
        return;
    settle(cache.classes[cls], slab, word);
}

// Gives a block back to the pool; false when the pool did not make it.
inline bool give_back(void *block)
{
    Slab *slab = slab_at(block);
    const size_t stored = slab ? slab->class_plus_one.load(std::memory_order_acquire) : 0;
    if (!stored)
        return false;
    const size_t cls = stored - 1;
    const uint32_t index = block_index(*slab, block, cls);
    ThreadCache *c = t_cache;
    if (c && slab->owner.load(std::memory_order_relaxed) == c)
        give_back_own(*c, cls, slab, index);
    else
        give_back_elsewhere(slab, index);
    return true;
}

} // namespace vyl::memory_pool

#endif
