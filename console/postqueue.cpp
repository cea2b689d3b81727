/*
 * The post queue's ring.  Indices run modulo the capacity; the ring is
 * full when advancing the write index would meet the read index, which
 * keeps one slot free and makes "empty" and "full" distinguishable without
 * a count shared by the reader and the writers.
 */
#include "postqueue.h"

#include <algorithm>

#include "vyl/internal/memory.h"
#include "vyl/internal/console.h"

namespace vyl::console {

namespace {

// The array comes zeroed and belongs to the queue; the destructor or a resize releases it.
Postrow **new_slots(int capacity)
{
    return reinterpret_cast<Postrow **>(sysmem_newptrclear(sizeof(Postrow *) * static_cast<size_t>(capacity)));
}

int used_between(int start, int end, int capacity)
{
    // The second case is a write index that has wrapped: with capacity 8, start 6 and end 2, it
    // gives 2 + 8 - 6 = 4 rows, in slots 6, 7, 0 and 1.
    return end >= start ? end - start : end + capacity - start;
}

} // namespace

Postqueue::Postqueue() : Postqueue(static_cast<int>(vylwindow_getqueuesize())) {}

Postqueue::Postqueue(int capacity) : slots_(new_slots(capacity)), capacity_(capacity) {}

Postqueue::~Postqueue()
{
    discard_waiting();
    sysmem_freeptr(slots_);
}

bool Postqueue::enqueue(Postrow *const *rows, int count)
{
    std::lock_guard<std::mutex> guard(lock_);
    const int cap = capacity_.load(std::memory_order_relaxed);
    // Pairs with the release store in dequeue, so a slot is reused only after the reader has
    // copied its row out.
    const int start = start_.load(std::memory_order_acquire);
    int end = end_.load(std::memory_order_relaxed);
    const int room = cap - 1 - used_between(start, end, cap);
    // Rows past this number are not kept, so they stay with the caller.
    const int stored = std::max(0, std::min(count, room));
    for (int i = 0; i < stored; i++) {
        slots_[end] = rows[i];
        end = end + 1 == cap ? 0 : end + 1;
    }
    // Published once, after the slots are filled; a reader that sees the new index also sees the
    // rows behind it.
    end_.store(end, std::memory_order_release);
    return stored < count;
}

int Postqueue::dequeue(Postrow ***out, int limit)
{
    *out = nullptr;
    const int cap = capacity_.load(std::memory_order_relaxed);
    int start = start_.load(std::memory_order_relaxed);
    const int end = end_.load(std::memory_order_acquire);
    const int taken = std::min(used_between(start, end, cap), std::max(0, limit));
    if (taken == 0)
        return 0;
    auto *array = reinterpret_cast<Postrow **>(sysmem_newptr(sizeof(Postrow *) * static_cast<size_t>(taken)));
    for (int i = 0; i < taken; i++) {
        array[i] = slots_[start];
        start = start + 1 == cap ? 0 : start + 1;
    }
    start_.store(start, std::memory_order_release);
    *out = array;
    return taken;
}

int Postqueue::waiting() const
{
    return used_between(start_.load(std::memory_order_acquire), end_.load(std::memory_order_acquire),
                        capacity_.load(std::memory_order_relaxed));
}

void Postqueue::discard_waiting()
{
    Postrow **rows = nullptr;
    // A full ring holds capacity - 1 rows, so one call with this limit takes them all.
    int count = dequeue(&rows, capacity());
    for (int i = 0; i < count; i++)
        postrow_free(rows[i]);
    sysmem_freeptr(rows);
}

void Postqueue::resize(int capacity)
{
    std::lock_guard<std::mutex> guard(lock_);
    // A ring of one slot could hold no row, and an unchanged capacity keeps the waiting rows.
    if (capacity == capacity_.load(std::memory_order_relaxed) || capacity < 2)
        return;
    // This does the reader's part, and the lock holds off only writers, so resize must run on the
    // thread that dequeues.
    discard_waiting();
    sysmem_freeptr(slots_);
    slots_ = new_slots(capacity);
    start_.store(0, std::memory_order_relaxed);
    end_.store(0, std::memory_order_relaxed);
    capacity_.store(capacity, std::memory_order_relaxed);
}

} // namespace vyl::console
