/*
 * The post queue: a bounded ring of row pointers that many threads fill
 * and the main thread alone empties.  Writers copy into the ring under one
 * mutex; the reader takes rows without it, seeing only slots a writer has
 * published.  One slot always stays free, so a ring of capacity slots holds
 * at most capacity - 1 rows.
 */
#ifndef VYL_CONSOLE_POSTQUEUE_H
#define VYL_CONSOLE_POSTQUEUE_H

#include <atomic>
#include <mutex>

#include "vyl/internal/console.h"

namespace vyl::console {

class Postqueue {
public:
    Postqueue();
    explicit Postqueue(int capacity);
    ~Postqueue();
    Postqueue(const Postqueue &) = delete;
    Postqueue &operator=(const Postqueue &) = delete;

    /* Copies as many rows as fit, in order; true when some did not fit. */
    bool enqueue(Postrow *const *rows, int count);
    /* Takes at most limit rows into a new array (freed by the caller with
       sysmem_freeptr) and answers their number; *out is null for none. */
    int dequeue(Postrow ***out, int limit);
    /* A new capacity empties the queue: waiting rows are destroyed. */
    void resize(int capacity);
    int capacity() const { return capacity_.load(std::memory_order_relaxed); }
    int waiting() const;

private:
    void discard_waiting();

    std::mutex lock_;
    std::atomic<int> start_{0}; /* next slot to read; moved by the reader */
    std::atomic<int> end_{0};   /* next slot to write; moved by writers */
    Postrow **slots_ = nullptr;
    std::atomic<int> capacity_{0};
};

} // namespace vyl::console

#endif
