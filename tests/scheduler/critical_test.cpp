// Critical regions: recursion, the default region and its two names, and
// exclusion between threads.
#include <gtest/gtest.h>

#include <thread>

#include "vyl/internal/critical.h"

namespace {

// Probes a region from a fresh thread, because the owner may enter again and would learn nothing
// by trying itself. A probe that gets in leaves at once and is joined before the answer, so it
// changes nothing; nonzero means that another thread holds the region. The tests enter on their
// own thread and probe, or let eight threads count together.
short tryenter_from_other_thread(t_critical region)
{
    short result = -1;
    std::thread([&] {
        result = critical_tryenter(region);
        if (result == 0)
            critical_exit(region);
    }).join();
    return result;
}

TEST(Critical, NullAndAllBitsSetNameTheDefaultRegion)
{
    const t_critical names[] = {nullptr, CRITICAL_DEFAULT, critical_getdefault()};
    for (t_critical entered : names) {
        ASSERT_EQ(critical_enter(entered), 0);
        // All nine pairs of entered and probed names must collide, which holds only if the three
        // names lead to one region.
        for (t_critical probed : names)
            EXPECT_NE(tryenter_from_other_thread(probed), 0) << "entered " << entered << ", probed " << probed;
        critical_exit(entered);
        EXPECT_EQ(tryenter_from_other_thread(entered), 0);
    }
}

TEST(Critical, OwnerMayEnterAgainAndOthersWaitUntilLastExit)
{
    t_critical region = nullptr;
    critical_new(&region);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(critical_enter(region), 0);
    EXPECT_EQ(critical_tryenter(region), 0);
    critical_exit(region);
    // Two entries and one exit leave one entry open, so the region is still held.
    EXPECT_NE(tryenter_from_other_thread(region), 0);
    critical_exit(region);
    EXPECT_EQ(tryenter_from_other_thread(region), 0);
    critical_free(region);
}

TEST(Critical, RegionsGuardSharedDataAcrossThreads)
{
    t_critical region = nullptr;
    critical_new(&region);
    long counter = 0;
    std::thread threads[8];
    for (auto &thread : threads)
        thread = std::thread([&] {
            for (int i = 0; i < 10000; ++i) {
                critical_enter(region);
                // The nested entry checks that the inner exit does not release the region early.
                // The counter is a plain long, so 8 threads times 10000 rounds give 80000 only if
                // no increment is lost.
                critical_enter(region);
                ++counter;
                critical_exit(region);
                critical_exit(region);
            }
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
    critical_free(region);
}

TEST(Critical, NullAddressesAndDefaultHandlesAreNotMadeOrFreed)
{
    critical_new(nullptr);
    critical_free(nullptr);
    critical_free(CRITICAL_DEFAULT);
    // The default region must still work after the attempts to free it.
    EXPECT_EQ(critical_enter(nullptr), 0);
    critical_exit(nullptr);
}

} // namespace
