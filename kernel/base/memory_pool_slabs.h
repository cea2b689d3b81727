/*
 * The slabs behind the small-block pool: 64 KB pieces of large aligned
 * arenas, each serving one size class at a time, and the record of each
 * slab, kept beside the arena rather than inside the slab so that no pool
 * bookkeeping ever lives in (or reads) a block.  A slab belongs to one
 * thread's cache while it has blocks in use; a wholly free slab goes back
 * to the spare slabs, which any class may take.  After a while a spare
 * slab gives its pages back to the system, and so do the pages of records
 * that hold only such slabs.
 */
#ifndef VYL_KERNEL_MEMORY_POOL_SLABS_H
#define VYL_KERNEL_MEMORY_POOL_SLABS_H

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "memory_pool.h"

namespace vyl::memory_pool {

struct ThreadCache;
struct Slab;

constexpr size_t kSlabBytes = 64 * 1024;
constexpr size_t kMostBlocks = kSlabBytes / class_bytes(kSmallestClass);
constexpr size_t kBitWords = kMostBlocks / 64;

// Other threads' side of a slab, kept apart from its record: only a slab
// that gets blocks back from other threads ever writes (and so brings into
// memory) its own.
struct alignas(64) SlabShared {
    std::atomic<uint32_t> releasing; // threads between setting a bit and announcing it
    std::atomic<bool> announced;     // waiting in the owner's list of slabs to take over
    std::atomic<Slab *> announced_next;
    std::atomic<uint64_t> bits[kBitWords];
};

// One bit per block, set while the block is free.  The owner's bits are
// plain words only its thread touches; blocks given back on other threads
// set the shared bits, which the owner takes over later.
struct alignas(64) Slab {
    // Read by every thread that gives a block back.
    std::atomic<ThreadCache *> owner;
    std::atomic<uint8_t> class_plus_one; // 0 while the slab serves no class
    char *base;                          // fixed when the slab is first cut
    SlabShared *shared;                  // likewise

    // The owner's side.
    uint32_t used;   // blocks out of the owner's bits (handed out or given back elsewhere)
    uint32_t blocks; // blocks of the class the slab holds
    bool in_list;    // among the owner's slabs with free blocks
    Slab *prev;
    Slab *next; // also the link of the spare slabs
    uint64_t free_bits[kBitWords];

    // The spare slabs' side, under their lock.
    uint32_t idle_since; // the sweep count when the slab became spare
};

// Every arena starts on a multiple of its own size, so the arena of any
// address is one shift away: the map holds each arena's first slab record
// at the arena's number.
constexpr size_t kArenaBytes = 64 * 1024 * 1024;
constexpr unsigned kArenaShift = 26;
static_assert(size_t(1) << kArenaShift == kArenaBytes, "arenas are 64 MB");
constexpr size_t kSlabsPerArena = kArenaBytes / kSlabBytes;
constexpr size_t kArenaNumbers = size_t(1) << (48 - kArenaShift);
extern std::atomic<std::atomic<Slab *> *> g_arena_map;

// The slab a pool address lies in, or null for any other address of the
// program's memory.  Such addresses lie below 2^47 (the map covers 2^48),
// so the arena number needs no bound check.
inline Slab *slab_at(const void *address)
{
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::atomic<Slab *> *map = g_arena_map.load(std::memory_order_acquire);
    Slab *first = map ? map[at >> kArenaShift].load(std::memory_order_acquire) : nullptr;
    return first ? first + (at & (kArenaBytes - 1)) / kSlabBytes : nullptr;
}

// A slab for the class, every block free, belonging to the owner; null
// when no memory is left for one.
Slab *acquire_slab(size_t cls, ThreadCache *owner);

// Gives a wholly free slab, no longer anyone's, to the spare slabs.
void release_slab(Slab *slab);

// The clock of idleness, one tick per sweep.
extern std::atomic<uint32_t> g_sweeps;

// Returns the pages of spare slabs idle for idle_sweeps sweeps or more,
// and of the records left holding no slab in use; the slabs' bytes
// returned.
size_t return_spare_slabs(uint32_t idle_sweeps);

} // namespace vyl::memory_pool

#endif
