// The main-thread event pump with a fake clock and recording sinks: the
// folding of requests into passes, the spacing of passes, what a pass
// skips during the trace loop and in overdrive, and a pass that throws.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "vyl/internal/event_pump.h"
#include "vyl/internal/sched.h"

using vyl::appshell::MainThreadEventHandler;
using vyl::appshell::PumpSinks;

namespace {

struct FakeHost {
    double now = 100.0;
    int posts = 0;
    std::vector<int> timers;
    std::vector<std::string> work;
    int contexts_open = 0;
    bool tracing = false;
    bool overdrive = false;
    std::function<void()> during_dequeue;

    PumpSinks sinks()
    {
        PumpSinks s;
        s.now = [this] { return now; };
        s.post = [this] { ++posts; };
        s.start_timer = [this](int ms) { timers.push_back(ms); };
        s.stop_timer = [] {};
        s.sched_dequeue = [this] {
            work.push_back("dequeue");
            if (during_dequeue)
                during_dequeue();
        };
        s.sysqelem_dequeue = [this] { work.push_back("sysqueue"); };
        s.sched_poll = [this] { work.push_back("poll"); };
        s.first_pass = [this] { work.push_back("first"); };
        s.begin_context = [this] { ++contexts_open; };
        s.end_context = [this] { --contexts_open; };
        s.in_trace_loop = [this] { return tracing; };
        s.overdrive = [this] { return overdrive; };
        return s;
    }
};

TEST(EventPump, AThousandTriggersFromAWorkerGiveOnePass)
{
    FakeHost host;
    MainThreadEventHandler pump(host.sinks());
    std::thread worker([&] {
        for (int k = 0; k < 1000; ++k)
            pump.triggerSchedDequeue();
    });
    worker.join();
    EXPECT_EQ(host.posts, 1);
    EXPECT_TRUE(host.timers.empty());
    pump.handleMessage();
    EXPECT_EQ(host.work, (std::vector<std::string>{"first", "dequeue"}));
    EXPECT_EQ(host.posts, 1); // nothing left pending: no further pass
    EXPECT_EQ(host.contexts_open, 0);
}

// After one served dequeue at t = 100, a request `after` ms later is
// either posted at once (timer 0 below) or waits on the timer.
TEST(EventPump, PassesAreSpacedByTheEventInterval)
{
    struct Case {
        const char *what;
        double interval;
        double after;
        bool sysqueue;
        int timer; // 0: posted at once
    } cases[] = {
        {"dequeue 0.5 ms later waits 1.5, truncated", 2.0, 0.5, false, 1},
        {"dequeue 1.5 ms later: 0.5 is not above 1", 2.0, 1.5, false, 0},
        {"dequeue 3 ms later", 2.0, 3.0, false, 0},
        {"system queue 5 ms after its service", 2.0, 5.0, true, 0},
        {"system queue 0.5 ms after its service", 2.0, 0.5, true, 1},
        {"event interval 20, dequeue 0.5 ms later", 20.0, 0.5, false, 19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        MainThreadEventHandler pump(host.sinks());
        pump.setEventInterval(c.interval);
        pump.triggerSchedDequeue();
        pump.triggerSysqelemDequeue();
        pump.handleMessage(); // both served at t = 100
        host.posts = 0;
        host.now += c.after;
        if (c.sysqueue)
            pump.triggerSysqelemDequeue();
        else
            pump.triggerSchedDequeue();
        if (c.timer == 0) {
            EXPECT_EQ(host.posts, 1);
            EXPECT_TRUE(host.timers.empty());
        } else {
            EXPECT_EQ(host.posts, 0);
            EXPECT_EQ(host.timers, std::vector<int>{c.timer});
        }
    }
}

TEST(EventPump, ARequestDuringAPassIsServedByTheNext)
{
    FakeHost host;
    MainThreadEventHandler pump(host.sinks());
    host.during_dequeue = [&] {
        host.during_dequeue = nullptr;
        pump.triggerSchedDequeue(); // inside the pass: only sets the flag
    };
    pump.triggerSchedDequeue();
    EXPECT_EQ(host.posts, 1);
    pump.handleMessage();
    // The end of the pass scheduled the next one, spaced by the interval.
    EXPECT_EQ(host.timers, std::vector<int>{2});
    pump.timerCallback();
    EXPECT_EQ(host.work, (std::vector<std::string>{"first", "dequeue", "dequeue"}));
}

TEST(EventPump, OnePassServesEveryKindPending)
{
    FakeHost host;
    MainThreadEventHandler pump(host.sinks());
    pump.triggerSchedPoll();
    pump.triggerSysqelemDequeue();
    pump.triggerSchedDequeue();
    EXPECT_EQ(host.posts, 1);
    pump.handleMessage();
    EXPECT_EQ(host.work, (std::vector<std::string>{"first", "dequeue", "sysqueue", "poll"}));
}

TEST(EventPump, TheTraceLoopLetsOnlyTheSystemQueueRunAndOverdriveSkipsOnlyThePoll)
{
    FakeHost host;
    MainThreadEventHandler pump(host.sinks());
    pump.handleMessage(); // the one-time start-up out of the way
    host.work.clear();

    host.tracing = true;
    pump.triggerSchedDequeue();
    pump.triggerSysqelemDequeue();
    pump.triggerSchedPoll();
    host.posts = 0;
    pump.handleMessage();
    EXPECT_EQ(host.work, std::vector<std::string>{"sysqueue"});
    // The skipped work re-arms the pump.
    EXPECT_EQ(host.posts + static_cast<int>(host.timers.size()), 1);

    host.tracing = false;
    host.overdrive = true;
    host.work.clear();
    host.now += 50;
    pump.handleMessage();
    EXPECT_EQ(host.work, std::vector<std::string>{"dequeue"});

    host.overdrive = false;
    host.work.clear();
    host.now += 50;
    pump.handleMessage();
    EXPECT_EQ(host.work, std::vector<std::string>{"poll"});
    EXPECT_EQ(host.contexts_open, 0);
}

TEST(EventPump, AnExceptionOutOfADequeueEndsThePassAndLeavesThePumpWorking)
{
    FakeHost host;
    MainThreadEventHandler pump(host.sinks());
    host.during_dequeue = [&] { throw std::runtime_error("bad element"); };
    pump.triggerSchedDequeue();
    pump.triggerSchedPoll();
    EXPECT_THROW(pump.handleMessage(), std::runtime_error);
    EXPECT_EQ(host.contexts_open, 0);
    // The poll the pass never reached is still pending and was re-armed.
    int scheduled = host.posts + static_cast<int>(host.timers.size());
    EXPECT_EQ(scheduled, 2);
    host.during_dequeue = nullptr;
    host.work.clear();
    pump.handleMessage();
    EXPECT_EQ(host.work, std::vector<std::string>{"poll"});
    pump.triggerSchedDequeue();
    EXPECT_EQ(host.posts + static_cast<int>(host.timers.size()), 3);
}

} // namespace
