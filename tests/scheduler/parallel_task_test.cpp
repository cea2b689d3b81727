// Parallel tasks: worker counts, every worker running once per execution
// (the last on the calling thread), own pools for higher priorities, and
// a task executed from several threads on separate pools.
#include "vyl/sysparallel.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/console.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <type_traits>
#include <vector>

// These checks run at compile time: a changed return or parameter type stops the build, even where
// calls would still convert silently.
static_assert(std::is_same<decltype(&sysparallel_task_execute), long (*)(t_sysparallel_task *)>::value, "execute");
static_assert(std::is_same<decltype(&sysparallel_task_workercount), long (*)(t_sysparallel_task *, long)>::value,
              "workercount");
static_assert(std::is_same<decltype(&sysparallel_processorcount), long (*)(void)>::value, "processorcount");
// Pins the data field directly behind the object header and one pointer, so an added or reordered
// field is caught here.
static_assert(offsetof(t_sysparallel_worker, data) == sizeof(t_object) + sizeof(void *), "after header and table");

namespace {

// Only the call counter is shared between workers, so it alone is atomic. The arrays are plain
// because each worker writes its own index, and the test reads them after execute has returned.
struct Tally {
    std::atomic<int> calls{0};
    long hits[SYSPARALLEL_MAX_WORKERS] = {};
    std::thread::id ids[SYSPARALLEL_MAX_WORKERS];
};

long record(t_sysparallel_worker *w)
{
    auto *t = static_cast<Tally *>(w->data);
    t->hits[w->id] += 1; // each worker touches only its own entry
    t->ids[w->id] = std::this_thread::get_id();
    ++t->calls;
    return 0;
}

TEST(ParallelTask, WorkerCountsFollowTheProcessorCountAndTheCap)
{
    Tally t;
    struct Case { long asked, want; };
    // A request of zero or less means one worker per processor, limited to the same cap that turns
    // 100 into 64.
    const long cpus = std::min(sysparallel_processorcount(), long{SYSPARALLEL_MAX_WORKERS});
    const Case cases[] = {{0, cpus}, {-5, cpus}, {1, 1}, {3, 3}, {100, 64}};
    for (const Case &c : cases) {
        t_sysparallel_task *task = sysparallel_task_new(&t, record, c.asked);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->workercount, c.want) << c.asked;
        EXPECT_EQ(task->maxworkercount, c.want);
        for (long i = 0; i < c.want; ++i)
            EXPECT_EQ(task->workers[i]->id, i);
        sysparallel_task_free(task);
    }
    // A task without a handler is refused at creation.
    EXPECT_EQ(sysparallel_task_new(&t, nullptr, 4), nullptr);
}

TEST(ParallelTask, WorkercountClampsToTheMaximum)
{
    Tally t;
    t_sysparallel_task *task = sysparallel_task_new(&t, record, 6);
    // For a task made with six workers, -3 gives 3, and 50 is held at the six that exist.
    EXPECT_EQ(sysparallel_task_workercount(task, -3), 3);
    EXPECT_EQ(sysparallel_task_workercount(task, 50), 6);
    sysparallel_task_free(task);
}

TEST(ParallelTask, EveryWorkerRunsOnceAndTheLastOnTheCaller)
{
    // The same expectations hold for each priority, whichever pool serves it.
    for (char priority : {char(0), char(4), char(8), char(0x20)}) {
        Tally t;
        t_sysparallel_task *task = sysparallel_task_new(&t, record, 8);
        task->priority = priority;
        for (int round = 0; round < 3; ++round)
            ASSERT_EQ(sysparallel_task_execute(task), 0);
        // Eight workers over three rounds make 24 calls. The total alone could hide one worker
        // running twice in place of another, so each worker's own count must also be 3.
        EXPECT_EQ(t.calls.load(), 24) << int(priority);
        for (long i = 0; i < 8; ++i)
            EXPECT_EQ(t.hits[i], 3);
        // Worker 7 is the last of eight and runs on the calling thread, while worker 0 must run on
        // another one. The ids are those of the final round.
        EXPECT_EQ(t.ids[7], std::this_thread::get_id());
        EXPECT_NE(t.ids[0], std::this_thread::get_id());
        sysparallel_task_free(task);
    }
}

