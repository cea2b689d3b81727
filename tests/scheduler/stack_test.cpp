// Stack limits: taken from a thread's real stack, whatever depth asks first.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <cstdint>

#include "vyl/internal/systhread.h"

namespace {

constexpr uintptr_t margin = 64 * 1024;

uintptr_t here()
{
    volatile char local = 0;
    return reinterpret_cast<uintptr_t>(&local);
}

// Asks for the stack base from a frame about depth * 1 KiB below the caller.
__attribute__((noinline)) uintptr_t base_from_depth(int depth)
{
    volatile char pad[1024];
    pad[0] = static_cast<char>(depth);
    if (depth > 0)
        return base_from_depth(depth - 1) + pad[0] * 0;
    return reinterpret_cast<uintptr_t>(systhread_getstackbase());
}

// Uses the stack down to just above floor; a floor below the real stack
// ends the program here.
__attribute__((noinline)) int descend_to(uintptr_t floor)
{
    volatile char pad[1024];
    pad[0] = 1;
    if (reinterpret_cast<uintptr_t>(&pad[0]) < floor)
        return pad[0];
    return descend_to(floor) + pad[0];
}

struct ThreadReport {
    long size;
    uintptr_t first_base;  // asked first from deep inside the stack
    uintptr_t second_base; // then from near its top
    uintptr_t top_local;
};

void *report_stack(void *out)
{
    auto *report = static_cast<ThreadReport *>(out);
    report->top_local = here();
    report->first_base = base_from_depth(48);
    report->second_base = reinterpret_cast<uintptr_t>(systhread_getstackbase());
    report->size = systhread_getstacksize();
    descend_to(report->first_base + 8 * 1024);
    return nullptr;
}

ThreadReport run_with_stack(size_t stack_size)
{
    ThreadReport report{};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stack_size);
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, &attr, report_stack, &report), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    return report;
}

// The base is the same whatever depth asks first, and the whole stack above
// it can really be used.
TEST(Stack, ThreadBaseLiesInItsRealStackWhereverItIsAsked)
{
    for (size_t requested : {size_t(512 * 1024), size_t(2 * 1024 * 1024)}) {
        const ThreadReport report = run_with_stack(requested);
        // The platform may hand out a cached stack up to four times larger.
        EXPECT_LE(report.size, 4 * long(requested)) << requested;
        EXPECT_GE(report.size, long(requested) - 64 * 1024) << requested;
        EXPECT_EQ(report.first_base, report.second_base) << requested;
        EXPECT_LT(report.first_base, report.top_local) << requested;
        EXPECT_LT(report.top_local - report.first_base, uintptr_t(report.size) - margin) << requested;
    }
}

TEST(Stack, MainThreadUsesTheProcessStackLimit)
{
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
    const long expected = (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur == 0) ? 8L * 1024 * 1024
                                                                                    : long(limit.rlim_cur);
    EXPECT_EQ(systhread_getstacksize(), expected);
    const uintptr_t deep = base_from_depth(48);
    const uintptr_t shallow = reinterpret_cast<uintptr_t>(systhread_getstackbase());
    EXPECT_EQ(deep, shallow);
    EXPECT_LT(shallow, here());
    EXPECT_GT(shallow + uintptr_t(expected), here());
}

} // namespace
