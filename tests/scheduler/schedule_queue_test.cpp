// The scheduled-call queue: refusing the 33rd item, handing the queued ones
// over in order when the clock runs, running what is left when freed, and a
// producer thread feeding it while polls consume.
#include "scheduling_fixtures.h"

#include <atomic>
#include <thread>
#include "vyl/internal/types.h"

namespace {

using schedtest::Owner;

// Tests a queue that hands items to a method when its clock runs. Items are small numbers carried
// as pointers and never dereferenced; take appends them to this shared list, which is compared
// with one_to(n) to catch loss, repetition and wrong order at once. SetUp empties the list, as it
// outlives a single test.
std::vector<uintptr_t> &items()
{
    static std::vector<uintptr_t> v;
    return v;
}

void take(Owner *x, void *item)
{
    EXPECT_EQ(x->id, 1);
    items().push_back(reinterpret_cast<uintptr_t>(item));
}

std::vector<uintptr_t> one_to(uintptr_t n)
{
    std::vector<uintptr_t> v;
    for (uintptr_t i = 1; i <= n; ++i)
        v.push_back(i);
    return v;
}

class ScheduledQueue : public schedtest::Scheduling {
protected:
    void SetUp() override
    {
        Scheduling::SetUp();
        items().clear();
        q = schedule_queue_new(owner(1), as_method(take));
        ASSERT_NE(q, nullptr);
    }
    void TearDown() override
    {
        // Freeing runs leftover items through take, which reads the owner, so it comes before the
        // base teardown.
        schedule_queue_free(q);
        Scheduling::TearDown();
    }
    t_schedule_queue *q = nullptr;
};

TEST_F(ScheduledQueue, TheThirtyThirdItemIsRefusedAndTheRestArriveInOrder)
{
    for (uintptr_t i = 1; i <= 32; ++i)
        EXPECT_EQ(schedule_queue(q, reinterpret_cast<void *>(i)), 0ul);
    EXPECT_EQ(schedule_queue(q, reinterpret_cast<void *>(33)), 0xFFFFFFFFul);
    EXPECT_TRUE(items().empty());
    poll_at(now() + 1);
    EXPECT_EQ(items(), one_to(32));
    // The poll emptied the queue, so the item refused before now fits.
    EXPECT_EQ(schedule_queue(q, reinterpret_cast<void *>(33)), 0ul);
    poll_at(now() + 1);
    EXPECT_EQ(items(), one_to(33));
}

TEST_F(ScheduledQueue, FreeingRunsTheItemsStillQueued)
{
    for (uintptr_t i = 1; i <= 3; ++i)
        schedule_queue(q, reinterpret_cast<void *>(i));
    schedule_queue_free(q);
    // Keeps TearDown from freeing the same queue again.
    q = nullptr;
    EXPECT_EQ(items(), one_to(3));
    EXPECT_EQ(schedule_queue(nullptr, nullptr), 0xFFFFFFFFul);
}

TEST_F(ScheduledQueue, AProducerThreadFeedsItWhilePollsConsume)
{
    constexpr uintptr_t k_items = 2000;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (uintptr_t i = 1; i <= k_items; ++i) {
            // A full queue refuses the item, so the same one is offered again until a poll has
            // made room, which keeps the order.
            while (schedule_queue(q, reinterpret_cast<void *>(i)) != 0)
                std::this_thread::yield();
        }
        done = true;
    });
    while (!done.load() || items().size() < k_items) {
        poll_at(now() + 1);
        // With the producer done and no clock pending, nothing more can arrive; leaving lets the
        // comparison below report a lost item instead of looping forever.
        if (done.load() && items().size() < k_items && !scheduler_getclkset(scheduler_getglobal()))
            break;
    }
    producer.join();
    poll_at(now() + 1);
    EXPECT_EQ(items(), one_to(k_items));
}

} // namespace