// Workers are kernel objects numbered by their "id" attribute.
long record_by_attribute(t_sysparallel_worker *w)
{
    auto *t = static_cast<Tally *>(w->data);
    t_atom_long id = object_attr_getlong(w, gensym("id"));
    // The number comes from an attribute lookup, so it is checked before it is used as an index. A
    // wrong one still adds to the call count but leaves a gap in the hits.
    if (id >= 0 && id < SYSPARALLEL_MAX_WORKERS) {
        t->hits[id] += 1;
        t->ids[id] = std::this_thread::get_id();
    }
    ++t->calls;
    return 0;
}

TEST(ParallelTask, WorkersAreObjectsWhoseIdAttributesCountFromZero)
{
    Tally t;
    t_sysparallel_task *task = sysparallel_task_new(&t, record_by_attribute, 6);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(object_classname(task), gensym("sysparallel_task"));
    EXPECT_EQ(object_classname(task->workers[0]), gensym("sysparallel_worker"));
    // Setting the attribute must reach the same field that other tests write directly.
    ASSERT_EQ(object_attr_setlong(task, gensym("priority"), SYSPARALLEL_PRIORITY_MEDIUM), KERNEL_ERR_NONE);
    EXPECT_EQ(task->priority, SYSPARALLEL_PRIORITY_MEDIUM);
    ASSERT_EQ(sysparallel_task_execute(task), 0);
    EXPECT_EQ(t.calls.load(), 6) << "execute returns once all are done";
    for (long i = 0; i < 6; ++i)
        EXPECT_EQ(t.hits[i], 1) << i;
    EXPECT_EQ(t.ids[5], std::this_thread::get_id());
    sysparallel_task_free(task);
}

TEST(ParallelTask, OneWorkerRunsOnTheCallingThreadOnly)
{
    Tally t;
    // With a single worker, worker 0 is also the last one, so no other thread is involved.
    t_sysparallel_task *task = sysparallel_task_new(&t, record, 1);
    ASSERT_EQ(sysparallel_task_execute(task), 0);
    EXPECT_EQ(t.calls.load(), 1);
    EXPECT_EQ(t.ids[0], std::this_thread::get_id());
    sysparallel_task_free(task);
}

TEST(ParallelTask, OwnPoolTasksRunFromSeveralThreadsAtOnce)
{
    std::vector<std::thread> callers;
    std::atomic<int> failures{0};
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&] {
            // Each caller has its own tally and task, so only the failure counter is shared. Four
            // workers over 50 rounds give the 200 calls checked below.
            Tally t;
            t_sysparallel_task *task = sysparallel_task_new(&t, record, 4);
            task->priority = SYSPARALLEL_PRIORITY_MEDIUM;
            for (int round = 0; round < 50; ++round)
                if (sysparallel_task_execute(task) != 0)
                    ++failures;
            if (t.calls.load() != 200)
                ++failures;
            sysparallel_task_free(task);
        });
    for (auto &t : callers)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(ParallelTask, DataAndHandlerReachEveryWorkerAndBenchprintPosts)
{
    Tally first, second;
    t_sysparallel_task *task = sysparallel_task_new(&first, record, 3);
    // Replaces the data given at creation. The first tally must stay at 0 while the second gets
    // one call from each of the three workers.
    sysparallel_task_data(task, &second);
    task->benchmark = 1;
    ASSERT_EQ(sysparallel_task_execute(task), 0);
    EXPECT_EQ(first.calls.load(), 0);
    EXPECT_EQ(second.calls.load(), 3);
    EXPECT_GE(task->endtime, task->begintime);
    // Cancelling after the run only has to leave the flag set, as no work is in progress.
    sysparallel_task_cancel(task);
    EXPECT_EQ(task->cancel, 1);
    vyl::console::clear();
    sysparallel_task_benchprint(task);
    EXPECT_GE(vyl::console::rows().size(), 8u);
    sysparallel_task_free(task);
}

} // namespace
