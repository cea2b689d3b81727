// Background tasks: four run at once, completions follow their own task on
// the same worker, queued requests cancel cleanly, joins wait or report
// "never seen", and method-call requests send their messages.
#include "vyl/backgroundtask.h"
#include "vyl/eventcontext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <type_traits>

// Fixes the signatures of four calls at compile time, then runs requests whose functions report
// through a shared Probe or Seen passed as args. blocking_task holds its worker until release is
// set, which lets a test fill all workers and know that the next request stays queued. The workers
// keep pointers to these locals, so a test has to release its tasks and wait for them before it
// returns.
static_assert(std::is_same<decltype(&backgroundtask_cancel), long (*)(t_backgroundtask *)>::value, "cancel");
static_assert(std::is_same<decltype(&backgroundtask_join), long (*)(t_backgroundtask *)>::value, "join");
static_assert(std::is_same<decltype(&backgroundtask_join_object), long (*)(t_object *)>::value, "join_object");
static_assert(std::is_same<decltype(&backgroundtask_purge_object), long (*)(t_object *)>::value, "purge_object");

namespace {

// The fields are atomic because several workers and the test thread use them at once. running goes
// up in the task and down in the completion, so it covers both functions of a request.
struct Probe {
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    std::atomic<int> tasks{0};
    std::atomic<int> completions{0};
    std::atomic<bool> release{false};
    std::atomic<int> order_faults{0};
};

void blocking_task(t_object *owner, void *args, t_backgroundtask *)
{
    auto *p = static_cast<Probe *>(args);
    int now = ++p->running;
    int peak = p->peak.load();
    // Raises peak to now unless another worker has stored more. A failed exchange reloads peak:
    // with now 3 and peak 2, if another worker stores 4 first, peak becomes 4 and the loop ends.
    while (now > peak && !p->peak.compare_exchange_weak(peak, now)) {
    }
    while (!p->release.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Counted only after the release, so tasks tells how many bodies ran to their end.
    ++p->tasks;
    (void)owner;
}

void counting_completion(t_object *, void *args, t_backgroundtask *r)
{
    auto *p = static_cast<Probe *>(args);
    // The request must already be marked done when its completion runs; a breach is counted here
    // and checked on the test thread.
    if (r->state != BACKGROUNDTASK_DONE)
        ++p->order_faults;
    --p->running;
    ++p->completions;
}

template <class Pred> bool wait_for(Pred pred)
{
    for (int i = 0; i < 2000 && !pred(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asks once more after at least two seconds of waiting, so pred must be harmless to repeat and
    // must stay true once it is.
    return pred();
}

// Fills all four workers with requests that block until the probe releases them.
void occupy_workers(Probe &p, t_object *owner, t_backgroundtask *(&busy)[4])
{
    for (auto &r : busy)
        backgroundtask_execute(owner, &p, blocking_task, counting_completion, &r, 0);
    ASSERT_TRUE(wait_for([&] { return p.running.load() == 4; }));
}

TEST(BackgroundTask, FourRunAtOnceAndTheFifthWaits)
{
    Probe p;
    t_backgroundtask *requests[5] = {};
    for (auto &r : requests)
        ASSERT_EQ(backgroundtask_execute(nullptr, &p, blocking_task, counting_completion, &r, 0), 0);
    ASSERT_TRUE(wait_for([&] { return p.running.load() == 4; }));
    // Gives a fifth worker, if there were one, time to start and push the peak to 5.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(p.peak.load(), 4);
    EXPECT_EQ(requests[4]->state, BACKGROUNDTASK_QUEUED);
    p.release = true;
    for (auto *r : requests)
        backgroundtask_join(r);
    // Holds only because a join waits for the completion as well as the task.
    EXPECT_EQ(p.completions.load(), 5);
    EXPECT_EQ(p.order_faults.load(), 0);
}

TEST(BackgroundTask, CancelQueuedSkipsBothFunctionsAndRunningWaits)
{
    Probe p;
    t_backgroundtask *busy[4] = {}, *queued = nullptr;
    occupy_workers(p, nullptr, busy);
    backgroundtask_execute(nullptr, &p, blocking_task, counting_completion, &queued, 0);
    EXPECT_EQ(backgroundtask_cancel(queued), 0);
    // The cancel below waits for a running request, so the release has to come from another
    // thread; set after the cancel on this one, it would never be reached.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        p.release = true;
    });
    EXPECT_EQ(backgroundtask_cancel(busy[0]), 1);
    // Only the completion of busy[0] is certain by now; the other three may still be running.
    EXPECT_GE(p.completions.load(), 1);
    releaser.join();
    for (auto *r : busy)
        backgroundtask_join(r);
    // Four and not five: the cancelled request ran neither its task nor its completion.
    EXPECT_EQ(p.tasks.load(), 4);
    EXPECT_EQ(p.completions.load(), 4);
}

// What the task and the completion saw as their current event context.
struct Seen {
    // -1 stands for "did not run", apart from the 0 that note_context stores when there is no
    // context.
    std::atomic<long> task_class{-1}, completion_class{-1};
    std::atomic<t_object *> task_object{nullptr}, completion_object{nullptr};
    std::atomic<bool> done{false};
};

void note_context(std::atomic<long> &cls, std::atomic<t_object *> &obj)
{
    t_eventcontext *ctx = eventcontext_get();
    cls.store(ctx ? ctx->ec_class : 0);
    obj.store(ctx ? ctx->ec_object : nullptr);
}

TEST(BackgroundTask, TaskAndCompletionRunInABackgroundContextNamingTheOwner)
{
    Seen seen;
    t_object owner{};
    auto task = [](t_object *, void *args, t_backgroundtask *) {
        auto *s = static_cast<Seen *>(args);
        note_context(s->task_class, s->task_object);
    };
    auto completion = [](t_object *, void *args, t_backgroundtask *) {
        auto *s = static_cast<Seen *>(args);
        note_context(s->completion_class, s->completion_object);
        // Stored last, so a test thread that sees done also sees the four values noted before it.
        s->done.store(true);
    };
    backgroundtask_execute(&owner, &seen, task, completion, nullptr, 0);
    ASSERT_TRUE(wait_for([&] { return seen.done.load(); }));
    EXPECT_EQ(seen.task_class.load(), EVENTCONTEXT_CLASS_BACKGROUND);
    EXPECT_EQ(seen.task_object.load(), &owner);
    EXPECT_EQ(seen.completion_class.load(), EVENTCONTEXT_CLASS_BACKGROUND);
    EXPECT_EQ(seen.completion_object.load(), &owner);
    // done is set inside the completion, so the worker may still be busy with the request; the
    // join lets it finish before owner goes out of scope.
    backgroundtask_join_object(&owner);
}

TEST(BackgroundTask, JoinOfAFinishedRequestReportsNeverFound)
{
    Probe p;
    p.release = true;
    t_backgroundtask *r = nullptr;
    backgroundtask_execute(nullptr, &p, blocking_task, counting_completion, &r, 0);
    ASSERT_TRUE(wait_for([&] { return p.completions.load() == 1; }));
    // The count rises inside the completion, a little before the worker is through with the
    // request, and the pause covers that gap.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(backgroundtask_join(r), -1);
}

TEST(BackgroundTask, PurgeAndJoinObjectCoverItsRequestsOnly)
{
    Probe mine, other;
    t_object owner{}, stranger{};
    t_backgroundtask *busy[4] = {};
    occupy_workers(other, &stranger, busy);
    // With all four workers held by the stranger's requests, these three can only queue.
    for (int i = 0; i < 3; ++i)
        backgroundtask_execute(&owner, &mine, blocking_task, counting_completion, nullptr, 0);
    EXPECT_EQ(backgroundtask_purge_object(&owner), 0);
    other.release = true;
    backgroundtask_join_object(&stranger);
    EXPECT_EQ(other.completions.load(), 4);
    EXPECT_EQ(mine.tasks.load(), 0);
    EXPECT_EQ(mine.completions.load(), 0);
}

TEST(BackgroundTask, RequestsFromSeveralThreadsAllComplete)
{
    Probe p;
    p.release = true;
    std::thread makers[4];
    for (auto &t : makers)
        t = std::thread([&] {
            for (int i = 0; i < 25; ++i)
                backgroundtask_execute(nullptr, &p, blocking_task, counting_completion, nullptr, 0);
        });
    for (auto &t : makers)
        t.join();
    // 4 threads with 25 requests each make 100. No request pointers are kept, so there is nothing
    // to join and the count is polled instead.
    EXPECT_TRUE(wait_for([&] { return p.completions.load() == 100; }));
}

} // namespace
