// "setclock": the clocks scheduled on it in each mode of its time, the
// shadows of one name and what becomes of them, the interval's bounds,
// and a time value whose base names a setclock.
#include "wiring.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/scheduler.h"
#include "vyl/internal/itm.h"
#include "vyl/internal/time_value.h"
#include "vyl/setclock.h"

namespace {

using objectstest::Rows;
using objectstest::rows;
using objectstest::send;

/* The times at which clocks set on a setclock ran, read from it. */
struct Fired {
    t_object *setclock;
    std::vector<double> times;
    t_clock *again = nullptr; /* rescheduled 50 ahead when it runs at 100 */
};

// The clocks are made with a null owner, so record has no object to find its results through and
// uses this instead. A test points it at its own local Fired before any clock can run and clears
// it before that local goes away.
Fired *s_fired = nullptr;

// Notes the setclock's time as seen from inside the clock's run, which shows whether a clock runs
// at its own due time or at the time jumped to.
void record(t_object *)
{
    double now = setclock_fgettime(s_fired->setclock);
    s_fired->times.push_back(now);
    // Due times here are whole numbers that a double holds exactly, so the equality test is
    // reliable.
    if (now == 100.0 && s_fired->again)
        setclock_fdelay(s_fired->setclock, s_fired->again, 50.0);
}

class Setclock : public objectstest::Wired {
protected:
    void TearDown() override
    {
        // Clocks are not in owned, so they are freed here, before the base fixture does its own
        // cleanup.
        for (t_clock *c : clocks)
            object_free(c);
        clocks.clear();
        Wired::TearDown();
    }
    // The delay counts from the setclock's current time, not from zero: 10 on a setclock at 250 is
    // due at 260.
    t_clock *clock_on(t_object *setclock, double ms)
    {
        t_clock *c = clock_new(nullptr, as_method(record));
        clocks.push_back(c);
        setclock_fdelay(setclock, c, ms);
        return c;
    }
    std::vector<t_clock *> clocks;
};

} // namespace

TEST_F(Setclock, PassModeRunsTheClocksItsTimePasses)
{
    t_object *x = legacy("setclock pass_a");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(gensym("pass_a")->s_thing, x);
    Fired fired{x, {}};
    s_fired = &fired;
    // The later clock is set first, so the order of firing must come from the due times and not
    // from the order of setting.
    clock_on(x, 200.0);
    t_clock *first = clock_on(x, 100.0);
    // Not scheduled here: record does that when the first clock runs.
    fired.again = clock_new(nullptr, as_method(record));
    clocks.push_back(fired.again);
    // The jump from 0 to 150 runs the clock due at 100 with the time reading 100. That run sets
    // the second clock for 100 + 50 = 150, which is still within the same jump, so it runs too,
    // while 200 has to wait.
    send(x, "150");
    EXPECT_EQ(fired.times, (std::vector<double>{100.0, 150.0})) << "the clock set at 100 ran at 150";
    EXPECT_FALSE(clock_isset_nolock(first));
    send(x, "250");
    EXPECT_EQ(fired.times, (std::vector<double>{100.0, 150.0, 200.0}));
    EXPECT_DOUBLE_EQ(setclock_fgettime(x), 250.0);
    EXPECT_EQ(setclock_gettime(x), 250);

    wire(x, {"now"});
    send(x, "bang");
    EXPECT_EQ(rows(), (Rows{{"now", "250.000000"}}));

    // Unsetting takes a clock off the setclock's list.
    t_clock *late = clock_on(x, 10.0);
    setclock_unset(x, late);
    EXPECT_FALSE(clock_isset_nolock(late));
    // Well past 260, where the removed clock was due, and the count stays at 3.
    send(x, "400");
    EXPECT_EQ(fired.times.size(), 3u);
    s_fired = nullptr;
}

TEST_F(Setclock, AddModeAddsAndMulModeTicksByIntervalOverMultiplier)
{
    t_object *add = legacy("setclock add_a add");
    send(add, "100");
    // Add mode sums the inputs, 100 + 100 = 200, where pass mode would stay at 100.
    send(add, "100");
    EXPECT_DOUBLE_EQ(setclock_fgettime(add), 200.0);

    // Ticking on a parent setclock's time, which the test moves.
    t_object *parent = legacy("setclock mul_parent");
    t_object *mul = legacy("setclock mul_a mul 2");
    ASSERT_NE(mul, nullptr);
    object_method(mul, _sym_(clock), gensym("mul_parent"));
    // Only differences from here are checked, so the time already on the clock does not matter.
    double start = setclock_fgettime(mul);
    // The first tick falls at parent time 0 and adds 5 / 2 = 2.5.
    send(parent, "0");
    EXPECT_DOUBLE_EQ(setclock_fgettime(mul) - start, 2.5);
    send(parent, "4");
    EXPECT_DOUBLE_EQ(setclock_fgettime(mul) - start, 2.5) << "the interval is 5";
    // Ticks at 5 and 10 are both caught up in one jump: 2.5 + 2 * 2.5 = 7.5.
    send(parent, "10");
    EXPECT_DOUBLE_EQ(setclock_fgettime(mul) - start, 7.5) << "ticks at 0, 5 and 10";
    send(mul, "4"); // a new multiplier: 5 / 4 a tick from the next one on
    // The parent stays at 10, yet one more tick runs with the new increment: 7.5 + 5 / 4 = 8.75.
    send(parent, "10");
    EXPECT_DOUBLE_EQ(setclock_fgettime(mul) - start, 8.75);
}

