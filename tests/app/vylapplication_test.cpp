// The kernel object "vylapplication": nested loops left in order by
// "quit", "quit" at depth 0 with and without force, the pump's interval
// following the application object, and the kernel's trigger hooks
// reaching its pump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyl/internal/vylapplication.h"
#include "vyl/vyl.h"
#include "vyl/internal/startup.h"

namespace {

// Runs the application object against a host made of lambdas, so that no real message loop or
// timer takes part and what it asks for shows as counts in a Loop. One call of run_loop is a
// slice; a test scripts it through on_slice, from which it can send "run" or "quit" into the
// running loop. The host must be set before vylapplication_init, which posts at once, and the
// object is then reached through its symbol.
struct Loop {
    std::vector<std::string> trace;
    int quits = 0;
    int posts = 0;
    int slices = 0;
    std::function<void()> on_slice;
};

class VylApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        vyl::appshell::AppHost host;
        host.sinks = vyl::appshell::kernel_sinks();
        // The clock stands still, so no result depends on how fast the test runs.
        host.sinks.now = [] { return 100.0; };
        // A post is counted but not delivered; a test that wants the pass calls handleMessage
        // itself.
        host.sinks.post = [this] { ++loop.posts; };
        host.sinks.start_timer = [](int) {};
        host.run_loop = [this](int) {
            ++loop.slices;
            if (loop.on_slice)
                loop.on_slice();
            // The count is shared by nested loops, so the limit bounds them together.
            return loop.slices < 1000; // a runaway loop ends the test instead of hanging it
        };
        host.quit_application = [this] { ++loop.quits; };
        vyl::appshell::vylapplication_sethost(host);
        vylapplication_init();
        app = gensym("vylapplication")->s_thing;
        ASSERT_NE(app, nullptr);
    }
    // One test has shut the object down already, so a second shutdown must be accepted.
    void TearDown() override { vylapplication_shutdown(); }

    void send(const char *msg, long arg = 0)
    {
        if (std::string(msg) == "run")
            object_method(app, gensym("run"));
        else
            object_method(app, gensym(msg), reinterpret_cast<void *>(arg));
    }

    Loop loop;
    t_object *app = nullptr;
};

TEST_F(VylApplication, RunInsideRunThenTwoQuitsLeavesBothLevelsInOrder)
{
    int step = 0;
    loop.on_slice = [&] {
        // The step advances before the case runs, so the slice of the nested loop, entered from
        // case 0, already sees case 1.
        switch (step++) {
        case 0:
            loop.trace.push_back("outer slice: run");
            send("run");
            loop.trace.push_back("inner returned");
            break;
        case 1:
            loop.trace.push_back("inner slice: quit");
            send("quit", 0);
            break;
        case 2:
            loop.trace.push_back("outer slice: quit");
            send("quit", 0);
            break;
        default:
            loop.trace.push_back("too many slices");
        }
    };
    send("run");
    loop.trace.push_back("outer returned");
    EXPECT_EQ(loop.trace, (std::vector<std::string>{"outer slice: run", "inner slice: quit", "inner returned",
                                                     "outer slice: quit", "outer returned"}));
    // Each quit was used up by one loop level, so none reached the host.
    EXPECT_EQ(loop.quits, 0);
}

TEST_F(VylApplication, QuitAtDepthZeroEndsTheApplicationOnlyWithForce)
{
    send("quit", 0);
    EXPECT_EQ(loop.quits, 0);
    send("quit", 1);
    EXPECT_EQ(loop.quits, 1);
}

TEST_F(VylApplication, TheIntervalFollowsTheApplicationObject)
{
    t_object *vyl = gensym("vyl")->s_thing;
    ASSERT_NE(vyl, nullptr);
    auto *pump = vyl::appshell::vylapplication_handler();
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->eventInterval(), 2.0);
    object_attr_setlong(vyl, gensym("eventinterval"), 10);
    EXPECT_EQ(pump->eventInterval(), 10.0);
    // Another attribute of the same object changes and must leave the interval alone.
    object_attr_setlong(vyl, gensym("mixerlatency"), 50);
    EXPECT_EQ(pump->eventInterval(), 10.0);
    // The application object is not remade by this fixture, so the value is put back for the tests
    // that expect 2.
    object_attr_setlong(vyl, gensym("eventinterval"), 2);
}

TEST_F(VylApplication, TheKernelHooksReachThePump)
{
    // vylapplication_init asked for the first pass.
    EXPECT_EQ(loop.posts, 1);
    // Takes the pass already asked for, so that the trigger below has to post a new one.
    vyl::appshell::vylapplication_handler()->handleMessage();
    vylapplication_triggerschedpoll();
    EXPECT_EQ(loop.posts, 2);
    vylapplication_shutdown();
    vylapplication_triggerscheddequeue(); // no object: nothing
    EXPECT_EQ(loop.posts, 2);
}

} // namespace
