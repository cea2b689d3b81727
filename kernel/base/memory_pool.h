/*
 * The small-block pool behind sysmem_newptr.  Blocks of up to kPoolLargest
 * bytes (the block header included) come from size classes 16 bytes apart,
 * cut from slabs that each belong to one thread, so the common allocation
 * and release take no lock; a block is handed out at the lowest free
 * address of the slab its thread is filling.  Pool memory is kept for
 * reuse; slabs left wholly free serve any class, and give their pages (and
 * those of their records) back to the system after a while.  Built with VYL_PLAIN_HEAPS
 * or with the address checker the pool is off and every block is a plain
 * allocation, so memory checkers see each one (the checker's leak search
 * does not look inside the pool's arenas either).
 */
#ifndef VYL_KERNEL_MEMORY_POOL_H
#define VYL_KERNEL_MEMORY_POOL_H

#include <cstddef>
#include <cstdint>

#if defined(VYL_PLAIN_HEAPS) || defined(__SANITIZE_ADDRESS__)
#define VYL_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VYL_POOL_OFF 1
#endif
#endif

namespace vyl::memory_pool {

constexpr size_t kGranule = 16;
constexpr size_t kPoolLargest = 512;
constexpr size_t kClasses = kPoolLargest / kGranule;
constexpr size_t kSmallestClass = 1; // a block holds the 16-byte header and at least one byte

// The class of a block of total bytes, or kClasses when the pool does not
// serve it.
inline size_t class_of(size_t total)
{
#ifdef VYL_POOL_OFF
    (void)total;
    return kClasses;
#else
    if (total > kPoolLargest)
        return kClasses;
    const size_t cls = (total + kGranule - 1) / kGranule - 1;
    return cls < kSmallestClass ? kSmallestClass : cls;
#endif
}

// The bytes every block of the class holds.
constexpr size_t class_bytes(size_t cls)
{
    return (cls + 1) * kGranule;
}

// The class of a block the pool handed out, or kClasses for any other
// address; found from the address, as pool blocks carry the plain header.
// (With the pool off no arena exists and every block is a plain one.)
size_t class_at(const void *block);

// The lowest free block of the class and every other free block of the
// same word of its slab's bitmap, taken at once (the caller hands them out
// and gives back singly): bit k of *more stands for the block k blocks
// after the first (bit 0, the first itself, is clear).  Null when the pool
// cannot serve the class.
void *take_run(size_t cls, uint64_t *more);

// Returns to the system the pages of every slab none of whose blocks has
// been in use for idle_sweeps sweeps or more (first taking over the blocks
// other threads gave back to the caches of threads that ended); the bytes
// returned.  The pool sweeps itself at most once a second, when a thread
// begins a slab, and returns slabs idle for ten sweeps.
size_t return_idle_slabs(uint32_t idle_sweeps);

// A burst of about bytes of blocks is coming (a document being read into a
// tree): until expected_done, pages are brought in ahead of the slabs being
// cut, on another thread and from the start when the burst is large, but no
// further than the burst is still expected to take, so an estimate on the
// low side leaves no cleared page unused.  Bursts on several threads add up.
void expect_blocks(size_t bytes);
void expected_done();

} // namespace vyl::memory_pool

// take and give_back, inline for sysmem_newptr and sysmem_freeptr.  They
// need the slab records, whose header includes this one first: the slab
// files that begin there have no use for them.
#ifndef VYL_KERNEL_MEMORY_POOL_SLABS_H
#include "memory_pool_inline.h"
#endif

#endif
