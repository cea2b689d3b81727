/*
 * The single-producer, single-consumer ring.  Counters move by two per
 * operation with full-barrier atomic increments, so a slot's bytes are
 * visible to the other side before its counter becomes even again.
 */
#include "vyl/internal/lockfreequeue.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// Passes fixed-size elements by copy through a ring whose two counters run freely and are reduced
// to a slot only on access. A push or pop compares the counters, makes its own odd, copies the
// bytes and makes it even again, so the other side can tell a finished transfer from one under
// way. Neither waits: a full, empty or busy ring is reported at once. Resizing and freeing take no
// lock, so they must not overlap a push or pop.
static_assert(offsetof(t_lockfreequeue, readcount) == 4, "counters are two 32-bit words");
static_assert(offsetof(t_lockfreequeue, capacity) == 8, "sizes follow the counters");
static_assert(offsetof(t_lockfreequeue, storage) == 32, "storage follows the three sizes");

namespace {

// The 32-bit counters count two per operation, so a ring of more than 2^30
// slots could not tell its slots apart after the counters wrap.
constexpr long kLargest = 1L << 30;

bool sizes_fit(long capacity, long elementsize)
{
    // Raising each size to at least 1 keeps a negative request from turning into a huge unsigned
    // number; capacity_for and elementsize_for later replace such requests with defaults.
    if (capacity <= kLargest && elementsize <= kLargest &&
        static_cast<uint64_t>(std::max(capacity, 1L)) * static_cast<uint64_t>(std::max(elementsize, 1L)) <=
            (1ULL << 40))
        return true;
    error("lockfreequeue: %ld elements of %ld bytes is too large", capacity, elementsize);
    return false;
}

uint64_t round_up_to_power_of_two(uint64_t n)
{
    uint64_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

uint64_t capacity_for(long requested)
{
    return round_up_to_power_of_two(requested < 2 ? 32 : static_cast<uint64_t>(requested));
}

uint64_t elementsize_for(long requested)
{
    return round_up_to_power_of_two(requested < 1 ? 8 : static_cast<uint64_t>(requested));
}

uint32_t load(volatile uint32_t *counter)
{
    return __atomic_load_n(counter, __ATOMIC_SEQ_CST);
}

uint32_t advance(volatile uint32_t *counter)
{
    // Returns the value before the increment, which is the even count that names the slot.
    return __atomic_fetch_add(counter, 1u, __ATOMIC_SEQ_CST);
}

char *slot_of(t_lockfreequeue *q, uint32_t counter)
{
    // The mask works only because capacity is a power of two. With 32 slots, counter 70 gives 35 &
    // 31 = slot 3.
    return q->storage + ((counter / 2) & (q->capacity - 1)) * q->elementsize;
}

char *new_storage(uint64_t capacity, uint64_t elementsize)
{
    return sysmem_newptrclear(static_cast<t_ptr_size>(capacity * elementsize));
}

} // namespace

t_lockfreequeue *lockfreequeue_new(long capacity, long elementsize)
{
    if (!sizes_fit(capacity, elementsize))
        return nullptr;
    auto *q = reinterpret_cast<t_lockfreequeue *>(sysmem_newptrclear(sizeof(t_lockfreequeue)));
    if (!q)
        return nullptr;
    // The cleared block leaves both counters at 0, which means empty.
    q->capacity = capacity_for(capacity);
    q->span = q->capacity * 2;
    q->elementsize = elementsize_for(elementsize);
    q->storage = new_storage(q->capacity, q->elementsize);
    if (!q->storage) {
        sysmem_freeptr(q);
        return nullptr;
    }
    return q;
}

long lockfreequeue_resize(t_lockfreequeue *q, long capacity, long elementsize)
{
    if (!q || !sizes_fit(capacity, elementsize))
        return -1;
    uint64_t newcapacity = capacity_for(capacity);
    uint64_t newsize = elementsize_for(elementsize);
    // Sizes are compared after rounding, so asking for 20 slots on a ring of 32 also returns -1.
    if (newcapacity == q->capacity && newsize == q->elementsize)
        return -1;
    char *storage = new_storage(newcapacity, newsize);
    if (!storage)
        return -1; // keep the old ring rather than leave the queue without storage
    // Queued elements are not copied and the counters stay as they are, so the queue should be
    // empty here.
    sysmem_freeptr(q->storage);
    q->storage = storage;
    q->capacity = newcapacity;
    q->span = newcapacity * 2;
    q->elementsize = newsize;
    return 0;
}

long lockfreequeue_push(t_lockfreequeue *q, const void *element)
{
    uint32_t write = load(&q->writecount);
    // Unsigned subtraction stays right across a wrap: write 2 minus read 0xFFFFFFFE is 4, two
    // elements. With 32 slots the span is 64; 64 means full, and 63 means the reader is still
    // copying out of the slot needed next.
    uint32_t distance = write - load(&q->readcount);
    if (distance == q->span)
        return LOCKFREEQUEUE_FULL_OR_EMPTY;
    if (distance == q->span - 1)
        return LOCKFREEQUEUE_BUSY;
    uint32_t old = advance(&q->writecount);
    // Copies the rounded size: a queue made for 12-byte elements reads 16 bytes here, and pop
    // writes 16, so the caller's buffers must be that large.
    std::memcpy(slot_of(q, old), element, q->elementsize);
    advance(&q->writecount);
    return LOCKFREEQUEUE_OK;
}

long lockfreequeue_pop(t_lockfreequeue *q, void *element)
{
    uint32_t read = load(&q->readcount);
    uint32_t distance = load(&q->writecount) - read;
    if (distance == 0)
        return LOCKFREEQUEUE_FULL_OR_EMPTY;
    // The writer has claimed the only pending slot but not finished filling it.
    if (distance == 1)
        return LOCKFREEQUEUE_BUSY;
    uint32_t old = advance(&q->readcount);
    std::memcpy(element, slot_of(q, old), q->elementsize);
    advance(&q->readcount);
    return LOCKFREEQUEUE_OK;
}

void lockfreequeue_free(t_lockfreequeue *q)
{
    if (!q)
        return;
    sysmem_freeptr(q->storage);
    sysmem_freeptr(q);
}
