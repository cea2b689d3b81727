/*
 * Threads: starting them through the trampoline, which sets the priority
 * and the floating-point mode before the thread's function runs, and the
 * calls that wait for, detach, name and pause threads.
 */
#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>

#include "vyl/internal/systhread.h"

#if defined(__x86_64__) || defined(__i386__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#endif

namespace {

// Owned by the new thread once it started; freed before fn runs.
struct StartRecord {
    // The three fields are what systhread_create hands across; they are read in trampoline, on the
    // new thread.
    t_systhread_fn fn;
    void *arg;
    int32_t priority;
};

// Entry point of each thread that systhread_create starts. The value returned here is the one
// systhread_join reads as the status.
void *trampoline(void *data)
{
    auto *record = static_cast<StartRecord *>(data);
    // Copied to the stack so that the record can be freed first: fn may leave through
    // systhread_exit and never come back here to free it.
    const StartRecord start = *record;
    delete record;
    // Priority 0 leaves the thread as the platform created it, with no call made.
    if (start.priority != 0)
        systhread_setpriority(systhread_self(), start.priority);
    // The floating-point control register belongs to each thread, so this has to run on the new
    // thread and not in systhread_create.
    systhread_eliminatedenormals();
    return start.fn(start.arg);
}

pthread_t posix_thread(t_systhread thread)
{
    return reinterpret_cast<pthread_t>(thread);
}

int32_t clamp_priority(long priority)
{
    if (priority < SYSTHREAD_PRIORITY_MIN)
        return SYSTHREAD_PRIORITY_MIN;
    return priority > SYSTHREAD_PRIORITY_MAX ? SYSTHREAD_PRIORITY_MAX : static_cast<int32_t>(priority);
}

// The platform keeps thread names to 15 bytes; a longer name is cut on a
// character boundary so that it stays valid UTF-8.
constexpr size_t longest_name = 15;

// Answers how many bytes of the name to keep, from 0 to 15. Example: 14 ASCII letters and a
// two-byte character make 16 bytes; name[15] is a continuation byte, so the length drops to 14 and
// the whole character goes.
size_t name_length(const char *name)
{
    size_t length = std::strlen(name);
    if (length <= longest_name)
        return length;
    length = longest_name;
    // Looks at the first byte left out, not the last one kept: a continuation byte there (binary
    // 10xxxxxx) means the cut would split a character.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

} // namespace

long systhread_create(t_systhread_fn fn, void *arg, long stacksize, long priority, long flags,
                      t_systhread *thread)
{
    if (!fn || !thread)
        return EINVAL;
    // The priority is clamped here, so trampoline only ever sees a value within the limits.
    auto *record = new (std::nothrow) StartRecord{fn, arg, clamp_priority(priority)};
    if (!record)
        return -1;
    pthread_t made;
    // On success the record belongs to the new thread and must not be touched here again; on
    // failure trampoline never runs, so it is freed here. The new thread may run before *thread is
    // written.
    if (int err = pthread_create(&made, nullptr, trampoline, record)) {
        delete record;
        return err;
    }
    *thread = reinterpret_cast<t_systhread>(made);
    return 0;
}

void systhread_exit(long status)
{
    pthread_exit(reinterpret_cast<void *>(status));
}

long systhread_join(t_systhread thread, long *status)
{
    if (!thread)
        return -1;
    void *result = nullptr;
    if (int err = pthread_join(posix_thread(thread), &result))
        return err;
    // The pointer-sized result is turned back into the integer that systhread_exit cast to a
    // pointer; a null status simply drops it.
    if (status)
        *status = reinterpret_cast<intptr_t>(result);
    return 0;
}

long systhread_detach(t_systhread thread)
{
    if (!thread)
        return -1;
    return pthread_detach(posix_thread(thread));
}

long systhread_terminate(t_systhread thread)
{
    return 0;
}

void systhread_sleep(long n)
{
    // Positive n counts milliseconds and negative n microseconds, so -250 sleeps 250 microseconds;
    // 0 returns at once. LONG_MIN has no positive counterpart, hence LONG_MAX in its place.
    if (n > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(n));
    else if (n < 0)
        std::this_thread::sleep_for(std::chrono::microseconds(n == LONG_MIN ? LONG_MAX : -n));
}

void systhread_eliminatedenormals(void)
{
#if defined(__x86_64__) || defined(__i386__)
    // OR-ing into the current value keeps the rounding mode and exception masks as they were.
    _mm_setcsr(_mm_getcsr() | _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON);
#elif defined(__aarch64__)
    uint64_t fpcr;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
    __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr | (uint64_t(1) << 24)));
#endif
}

long systhread_set_name(const char *name)
{
    if (!name)
        return EINVAL;
    // One byte more than the longest name, for the terminator.
    char shortened[longest_name + 1];
    const size_t length = name_length(name);
    std::memcpy(shortened, name, length);
    shortened[length] = '\0';
    return pthread_setname_np(pthread_self(), shortened);
}
