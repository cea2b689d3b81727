// The timer thread: it asks the main thread to poll when a clock falls
// due, polls by itself in overdrive, and steps aside for an outside engine
// that takes the scheduler over through the "__takeover" record.  Waits
// are for conditions with generous timeouts, never for timing margins.
#include "scheduling_fixtures.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include "vyl/internal/console.h"
#include "vyl/internal/types.h"

namespace {

using namespace std::chrono_literals;

constexpr auto k_patience = 20s;

bool eventually(const std::function<bool()> &condition, const std::function<void()> &pump = [] {})
{
    auto deadline = std::chrono::steady_clock::now() + k_patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        pump();
        std::this_thread::sleep_for(200us);
    }
    return true;
}

// Earlier tests of the program poll at chosen times far ahead of the
// timer, so clocks here are set on the timer's own time.
void due_in(t_clock *c, double ms)
{
    clock_fset(c, systimer_gettime() + ms);
}

// Where a clock ran: which thread, and whether it was the main one.
struct Ran {
    t_object ob;
    std::atomic<int> count{0};
    std::atomic<bool> on_main{false};
    std::atomic<bool> in_poll{false};
    std::atomic<bool> isr{false};
    std::atomic<bool> timer_thread{false};
    std::atomic<std::thread::id> thread{};
};

void note_run(Ran *r)
{
    r->on_main.store(systhread_ismainthread() != 0);
    r->in_poll.store(sched_isinpoll() != 0);
    r->isr.store(isr() != 0);
    r->timer_thread.store(systhread_istimerthread() != 0);
    r->thread.store(std::this_thread::get_id());
    r->count.fetch_add(1);
}

class TimerThread : public schedtest::Scheduling {
protected:
    void SetUp() override
    {
        schedtest::Scheduling::SetUp();
        triggers().store(0);
        sched_set_triggerschedpollmethod([] { triggers().fetch_add(1); });
        clock = clock_new(&ran, as_method(note_run));
    }
    void TearDown() override
    {
        systimer_stop();
        sched_set_takeover(0);
        systimer_stop();
        sched_setoverdrive(0);
        sched_set_triggerschedpollmethod(nullptr);
        object_free(clock);
        schedtest::Scheduling::TearDown();
    }
    static std::atomic<int> &triggers()
    {
        static std::atomic<int> n{0};
        return n;
    }
    bool ran_once()
    {
        return eventually([this] { return ran.count.load() > 0; });
    }
    Ran ran;
    t_clock *clock = nullptr;
};

TEST_F(TimerThread, WithoutOverdriveTheMainThreadPollsWhenAsked)
{
    systimer_start();
    systimer_start(); // once only
    due_in(clock, 3.0);
    ASSERT_TRUE(eventually([] { return triggers().load() > 0; }));
    EXPECT_EQ(ran.count.load(), 0) << "the timer thread itself runs nothing";
    ASSERT_TRUE(eventually([this] { return ran.count.load() > 0; }, [] { sched_poll(1); }));
    EXPECT_TRUE(ran.on_main.load());
    EXPECT_FALSE(ran.isr.load());
    EXPECT_FALSE(isr());
    EXPECT_NE(gensym("systimer_notifystartiovector")->s_thing, nullptr);
}

TEST_F(TimerThread, InOverdriveClocksRunOnTheTimerThread)
{
    sched_setoverdrive(1);
    systimer_start();
    due_in(clock, 3.0);
    ASSERT_TRUE(ran_once());
    EXPECT_FALSE(ran.on_main.load());
    EXPECT_NE(ran.thread.load(), std::this_thread::get_id());
    EXPECT_TRUE(ran.isr.load());
    EXPECT_TRUE(ran.timer_thread.load());
    EXPECT_TRUE(ran.in_poll.load());
    EXPECT_EQ(triggers().load(), 0);
}

TEST_F(TimerThread, ANewEarlierHeadWakesTheSleepingThread)
{
    sched_setoverdrive(1);
    systimer_start();
    Ran later;
    t_clock *far = clock_new(&later, as_method(note_run));
    due_in(far, 60000.0); // the thread now sleeps its longest wait
    std::this_thread::sleep_for(5ms);
    due_in(clock, 3.0);
    ASSERT_TRUE(ran_once());
    EXPECT_EQ(later.count.load(), 0);
    clock_unset(far);
    object_free(far);
}

TEST_F(TimerThread, StoppingAndRestartingTheThreadKeepsClocksWaiting)
{
    sched_setoverdrive(1);
    systimer_start();
    systimer_stop();
    due_in(clock, 1.0);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ran.count.load(), 0) << "no thread, no poll";
    systimer_start();
    ASSERT_TRUE(ran_once());
}