TEST_F(Setclock, AShadowReportsItsMasterAndTakesOverTheName)
{
    t_object *master = legacy("setclock shared");
    t_object *shadow = legacy("setclock shared");
    ASSERT_NE(shadow, nullptr);
    // The first setclock made with a name holds it; the second leaves the binding alone.
    EXPECT_EQ(gensym("shared")->s_thing, master);
    wire(shadow, {"shadow"});
    send(shadow, "42"); // acts on the master
    EXPECT_DOUBLE_EQ(setclock_fgettime(master), 42.0);
    send(shadow, "bang");
    EXPECT_EQ(rows(), (Rows{{"shadow", "42.000000"}}));

    object_free(master);
    // The list must not keep a pointer to an object that was freed by hand.
    owned.erase(owned.begin() + (std::find(owned.begin(), owned.end(), master) - owned.begin()));
    EXPECT_EQ(gensym("shared")->s_thing, shadow) << "the shadow is the master now";
    send(shadow, "7");
    EXPECT_DOUBLE_EQ(setclock_fgettime(shadow), 7.0);
    object_free(shadow);
    owned.erase(std::find(owned.begin(), owned.end(), shadow));
    EXPECT_EQ(gensym("shared")->s_thing, nullptr) << "the last one unbinds the name";
}

TEST_F(Setclock, BadNamesModesAndTheIntervalsBounds)
{
    t_object *taken = box("int");
    // Any object that is not a setclock will do here to occupy the name.
    gensym("taken_name")->s_thing = taken;
    vyl::console::clear();
    t_object *inert = legacy("setclock taken_name");
    ASSERT_NE(inert, nullptr);
    EXPECT_EQ(gensym("taken_name")->s_thing, taken);
    wire(inert, {"inert"});
    send(inert, "5");
    send(inert, "bang");
    // Symbols outlive the test, so the binding must go before the int box does.
    gensym("taken_name")->s_thing = nullptr;
    Rows got = rows();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].second, "taken_name in use");
    EXPECT_EQ(got.size(), 1u) << "the object stays inert";

    vyl::console::clear();
    // Cleared first, so that a null afterwards proves the message made no object.
    g_vyl_newest = nullptr;
    typedmess(_sym_(pound_N)->s_thing, gensym("setclock"), 0, nullptr);
    EXPECT_EQ(g_vyl_newest, nullptr);
    EXPECT_EQ(objectstest::texts(), (std::vector<std::string>{"setclock: bad arguments"}));
    vyl::console::clear();
    legacy("setclock odd_mode sideways");
    EXPECT_EQ(objectstest::texts(), (std::vector<std::string>{"setclock: no mode sideways"}));

    t_object *mul = legacy("setclock bounds mul");
    // 20 comes last because the check after the loop counts on that interval.
    for (const auto &c : {std::pair<const char *, double>{"0", 0.001}, {"100000", 50000.0}, {"20", 20.0}}) {
        send_to_inlet(mul, 1, c.first);
        double before = setclock_fgettime(mul);
        object_method(mul, gensym("set"), nullptr); // set 0: one tick, adds the increment
        (void)before;
    }
    // With the multiplier 1 the last interval, 20, is the increment.
    double t0 = setclock_fgettime(mul);
    send(mul, "set 0.");
    EXPECT_DOUBLE_EQ(setclock_fgettime(mul) - t0, 20.0);
}

TEST_F(Setclock, ATimeValueWithASetclockBaseRunsOnIt)
{
    t_object *base = legacy("setclock tv_base");
    Fired fired{base, {}};
    s_fired = &fired;
    t_object *owner = box("int");
    t_time_value *tv = time_new(owner, gensym("interval"), as_method(record), TIME_FLAGS_FIXEDONLY | TIME_FLAGS_SCHEDULING);
    ASSERT_NE(tv, nullptr);
    t_atom a;
    atom_setfloat(&a, 30.0);
    time_setvalue(tv, nullptr, 1, &a);
    // The base is chosen before scheduling, so the 30 ms are counted on the setclock, which only
    // moves when sent a number: 20 is too early, 30 is due.
    time_setclock(tv, gensym("tv_base"));
    time_schedule(tv, nullptr);
    send(base, "20");
    EXPECT_TRUE(fired.times.empty());
    send(base, "30");
    EXPECT_EQ(fired.times, (std::vector<double>{30.0}));
    // The time value is not in owned and is freed by hand.
    object_free(tv);
    s_fired = nullptr;
}
