/*
 * The reader-writer lock record shared by the lock kinds: every lock starts
 * with a pointer to its kind's table of operations, and the exported calls
 * go through that table.  Plug-ins may hold these records, so the table
 * order and the record layouts are fixed.
 */
#ifndef VYL_SCHEDULER_RWLOCK_RECORD_H
#define VYL_SCHEDULER_RWLOCK_RECORD_H

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "vyl/systhread.h"

struct rwlock_ops {
    long (*rdlock)(t_systhread_rwlock);
    long (*tryrdlock)(t_systhread_rwlock);
    long (*rdunlock)(t_systhread_rwlock);
    long (*wrlock)(t_systhread_rwlock);
    long (*trywrlock)(t_systhread_rwlock);
    long (*wrunlock)(t_systhread_rwlock);
    long (*free)(t_systhread_rwlock);
    long (*setspintime)(t_systhread_rwlock, double);  // null for the system kind
    long (*getspintime)(t_systhread_rwlock, double *); // null for the system kind
};

struct systhread_rwlock {
    const rwlock_ops *ops;
};

// The spinning kind: readers and writers count themselves in atomically;
// writers also exclude each other through a normal mutex.
struct lite_rwlock {
    systhread_rwlock header;
    std::atomic<double> spintime_ms;
    std::atomic<int32_t> readers;
    std::atomic<int32_t> writers;
    t_systhread_mutex writer_mutex;
};

static_assert(offsetof(rwlock_ops, free) == 6 * sizeof(void *), "operation table order is fixed");
static_assert(offsetof(rwlock_ops, getspintime) == 8 * sizeof(void *), "operation table order is fixed");
static_assert(sizeof(std::atomic<double>) == sizeof(double) && std::atomic<double>::is_always_lock_free,
              "the spin time is a plain double");
static_assert(sizeof(std::atomic<int32_t>) == 4 && std::atomic<int32_t>::is_always_lock_free,
              "the counts are 32-bit words");
static_assert(offsetof(lite_rwlock, spintime_ms) == 8 && offsetof(lite_rwlock, readers) == 16
                  && offsetof(lite_rwlock, writers) == 20 && offsetof(lite_rwlock, writer_mutex) == 24
                  && sizeof(lite_rwlock) == 32,
              "lite lock layout is fixed");

namespace vyl::threads {

// Makes a lite lock, or answers the error; *plock is left untouched on failure.
long lite_rwlock_new(t_systhread_rwlock *plock);

} // namespace vyl::threads

#endif