TEST_F(TimerThread, ASkippedPollIsRetriedOnceTheCriticalIsFree)
{
    sched_setoverdrive(1);
    systimer_start();
    t_critical region = scheduler_get_timer_critical(scheduler_getglobal());
    critical_enter(region);
    due_in(clock, 1.0);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ran.count.load(), 0);
    critical_exit(region);
    ASSERT_TRUE(ran_once());
}

void stop_from_a_clock(Ran *r)
{
    systimer_stop();
    note_run(r);
}

TEST_F(TimerThread, AClockOnTheTimerThreadCannotStopItsOwnThread)
{
    vyl::console::clear();
    object_free(clock);
    clock = clock_new(&ran, as_method(stop_from_a_clock));
    sched_setoverdrive(1);
    systimer_start();
    due_in(clock, 1.0);
    ASSERT_TRUE(ran_once());
    bool refused = false;
    for (const auto &row : vyl::console::rows())
        refused |= row.text == "systimer: the timer thread cannot stop itself";
    EXPECT_TRUE(refused);
}

// An outside audio engine of the test's own: it finds the record, takes
// the scheduler over, and on its own thread writes its time and calls the
// take action once per "vector" until told to hand the scheduler back.
class Engine {
public:
    Engine() : m_record(reinterpret_cast<t_sched_takeover *>(gensym("__takeover")->s_thing)) {}
    ~Engine() { stop(); }
    void start()
    {
        m_thread = std::thread([this] { run(); });
        while (!m_taken.load())
            std::this_thread::yield();
    }
    void stop()
    {
        if (!m_thread.joinable())
            return;
        m_quit.store(true);
        m_thread.join();
    }
    std::thread::id id() const { return m_thread.get_id(); }
    std::atomic<long> vectors{0};

private:
    void run()
    {
        auto settakeover = reinterpret_cast<void (*)(long)>(m_record->t_settakeover);
        auto takeaction = reinterpret_cast<void (*)(void)>(m_record->t_takeaction);
        settakeover(1);
        m_taken.store(true);
        systhread_markasaudiothread_begin();
        while (!m_quit.load()) {
            double engine_time = systimer_gettime();
            __atomic_store(&m_record->t_time, &engine_time, __ATOMIC_RELEASE);
            takeaction();
            vectors.fetch_add(1);
            std::this_thread::sleep_for(1ms);
        }
        systhread_markasaudiothread_end();
        settakeover(0);
    }
    t_sched_takeover *m_record;
    std::thread m_thread;
    std::atomic<bool> m_taken{false};
    std::atomic<bool> m_quit{false};
};

TEST_F(TimerThread, AnEngineTakesTheSchedulerOverAndHandsItBack)
{
    sched_setoverdrive(1);
    systimer_start();
    ASSERT_NE(gensym("__takeover")->s_thing, nullptr);
    {
        Engine engine;
        engine.start();
        due_in(clock, 3.0);
        ASSERT_TRUE(ran_once());
        EXPECT_EQ(ran.thread.load(), engine.id()) << "under takeover the engine's thread polls";
        engine.stop();
    }
    ran.count.store(0);
    due_in(clock, 3.0);
    ASSERT_TRUE(ran_once()) << "the timer thread polls again after the hand-back";
    EXPECT_FALSE(ran.on_main.load());
}

TEST_F(TimerThread, WithoutOverdriveTheEnginesTakeActionPollsNothing)
{
    systimer_start();
    Engine engine;
    engine.start();
    due_in(clock, 1.0);
    ASSERT_TRUE(eventually([&] { return engine.vectors.load() > 20; }));
    EXPECT_EQ(ran.count.load(), 0);
    ASSERT_TRUE(eventually([this] { return ran.count.load() > 0; }, [] { sched_poll(1); }));
    EXPECT_TRUE(ran.on_main.load());
    engine.stop();
}

TEST_F(TimerThread, SwitchingOverdriveUnderTakeoverMovesThePollsBetweenThreads)
{
    systimer_start();
    Engine engine;
    engine.start();
    // Off to on: the engine's thread takes the polls.
    sched_preempt(0, 1);
    sched_setoverdrive(1);
    due_in(clock, 2.0);
    ASSERT_TRUE(ran_once());
    EXPECT_EQ(ran.thread.load(), engine.id());
    engine.stop();
}

// Closing is for good, so the scenario runs in a child process of its own.
TEST_F(TimerThread, AfterCloseAHandBackDoesNotRestartTheThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto scenario = [this] {
        sched_setoverdrive(1);
        systimer_start();
        Engine engine;
        engine.start();
        engine.stop(); // hands back: the thread runs again
        due_in(clock, 1.0);
        if (!ran_once())
            return 1;
        Engine second;
        second.start();
        sched_close();
        second.stop();
        ran.count.store(0);
        due_in(clock, 1.0);
        std::this_thread::sleep_for(20ms);
        return ran.count.load() == 0 ? 0 : 2;
    };
    EXPECT_EXIT(std::_Exit(scenario()), ::testing::ExitedWithCode(0), "");
}

} // namespace
