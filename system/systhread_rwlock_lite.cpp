/*
 * The lite reader-writer lock, for data read on real-time threads and
 * written rarely: a read lock is one atomic increment while no writer is
 * present, and no reader ever takes a system lock.  Writers exclude each
 * other through a normal mutex, then count themselves in and wait for the
 * readers to drain.
 *
 * A reader and a writer that arrive together both see the other's count.
 * To keep them from waiting on each other for ever, a reader that sees a
 * writer withdraws its count, waits for the writers to leave and tries
 * again, so writers win such races.  With a spin time above 0 a waiting
 * call gives up after that many milliseconds, answers -1 and leaves the
 * lock as it found it.
 *
 * Counts use sequentially consistent operations: each side increments its
 * own count, then reads the other's, and that order must not be reversed.
 */
#include <sched.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "rwlock_record.h"
#include "vyl/systimer.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

lite_rwlock *lite_of(t_systhread_rwlock lock)
{
    return reinterpret_cast<lite_rwlock *>(lock);
}

void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

// Measures a wait against the lock's spin time; the clock is read only
// when a spin time is set.
class SpinDeadline {
public:
    explicit SpinDeadline(const lite_rwlock *lock)
        : limit_ms(lock->spintime_ms.load(std::memory_order_relaxed)),
          start_ms(limit_ms > 0 ? systimer_gettime() : 0)
    {
    }

    // Pauses once; false when the spin time has run out.
    bool pause()
    {
        // A long wait yields now and then, so that a waiter on a busy
        // machine does not starve the holder it waits for.
        if (++spins % 64 == 0)
            sched_yield();
        else
            cpu_relax();
        return limit_ms <= 0 || systimer_gettime() - start_ms <= limit_ms;
    }

private:
    double limit_ms;
    double start_ms;
    unsigned spins = 0;
};

// Waits while *count is not 0; false when the spin time ran out first.
bool wait_for_zero(const std::atomic<int32_t> &count, SpinDeadline &deadline)
{
    while (count.load(std::memory_order_seq_cst) != 0)
        if (!deadline.pause())
            return false;
    return true;
}

// Counts a reader in when no writer is present; false (and no count left
// behind) otherwise.
bool admit_reader(lite_rwlock *lock)
{
    lock->readers.fetch_add(1, std::memory_order_seq_cst);
    if (lock->writers.load(std::memory_order_seq_cst) == 0)
        return true;
    lock->readers.fetch_sub(1, std::memory_order_seq_cst);
    return false;
}

// With the writer mutex held: counts the writer in and waits for the
// readers to leave (not at all without a deadline).  On giving up the
// writer is counted out and the mutex released.
long admit_writer(lite_rwlock *lock, SpinDeadline *deadline)
{
    lock->writers.fetch_add(1, std::memory_order_seq_cst);
    const bool clear = deadline ? wait_for_zero(lock->readers, *deadline)
                                : lock->readers.load(std::memory_order_seq_cst) == 0;
    if (clear)
        return 0;
    lock->writers.fetch_sub(1, std::memory_order_seq_cst);
    systhread_mutex_unlock(lock->writer_mutex);
    return -1;
}

long lite_rdlock(t_systhread_rwlock handle)
{
    lite_rwlock *lock = lite_of(handle);
    SpinDeadline deadline(lock);
    while (!admit_reader(lock))
        if (!wait_for_zero(lock->writers, deadline))
            return -1;
    return 0;
}

long lite_tryrdlock(t_systhread_rwlock handle)
{
    return admit_reader(lite_of(handle)) ? 0 : -1;
}

long lite_rdunlock(t_systhread_rwlock handle)
{
    lite_of(handle)->readers.fetch_sub(1, std::memory_order_seq_cst);
    return 0;
}

long lite_wrlock(t_systhread_rwlock handle)
{
    lite_rwlock *lock = lite_of(handle);
    if (long err = systhread_mutex_lock(lock->writer_mutex))
        return err;
    SpinDeadline deadline(lock);
    return admit_writer(lock, &deadline);
}

long lite_trywrlock(t_systhread_rwlock handle)
{
    lite_rwlock *lock = lite_of(handle);
    if (systhread_mutex_trylock(lock->writer_mutex) != 0)
        return -1;
    return admit_writer(lock, nullptr);
}

long lite_wrunlock(t_systhread_rwlock handle)
{
    lite_rwlock *lock = lite_of(handle);
    lock->writers.fetch_sub(1, std::memory_order_seq_cst);
    return systhread_mutex_unlock(lock->writer_mutex);
}

long lite_free(t_systhread_rwlock handle)
{
    return systhread_mutex_free(lite_of(handle)->writer_mutex);
}

long lite_setspintime(t_systhread_rwlock handle, double spintime_ms)
{
    lite_of(handle)->spintime_ms.store(spintime_ms, std::memory_order_relaxed);
    return 0;
}

long lite_getspintime(t_systhread_rwlock handle, double *spintime_ms)
{
    *spintime_ms = lite_of(handle)->spintime_ms.load(std::memory_order_relaxed);
    return 0;
}

const rwlock_ops lite_ops = {
    lite_rdlock, lite_tryrdlock, lite_rdunlock, lite_wrlock, lite_trywrlock,
    lite_wrunlock, lite_free, lite_setspintime, lite_getspintime,
};

} // namespace

namespace vyl::threads {

long lite_rwlock_new(t_systhread_rwlock *plock)
{
    void *block = std::malloc(sizeof(lite_rwlock));
    if (!block)
        return ENOMEM;
    auto *lock = new (block) lite_rwlock;
    lock->header.ops = &lite_ops;
    lock->spintime_ms.store(0.0, std::memory_order_relaxed);
    lock->readers.store(0, std::memory_order_relaxed);
    lock->writers.store(0, std::memory_order_relaxed);
    if (long err = systhread_mutex_new(&lock->writer_mutex, SYSTHREAD_MUTEX_NORMAL)) {
        std::free(block);
        return err;
    }
    *plock = &lock->header;
    return 0;
}

} // namespace vyl::threads
