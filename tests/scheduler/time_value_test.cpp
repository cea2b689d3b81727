// Time values and time-valued attributes on the global timeline: what an
// attribute offers and holds, values written in bars following signature
// changes, quantising, the positive minimum, limited scheduling, text that
// does not parse, switching transports, and the scheduler's restart.
#include <string>
#include <vector>

#include "itm_fixtures.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/types.h"
#include "vyl/internal/sched.h"

namespace {

using itmtest::Timeline;

// Puts time values into small objects and works them through attributes and the timeline.
// holder_class() makes a class with a "delay" attribute, and holder() creates an object with a
// value of that name; the tests give both the same flags. set() and words() write and read the
// attribute, while obj() reaches attributes of the value itself. Scheduling tests resume the
// timeline inside at(), move time on with poll_at(), then check how often holder_task ran and at
// which tick. At 120 bpm a millisecond is 0.96 ticks.
t_object *obj(t_time_value *x)
{
    return reinterpret_cast<t_object *>(x);
}

// ob comes first so that a Holder pointer is also a valid t_object pointer. The values belong to
// the holder and are freed with it; grid is made by the tests that need a second value.
struct Holder {
    t_object ob;
    t_time_value *delay;
    t_time_value *grid;
    int runs;
    double lastticks;
    int reschedules;
    double heard; // the attribute a value writes its milliseconds to
};

void holder_task(Holder *x)
{
    ++x->runs;
    // Notes the position on the value's own transport while the task runs, so tests can check the
    // musical place and not just that time has passed.
    x->lastticks = itm_getticks(time_getitm(x->delay));
}

void holder_reschedule(Holder *x, t_time_value *)
{
    ++x->reschedules;
}

void holder_free(Holder *x)
{
    object_free(x->delay);
    object_free(x->grid);
}

// The registration is not undone after a test, so every caller passes a name of its own.
t_class *holder_class(const char *name, long flags)
{
    t_class *c = class_new(name, nullptr, as_method(holder_free), sizeof(Holder), nullptr, 0);
    class_addmethod(c, as_method(holder_reschedule), "reschedule", ATOMTYPE_CANT, 0);
    class_time_addattr(c, "delay", "Delay", flags);
    // A plain stored field under a name, which lets time_listen() deliver into it by attribute.
    class_addattr(c, attr_offset_new("heard", gensym("float64"), 0, nullptr, nullptr, offsetof(Holder, heard)));
    class_register(gensym("nobox"), c);
    return c;
}

class TimeValues : public Timeline {
protected:
    Holder *holder(t_class *c, long flags)
    {
        auto *x = static_cast<Holder *>(object_alloc(c));
        // The name links the value to the class's "delay" attribute; reads and writes of that
        // attribute then reach this value.
        x->delay = time_new(&x->ob, gensym("delay"), as_method(holder_task), flags);
        made.push_back(x);
        return x;
    }
    void TearDown() override
    {
        for (Holder *x : made) {
            // A value may still have a run due, and its task takes the holder as argument, so it
            // is stopped before the holder is freed.
            time_stop(x->delay);
            object_free(x);
        }
        made.clear();
        Timeline::TearDown();
    }
    static std::vector<std::string> words(t_object *x, const char *attr)
    {
        long argc = 0;
        t_atom *argv = nullptr;
        std::vector<std::string> out;
        // A failed read gives an empty list, which differs from every list the tests expect.
        if (object_attr_getvalueof(x, gensym(attr), &argc, &argv) != 0)
            return out;
        for (long i = 0; i < argc; ++i)
            out.push_back(argv[i].a_type == ATOMTYPE_SYM ? argv[i].a_w.w_sym->s_name
                                                         : std::to_string(atom_getfloat(argv + i)));
        sysmem_freeptr(argv);
        return out;
    }
    static t_kernel_err set(t_object *x, std::vector<t_atom> atoms)
    {
        return object_attr_setvalueof(x, gensym("delay"), static_cast<long>(atoms.size()), atoms.data());
    }
    std::vector<Holder *> made;
};

TEST_F(TimeValues, TicksOnlyAttributeOffersMusicalUnitsAndConvertsFixedOnes)
{
    t_class *c = holder_class("itmtest_ticksonly", TIME_FLAGS_TICKSONLY);
    long argc = 0;
    t_atom *argv = nullptr;
    // Asked of the class, before any object exists: the units on offer follow from the attribute's
    // flags.
    ASSERT_EQ(class_attr_attr_getvalueof(c, gensym("delay"), gensym("units"), &argc, &argv), 0);
    std::string units;
    for (long i = 0; i < argc; ++i)
        units += std::string(i ? " " : "") + atom_getsym(argv + i)->s_name;
    sysmem_freeptr(argv);
    EXPECT_EQ(units, "ticks bars.beats.units notevalues");
    Holder *x = holder(c, TIME_FLAGS_TICKSONLY);
    EXPECT_EQ(time_getowner(x->delay), &x->ob) << "the value's task runs for its owner";
    EXPECT_EQ(time_getowner(nullptr), nullptr);
    ASSERT_EQ(set(&x->ob, {sym_atom("4n")}), 0);
    EXPECT_DOUBLE_EQ(time_getticks(x->delay), 480.0);
    // The value keeps the note as it was written and not just its 480 ticks.
    EXPECT_EQ(words(&x->ob, "delay"), (std::vector<std::string>{"4n", "notevalues"}));
    ASSERT_EQ(set(&x->ob, {long_atom(250), sym_atom("ms")}), 0);
    // 250 ms * 0.96 = 240. A fixed unit is not kept under this mode, so the attribute reads back
    // in ticks.
    EXPECT_DOUBLE_EQ(time_getticks(x->delay), 240.0);
    EXPECT_EQ(words(&x->ob, "delay").back(), "ticks");
    EXPECT_FALSE(time_isfixedunit(x->delay));
}

TEST_F(TimeValues, TextThatDoesNotParseKeepsTheValueAndFails)
{
    Holder *x = holder(holder_class("itmtest_plain", 0), 0);
    ASSERT_EQ(set(&x->ob, {long_atom(300)}), 0);
    EXPECT_NE(set(&x->ob, {sym_atom("fast")}), 0);
    EXPECT_DOUBLE_EQ(time_getms(x->delay), 300.0);
    EXPECT_TRUE(time_isfixedunit(x->delay));
}

// The attribute takes ten atoms at most: an eleventh, here the unit that
// would make the list a clock time, is left out.
TEST_F(TimeValues, AnAttributeReadsTenAtomsAtMost)
{
    Holder *x = holder(holder_class("itmtest_tenatoms", 0), 0);
    std::vector<t_atom> atoms;
    // Ten bare numbers read as bars, beats and units. Cutting off the eleventh atom must therefore
    // give the same ticks as never sending it.
    for (long n = 1; n <= 10; ++n)
        atoms.push_back(long_atom(n));
    std::vector<t_atom> eleven = atoms;
    eleven.push_back(sym_atom("ms"));
    ASSERT_EQ(set(&x->ob, eleven), 0);
    const double ticks_of_eleven = time_getticks(x->delay);
    EXPECT_FALSE(time_isfixedunit(x->delay));
    EXPECT_EQ(words(&x->ob, "delay").back(), "bars.beats.units");
    ASSERT_EQ(set(&x->ob, atoms), 0);
    EXPECT_DOUBLE_EQ(time_getticks(x->delay), ticks_of_eleven);
    // Four numbers and the unit make five atoms, within the limit, so this time the list is read
    // as a fixed time.
    atoms.resize(4);
    atoms.push_back(sym_atom("ms"));
    ASSERT_EQ(set(&x->ob, atoms), 0);
    EXPECT_TRUE(time_isfixedunit(x->delay)) << "with room for it the unit counts";
}

TEST_F(TimeValues, BarsFollowTheTimeSignature)
{
    Holder *x = holder(holder_class("itmtest_bars", TIME_FLAGS_TICKSONLY), TIME_FLAGS_TICKSONLY);
    ASSERT_EQ(set(&x->ob, {sym_atom("1.0.0")}), 0);
    EXPECT_DOUBLE_EQ(time_getticks(x->delay), 1920.0);
    itm_settimesignature(global(), 3, 4);
    // Nothing was set again: the value holds the bar as written and works out its ticks from the
    // signature in force. A 3/4 bar is 3 * 480 = 1440 ticks, or 1500 ms.
    EXPECT_DOUBLE_EQ(time_getticks(x->delay), 1440.0);
    EXPECT_DOUBLE_EQ(time_getms(x->delay), 1500.0);
}

TEST_F(TimeValues, QuantisedDelaysLandOnTheGrid)
{
    long flags = TIME_FLAGS_TICKSONLY | TIME_FLAGS_SCHEDULING;
    Holder *x = holder(holder_class("itmtest_quantise", flags), flags);
    // No task: the grid is only looked at when the delay is scheduled and never runs by itself.
    x->grid = time_new(&x->ob, gensym("quantize"), nullptr, TIME_FLAGS_TICKSONLY);
    t_atom eighth = sym_atom("8n"), quarter = sym_atom("4n");
    time_setvalue(x->delay, nullptr, 1, &eighth);
    time_setvalue(x->grid, nullptr, 1, &quarter);
    itm_seek(global(), 0.0, 100.0);
    // The eighth from tick 100 would end at 340. The next quarter-note line is 480, so the wait
    // becomes 480 - 100 = 380.
    EXPECT_DOUBLE_EQ(time_calcquantize(x->delay, global(), x->grid), 380.0);
    double t0 = future();
    at(t0, [&] {
        itm_resume(global());
        time_schedule(x->delay, x->grid);
    });
    // 380 ticks take about 396 ms, so the run falls well inside these 500 ms.
    poll_at(t0 + 500.0);
    EXPECT_EQ(x->runs, 1);
    EXPECT_DOUBLE_EQ(x->lastticks, 480.0);
}

TEST_F(TimeValues, PositiveMinimumIgnoresSmallerValues)
{
    long flags = TIME_FLAGS_POSITIVE;
    Holder *x = holder(holder_class("itmtest_positive", flags), flags);
    ASSERT_EQ(set(&x->ob, {long_atom(20)}), 0);
    t_atom ten[2] = {long_atom(10), sym_atom("ms")};
    // The minimum is an attribute of the time value, not of the holder, hence obj().
    ASSERT_EQ(object_attr_setvalueof(obj(x->delay), gensym("positiveminimum"), 2, ten), 0);
    // 5 ms is below the minimum of 10, and the set fails with 20 ms left in place. It is not
    // raised to the minimum.
    EXPECT_NE(set(&x->ob, {long_atom(5), sym_atom("ms")}), 0);
    EXPECT_DOUBLE_EQ(time_getms(x->delay), 20.0);
    t_atom zero = long_atom(0);
    // A minimum of 0 lifts the limit, and the 5 ms refused above are accepted.
    ASSERT_EQ(object_attr_setvalueof(obj(x->delay), gensym("positiveminimum"), 1, &zero), 0);
    EXPECT_EQ(set(&x->ob, {long_atom(5), sym_atom("ms")}), 0);
    EXPECT_DOUBLE_EQ(time_getms(x->delay), 5.0);
    EXPECT_EQ(words(obj(x->delay), "positiveminimum"), (std::vector<std::string>{std::to_string(0.0)}));

    Holder *plain = holder(holder_class("itmtest_notpositive", 0), 0);
    // Without the positive flag a value refuses to have a minimum.
    EXPECT_NE(object_attr_setvalueof(obj(plain->delay), gensym("positiveminimum"), 2, ten), 0);
}

TEST_F(TimeValues, LimitedSchedulingRunsAtOnceThenOnceTheValueHasElapsed)
{
    long flags = TIME_FLAGS_TICKSONLY | TIME_FLAGS_SCHEDULING;
    Holder *x = holder(holder_class("itmtest_limit", flags), flags);
    ASSERT_EQ(set(&x->ob, {sym_atom("4n")}), 0);
    double t0 = future();
    at(t0, [&] {
        itm_resume(global());
        // The first call runs the task at once. The second comes too early and waits until the
        // quarter note, 480 ticks or 500 ms, has gone by.
        time_schedule_limit(x->delay, nullptr);
        time_schedule_limit(x->delay, nullptr);
    });
    EXPECT_EQ(x->runs, 1);
    // 400 ms is tick 384, still short of 480.
    poll_at(t0 + 400.0);
    EXPECT_EQ(x->runs, 1);
    poll_at(t0 + 600.0);
    EXPECT_EQ(x->runs, 2);
    EXPECT_DOUBLE_EQ(x->lastticks, 480.0);
}

TEST_F(TimeValues, ARestartForgetsAPendingLimitedTask)
{
    long flags = TIME_FLAGS_SCHEDULING;
    Holder *x = holder(holder_class("itmtest_restart", flags), flags);
    ASSERT_EQ(set(&x->ob, {long_atom(100)}), 0);
    double t0 = future();
    at(t0, [&] {
        time_schedule_limit(x->delay, nullptr);
        time_schedule_limit(x->delay, nullptr); // pending
    });
    sched_ignorecancel(0);
    sched_stop(); // the pending clock is dropped
    sched_restart();
    // If the value still believed a run was pending, this call would add nothing and the count
    // would stay at 1. The first run and this one make the two expected below; the pending run was
    // lost with its clock.
    at(t0 + 50.0, [&] { time_schedule_limit(x->delay, nullptr); });
    poll_at(t0 + 200.0);
    EXPECT_EQ(x->runs, 2) << "the call after the restart schedules again";
}

TEST_F(TimeValues, SwitchingTransportReschedulesEveryValue)
{
    long flags = TIME_FLAGS_TRANSPORT | TIME_FLAGS_TICKSONLY;
    Holder *x = holder(holder_class("itmtest_transport", flags), flags);
    x->grid = time_new(&x->ob, gensym("quantize"), nullptr, TIME_FLAGS_TICKSONLY);
    EXPECT_EQ(words(&x->ob, "transport"), (std::vector<std::string>{"internal"}));
    ASSERT_EQ(object_attr_setsym(&x->ob, gensym("transport"), gensym("itmtest_other")), 0);
    // One for each value of the holder, delay and grid, although the grid was made without the
    // transport flag.
    EXPECT_EQ(x->reschedules, 2);
    EXPECT_EQ(time_getitm(x->delay), itm_getnamed(gensym("itmtest_other"), nullptr, nullptr, 0));
    EXPECT_EQ(words(&x->ob, "transport"), (std::vector<std::string>{"itmtest_other"}));
    object_attr_setsym(&x->ob, gensym("transport"), gensym("itmtest_other"));
    EXPECT_EQ(x->reschedules, 2) << "the same transport changes nothing";
}

TEST_F(TimeValues, APermanentPlaceMovesWithASignatureChangeBeforeIt)
{
    long flags = TIME_FLAGS_TICKSONLY | TIME_FLAGS_POSITION | TIME_FLAGS_PERMANENT | TIME_FLAGS_SCHEDULING;
    Holder *x = holder(holder_class("itmtest_place", flags), flags);
    ASSERT_EQ(set(&x->ob, {sym_atom("3.1.0")}), 0);
    // As a place, bar 3 beat 1 lies two whole bars in: 2 * 1920 = 3840, and after the change to
    // 3/4, 2 * 1440 = 2880.
    EXPECT_DOUBLE_EQ(time_getticks(x->delay), 3840.0);
    itm_settimesignature(global(), 3, 4);
    EXPECT_DOUBLE_EQ(time_getticks(x->delay), 2880.0);
    double t0 = future();
    at(t0, [] { itm_resume(itm_getglobal()); });
    poll_at(t0 + 3000.0); // tick 2880
    EXPECT_EQ(x->runs, 1);
    EXPECT_DOUBLE_EQ(x->lastticks, 2880.0);
    poll_at(t0 + 4000.0);
    // The timeline has gone past the place, and a permanent value does not run again until it is
    // reached anew.
    EXPECT_EQ(x->runs, 1);
}

TEST_F(TimeValues, ListenersHearTheMillisecondsAgainAfterTempoChanges)
{
    Holder *x = holder(holder_class("itmtest_listen", TIME_FLAGS_TICKSONLY), TIME_FLAGS_TICKSONLY);
    ASSERT_EQ(set(&x->ob, {sym_atom("4n")}), 0);
    time_listen(x->delay, gensym("heard"));
    // Listening delivers the current value at once, without waiting for a change.
    EXPECT_DOUBLE_EQ(x->heard, 500.0);
    object_attr_setfloat(global(), gensym("tempo"), 60.0);
    // The quarter note is still 480 ticks, but at 60 bpm it lasts 1000 ms. The eighth set below is
    // half of that.
    EXPECT_DOUBLE_EQ(x->heard, 1000.0);
    ASSERT_EQ(set(&x->ob, {sym_atom("8n")}), 0);
    EXPECT_DOUBLE_EQ(x->heard, 500.0);
}

TEST_F(TimeValues, PhaseAndNowFollowTheTimeline)
{
    long flags = TIME_FLAGS_TICKSONLY | TIME_FLAGS_SCHEDULING;
    Holder *x = holder(holder_class("itmtest_phase", flags), flags);
    x->grid = time_new(&x->ob, gensym("quantize"), nullptr, TIME_FLAGS_TICKSONLY);
    t_atom half = sym_atom("2n");
    time_setvalue(x->grid, nullptr, 1, &half);
    ASSERT_EQ(set(&x->ob, {sym_atom("4n")}), 0);
    itm_seek(global(), 0.0, 600.0);
    // Starting at -1 shows that all three were written, the slope of 0 included.
    double phase = -1.0, slope = -1.0, ticks = -1.0;
    time_getphase(x->delay, &phase, &slope, &ticks);
    EXPECT_DOUBLE_EQ(ticks, 600.0);
    // Tick 600 is 120 ticks into the second quarter note, and 120 / 480 = 0.25.
    EXPECT_DOUBLE_EQ(phase, 0.25);
    EXPECT_DOUBLE_EQ(slope, 0.0) << "no slope while stopped";
    double t0 = future();
    at(t0, [&] {
        itm_resume(global());
        time_now(x->delay, x->grid); // the next half-note line: tick 960
    });
    // From 600 to 960 is 360 ticks, or 375 ms, so the run is due before this point.
    poll_at(t0 + 500.0);
    EXPECT_EQ(x->runs, 1);
    EXPECT_DOUBLE_EQ(x->lastticks, 960.0);
}

} // namespace
