// The value path of a record: setting states, the output to the owner,
// ramps, modulation, the speed limit, the deferral to the main thread,
// and changes from two threads at once.
#include <atomic>
#include <thread>

#include "parameter_fixtures.h"

namespace paramtest {
namespace {

// Exercises how a value reaches a parameter record and leaves it again for the owner, whose
// received outputs are collected in sets(). Values go in through a setter called between a begin
// and an end of a setting state, or are written to the record's fields and carried on by a tick at
// a given time. Output that is held back or deferred appears only once the test polls the
// scheduler or drains the queue, so each test controls when that happens.
class ValuePath : public ParameterTest {
protected:
    // An integer record with the range 0 to 10, already at the given value. The value is set in
    // the direct state, which outputs it, so the collected outputs are cleared at the end and a
    // test sees only what it causes itself.
    t_param_object *loaded_int(double value)
    {
        t_param_object *r = loaded(owner(), "level");
        set(r, "parameter_type", "1");
        set(r, "parameter_range", "0 10");
        param_begin_setting_state(r, SETTING_DIRECT, 1);
        param_object_parameter_setsornval(r, value);
        param_end_setting_state();
        sets().clear();
        return r;
    }
    static void poll_at(double t) { sched_takepoll(1, &t); }
    // Alternates idle work with the main queue until the idle call reports that it is done, with
    // 100 passes as a bound against looping forever. The closing dequeue runs whatever the last
    // idle call put on the queue.
    static void drain()
    {
        for (int pass = 0; pass < 100 && !sched_idledequeue(); ++pass)
            sched_dequeue();
        sched_dequeue();
    }
};

TEST_F(ValuePath, AnIntThatDoesNotMoveIsNotOutputAgainWhenScheduled)
{
    t_param_object *r = loaded_int(3);
    param_begin_setting_state(r, SETTING_SCHEDULED, 1);
    // As an integer 3.2 is 3, the value the record already has, so a scheduled set outputs
    // nothing. The same call in the direct state below does output, and the owner receives 3.0 and
    // not 3.2.
    param_object_parameter_sornval_setter(r, 3.2);
    param_end_setting_state();
    EXPECT_TRUE(sets().empty());

    param_begin_setting_state(r, SETTING_DIRECT, 1);
    param_object_parameter_sornval_setter(r, 3.2);
    param_end_setting_state();
    ASSERT_EQ(sets().size(), 1u);
    EXPECT_EQ(sets()[0].value, 3.0);
    EXPECT_EQ(sets()[0].state, SETTING_RECORD_OUTPUT);
    EXPECT_EQ(sets()[0].notify, 1);
}

TEST_F(ValuePath, SettingStatesAreKeptPerThread)
{
    t_param_object *r = loaded_int(0);
    // What a thread sees when it has begun no state: -1 for the state, and notification on.
    EXPECT_EQ(param_get_setting_state(r), -1);
    EXPECT_EQ(param_get_notify_state(r), 1);
    param_begin_setting_state(r, SETTING_SCHEDULED, 0);
    EXPECT_EQ(param_get_setting_state(r), SETTING_SCHEDULED);
    EXPECT_EQ(param_get_notify_state(r), 0);
    // Starts at 0 so that the -1 has to come from the other thread. It is read only after the
    // join, which orders the write before the read.
    long elsewhere = 0;
    std::thread other([&] { elsewhere = param_get_setting_state(r); });
    other.join();
    EXPECT_EQ(elsewhere, -1);
    param_begin_setting_state(r, 7, 1);
    EXPECT_EQ(param_get_setting_state(r), SETTING_AUTOMATION) << "an unknown state is an automation input";
    // States nest, so the two that were begun need two ends; one too few would leave this thread
    // in a state for the tests that follow.
    param_end_setting_state();
    param_end_setting_state();
}

TEST_F(ValuePath, RampsMoveTheAutomationValue)
{
    t_param_object *r = loaded(owner(), "ramp");
    set(r, "parameter_range", "0. 20.");
    double now = record_time(r);

    // With no time left the rate counts as the whole remaining step: 4 plus 6 is 10, reached in
    // one tick, and the rate is then cleared.
    r->parameter_automation_value = 4;
    r->automation_rate = 6; // the whole difference, for a ramp of duration 0
    r->automation_ramp_time = now;
    r->automation_ramp_left = 0;
    param_object_tick(r, 0, now);
    EXPECT_EQ(r->parameter_automation_value, 10.0);
    EXPECT_EQ(r->automation_rate, 0.0);

    // Here the rate is per millisecond. Fifty milliseconds at 0.1 give 5. The tick at 150 comes
    // 100 later, but only 50 of the ramp are left, so the value stops at 10 and not 15, and the
    // tick at 300 moves it no further.
    r->parameter_automation_value = 0;
    r->automation_rate = 0.1;
    r->automation_ramp_time = now;
    r->automation_ramp_left = 100;
    // The steps are differences of clock times, exact only to the clock's
    // own rounding once it has run a while.
    param_object_tick(r, 0, now + 50);
    EXPECT_NEAR(r->parameter_automation_value, 5.0, 1e-9);
    param_object_tick(r, 0, now + 150);
    EXPECT_NEAR(r->parameter_automation_value, 10.0, 1e-9);
    param_object_tick(r, 0, now + 300);
    EXPECT_NEAR(r->parameter_automation_value, 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(sets().back().value, 10.0) << "each moving tick outputs";
}

TEST_F(ValuePath, ModulationModesCombineAutomationAndAmount)
{
    struct {
        const char *mode;
        double a, m, out;
    } const cases[] = {
        {"0", 0.3, 0.9, 0.3}, {"1", 0.4, 1.0, 0.4}, {"1", 0.4, -1.0, 0.0}, {"2", 0.25, 1.0, 0.5},
        {"3", 0.5, 1.0, 1.0}, {"4", 0.9, 0.5, 1.0}, {"4", 0.2, -0.5, 0.0},
    };
    for (const auto &c : cases) {
        t_param_object *r = loaded(owner(), "mod");
        set(r, "parameter_range", "0. 1.");
        set(r, "parameter_modmode", c.mode);
        r->parameter_automation_value = c.a;
        r->parameter_modulation_value = c.m;
        param_object_tick_finish(r, record_time(r));
        EXPECT_DOUBLE_EQ(r->parameter_sornval, c.out) << "mode " << c.mode << " a " << c.a << " m " << c.m;
    }
}

TEST_F(ValuePath, TheSpeedLimitHoldsAnOutputBack)
{
    t_param_object *r = loaded(owner(), "limited");
    set(r, "parameter_range", "0. 100.");
    set(r, "parameter_speedlim", "20.");
    double now = record_time(r);
    // With a limit of 20 and the last output 5 ago, the next is due at now + 15. That puts the
    // poll at 10 before it and the poll at 30 after it.
    r->last_output_time = now - 5;
    r->parameter_automation_value = 30;
    param_object_tick(r, 1, now);
    EXPECT_TRUE(sets().empty()) << "5 ms after the last output";
    r->parameter_automation_value = 40;
    param_object_tick(r, 1, now + 1); // replaces the held output
    poll_at(now + 10);
    EXPECT_TRUE(sets().empty());
    poll_at(now + 30);
    // One output, not two: 40 took the place of the held 30 and was not queued behind it.
    ASSERT_EQ(sets().size(), 1u);
    EXPECT_EQ(sets()[0].value, 40.0);
}

TEST_F(ValuePath, DeferredOutputsRunOnTheMainThreadInTheirState)
{
    t_param_object *r = loaded(owner(), "deferred");
    set(r, "parameter_range", "0. 100.");
    set(r, "parameter_defer", "1");
    double now = record_time(r);
    r->last_output_time = now - 100; // past the speed limit
    r->parameter_automation_value = 60;
    // The tick runs on another thread, with its state begun there too, since states belong to a
    // thread. After the join the value is waiting in the queue, and draining on this thread
    // delivers it.
    std::thread scheduler_side([&] {
        param_begin_setting_state(r, SETTING_SCHEDULED, 1);
        param_object_tick(r, 1, now);
        param_end_setting_state();
    });
    scheduler_side.join();
    EXPECT_TRUE(sets().empty());
    drain();
    ASSERT_EQ(sets().size(), 1u);
    EXPECT_EQ(sets()[0].value, 60.0);
    EXPECT_EQ(sets()[0].state, SETTING_RECORD_OUTPUT);
    EXPECT_EQ(r->parameter_sornval, 60.0);
}

// Run under ThreadSanitizer: a host thread automating while the main
// thread sets values and ticks.
TEST_F(ValuePath, TwoThreadsChangeOneRecord)
{
    t_param_object *r = loaded(owner(), "shared");
    set(r, "parameter_range", "0. 100.");
    set(r, "parameter_speedlim", "0.");
    std::atomic<bool> go{false};
    std::thread host([&] {
        // Waits for the flag so that both loops start close together; otherwise one could finish
        // before the other had begun, and they would hardly overlap.
        while (!go.load())
            std::this_thread::yield();
        for (int k = 0; k < 2000; ++k) {
            param_begin_setting_state(r, SETTING_SCHEDULED, 1);
            param_object_set_automation_value(r, double(k % 100));
            param_end_setting_state();
        }
    });
    go = true;
    for (int k = 0; k < 2000; ++k) {
        double distance = 0, real = double(k % 50);
        object_parameter_value_set(r->owner, 1, &distance, &real, 1);
    }
    host.join();
    // Either thread may have written last, so the exact value cannot be known. Both write values
    // from 0 to 99 at most, which leaves the range as the thing to check.
    critical_enter(r->value_lock);
    double v = r->parameter_sornval;
    critical_exit(r->value_lock);
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 100.0);
}

} // namespace
} // namespace paramtest
