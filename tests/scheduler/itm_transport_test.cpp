// The global timeline and its transport: start state and names, position
// over scheduler time, pause and resume, tempo changes and refusals, time
// signatures with their bar origin, and clock sources with the host
// synchronisation record.
#include "console_rows.h"
#include "itm_fixtures.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/console.h"
#include "vyl/internal/types.h"
#include "vyl/internal/itm.h"

namespace {

using itmtest::Timeline;

// The expected state is the one the fixture's reset leaves behind: stopped at tick 0, 120 bpm,
// 4/4. A change to reset() therefore has to be matched here.
TEST_F(Timeline, GlobalTimelineStartsStoppedAtZeroAndAnswersTheDefaultNames)
{
    t_itm *t = global();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(itm_getname(t), gensym("internal"));
    EXPECT_DOUBLE_EQ(itm_gettempo(t), 120.0);
    long num = 0, denom = 0;
    itm_gettimesignature(t, &num, &denom);
    EXPECT_EQ(num, 4);
    EXPECT_EQ(denom, 4);
    EXPECT_EQ(itm_getstate(t), 0);
    EXPECT_DOUBLE_EQ(itm_getticks(t), 0.0);
    EXPECT_EQ(itm_getnamed(gensym("<default>"), nullptr, nullptr, 0), t);
    EXPECT_EQ(itm_getnamed(gensym(""), nullptr, nullptr, 0), t);
    EXPECT_EQ(object_attr_getlong(t, gensym("externalsync")), 0);
    EXPECT_DOUBLE_EQ(object_attr_getfloat(t, gensym("sr")), 44100.0);
    // The sample rate can be read as an attribute but not set, so the setter has to return an
    // error code, which is nonzero.
    EXPECT_NE(object_attr_setfloat(t, gensym("sr"), 48000.0), 0);
}

TEST_F(Timeline, DistancesToTheNextBeatAndUnit)
{
    t_itm *t = global();
    EXPECT_DOUBLE_EQ(itm_getsr(t), 44100.0);
    // One quarter note is 480 ticks. The unit is always counted in ticks, while the length of a
    // beat follows the signature's denominator, and the cases below separate the two.
    const double beat = itm_getresolution(); // a quarter note in 4/4
    // At tick 0 the distance is 0, not a whole unit: a position already on the grid counts as its
    // own next grid point.
    EXPECT_DOUBLE_EQ(itm_nextunit(t, beat), 0.0) << "on the grid nothing is left";
    itm_seek(t, itm_getticks(t), 100.0);
    // From tick 100, a 480-tick unit leaves 380 in either signature. The next beat is 380 away in
    // 4/4 but only 140 in 6/8, where a beat is an eighth note of 240 ticks. A unit of zero or less
    // gives 0 and leaves the beat distance unaffected.
    struct Case {
        long num, denom;
        double unit, next_unit, next_beat;
    } cases[] = {
        {4, 4, beat, beat - 100.0, beat - 100.0},
        {6, 8, beat, beat - 100.0, beat / 2 - 100.0},
        {4, 4, 0.0, 0.0, beat - 100.0},
        {4, 4, -5.0, 0.0, beat - 100.0},
    };
    for (const Case &c : cases) {
        // The fixture has switched resetbarcount off, so changing the signature at tick 100 does
        // not move the bar origin there. With a moved origin the distances would no longer be
        // measured from tick 0.
        itm_settimesignature(t, c.num, c.denom);
        EXPECT_DOUBLE_EQ(itm_nextunit(t, c.unit), c.next_unit) << c.num << "/" << c.denom << " unit " << c.unit;
        EXPECT_DOUBLE_EQ(itm_nextbeat(t), c.next_beat) << c.num << "/" << c.denom;
    }
}

TEST_F(Timeline, EventListsArePermanentOrNamedAndMadeOnRequest)
{
    t_itm *t = global();
    EXPECT_NE(itm_getlistforeventlist(t, nullptr, 0), nullptr) << "the permanent list";
    t_symbol *name = gensym("itmtest_events");
    // With a last argument of 0 the call only looks the name up, and an unknown name gives null.
    // With 1 it makes the list, and later lookups return that same pointer.
    EXPECT_EQ(itm_getlistforeventlist(t, name, 0), nullptr);
    t_linklist *made = itm_getlistforeventlist(t, name, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(itm_getlistforeventlist(t, name, 0), made);
    EXPECT_NE(made, itm_getlistforeventlist(t, nullptr, 0));
    // Deleting by name also removes the table entry, so the next plain lookup gives null again
    // instead of the old pointer.
    itm_deleteeventlist(t, name);
    EXPECT_EQ(itm_getlistforeventlist(t, name, 0), nullptr);
}

TEST_F(Timeline, PositionFollowsSchedulerTimeWhileRunningAndHoldsWhilePaused)
{
    t_itm *t = global();
    double t0 = future();
    // Starts at a value the timeline should not give, so a step that never ran cannot pass for a
    // reading.
    double ticks = -1.0;
    at(t0, [t] { itm_resume(t); });
    // At 120 bpm a quarter note lasts 500 ms, so 500 ms after the resume the position is 480
    // ticks. The step can write to the local by reference because `at` returns only after its
    // poll.
    at(t0 + 500.0, [&] { ticks = itm_getticks(t); });
    EXPECT_NEAR(ticks, 480.0, 1e-9);
    // Pausing at the same logical time as the reading adds no ticks. The 4500 ms that follow must
    // then leave the position at 480.
    at(t0 + 500.0, [t] { itm_pause(t); });
    at(t0 + 5000.0, [&] { ticks = itm_getticks(t); });
    EXPECT_NEAR(ticks, 480.0, 1e-9);
    EXPECT_EQ(itm_getstate(t), 0);
}

TEST_F(Timeline, TempoChangesKeepThePositionAndRefuseNonPositiveValues)
{
    t_itm *t = global();
    double t0 = future();
    double ticks = 0.0;
    at(t0, [t] { itm_resume(t); });
    vyl::console::clear();
    // A refused tempo posts an error and leaves 120 bpm in force, so the timeline keeps advancing
    // at the old rate up to the next step.
    at(t0 + 250.0, [t] { object_attr_setfloat(t, gensym("tempo"), -5.0); });
    EXPECT_TRUE(console_has("cannot set master clock tempo negative or zero", POST_KIND_ERROR));
    EXPECT_DOUBLE_EQ(itm_gettempo(t), 120.0);
    // Position is read in the same step as the change. It must stay at the 480 ticks already
    // covered; working out the whole 500 ms again at 60 bpm would give 240.
    at(t0 + 500.0, [&] {
        object_attr_setfloat(t, gensym("tempo"), 60.0);
        ticks = itm_getticks(t);
    });
    EXPECT_NEAR(ticks, 480.0, 1e-9);
    // The 1000 ms since the change add 480 ticks at 60 bpm, on top of the 480 from before it.
    at(t0 + 1500.0, [&] { ticks = itm_getticks(t); });
    EXPECT_NEAR(ticks, 960.0, 1e-9) << "a second at 60 bpm is one quarter note";
}

TEST_F(Timeline, ResetBarCountMakesASignatureChangeMidBarStartTheNextBar)
{
    t_itm *t = global();
    object_attr_setlong(t, gensym("resetbarcount"), 1);
    // The target is tick 4320: two full 4/4 bars of 1920 ticks and one beat of 480. Bar 3 is
    // therefore unfinished when the signature changes.
    itm_seek(t, 0.0, 2.0 * 1920.0 + 480.0); // bar 3, beat 2
    itm_settimesignature(t, 3, 4);
    long bars = 0, beats = 0;
    double units = -1.0;
    // The change makes tick 4320 a new bar origin, so the unfinished bar 3 is closed and the same
    // tick now reads as bar 4, beat 1, with no units left over.
    itm_tickstobarbeatunits(t, &bars, &beats, &units, 1, itm_getticks(t));
    EXPECT_EQ(bars, 4);
    EXPECT_EQ(beats, 1);
    EXPECT_DOUBLE_EQ(units, 0.0);
    // Seeking before the origin resets it: tick 0 is bar 1 again.
    itm_seek(t, itm_getticks(t), 0.0);
    itm_tickstobarbeatunits(t, &bars, &beats, &units, 1, 0.0);
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(beats, 1);
}

TEST_F(Timeline, InvalidTimeSignaturesAreRefusedAndZeroDenominatorIsOne)
{
    t_itm *t = global();
    long num = 0, denom = 0;
    // The table covers a zero and a negative numerator, a denominator that is too large, and a
    // negative one. Zero as denominator is missing because it is accepted, as the end of the test
    // shows.
    for (auto bad : {std::pair<long, long>{0, 4}, {-3, 4}, {4, 4096}, {4, -2}}) {
        vyl::console::clear();
        itm_settimesignature(t, bad.first, bad.second);
        std::string text = "timesig: " + std::to_string(bad.first) + "/" + std::to_string(bad.second) +
                           " is not a valid time signature";
        EXPECT_TRUE(console_has(text, POST_KIND_ERROR)) << text;
        // A refusal must leave the signature whole, with neither half of the bad pair stored.
        itm_gettimesignature(t, &num, &denom);
        EXPECT_EQ(num, 4);
        EXPECT_EQ(denom, 4);
    }
    itm_settimesignature(t, 5, 0);
    itm_gettimesignature(t, &num, &denom);
    EXPECT_EQ(num, 5);
    EXPECT_EQ(denom, 1);
}

// A "dsp" object that reports a sample rate.
struct Dsp {
    t_object ob;
};

// Answers 48000, which differs from the timeline's own 44100, so a result based on it proves that
// this object was asked.
void dsp_getsr(Dsp *, double *sr)
{
    *sr = 48000.0;
}

TEST_F(Timeline, ClockSourcesStartAtDefaultsDriveByNotificationAndFillTheHostRecord)
{
    t_itm_clocksource *cs = itm_clocksource_getnamed(gensym("itmtest_host"), 1);
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(itm_clocksource_getnamed(gensym("itmtest_host"), 0), cs);
    // A separate timeline is used so that following a source does not disturb the global one. The
    // reference taken next is given back by itm_dereference at the end.
    t_itm *t = itm_new(gensym("itmtest_follow"), nullptr, nullptr);
    itm_reference(t);
    object_attr_setsym(t, gensym("clocksource"), gensym("itmtest_host"));
    EXPECT_EQ(object_attr_getlong(t, gensym("externalsync")), 1);
    // The tempo is now 127, the source's starting value, and no longer the timeline's own.
    EXPECT_DOUBLE_EQ(itm_gettempo(t), 127.0);
    EXPECT_DOUBLE_EQ(itm_getticks(t), 0.0);
    EXPECT_EQ(itm_getstate(t), 0);

    long num = 0, denom = 0;
    itm_gettimesignature(t, &num, &denom);
    EXPECT_EQ(num, 4);
    EXPECT_EQ(denom, 4);

    // A task 100 ticks ahead keeps its distance through the seek.
    schedtest::Owner *owner = schedtest::new_owner(1);
    t_itmclock *task = itmclock_new(&owner->ob, nullptr, nullptr, nullptr, 0);
    itmclock_set(task, t, nullptr, 100.0);
    // Replaces the source's position callback, so a seek notification makes the timeline read 960
    // from here.
    cs->getticks = [](t_itm_clocksource *, t_itm *, double *v) { *v = 960.0; };
    t_itm_notifymult m{ITM_CHANGE_TEMPO | ITM_CHANGE_SEEK, 90.0, 0.0, 960.0, 0, nullptr};
    object_notify(cs, gensym("notifymult"), &m);
    EXPECT_DOUBLE_EQ(itm_getticks(t), 960.0) << "the source gives the position";
    vyl::console::clear();
    itm_dump(t);
    // The task was due at tick 100 while the timeline stood at 0. After the seek to 960 it is
    // listed at 1060, still 100 ticks ahead.
    EXPECT_TRUE(console_has("schedtest_owner 1060.00"));
    t_itm_timesig sig{3, 8, 960.0, 2};
    t_itm_notifymult withsig{ITM_CHANGE_TIMESIG, 0.0, 0.0, 0.0, 0, &sig};
    object_notify(cs, gensym("notifymult"), &withsig);
    // A notification that carries only a signature must not start the timeline.
    EXPECT_EQ(itm_getstate(t), 0);
    object_free(task);
    object_free(owner);

    object_attr_setsym(t, gensym("clocksource"), gensym(""));
    EXPECT_EQ(object_attr_getlong(t, gensym("externalsync")), 0);
    itm_dereference(t);
}

TEST_F(Timeline, HostRecordHoldsQuarterNotesBarsAndSamplesPerQuarter)
{
    t_class *c = class_new("itmtest_dsp", nullptr, nullptr, sizeof(Dsp), nullptr, 0);
    class_addmethod(c, as_method(dsp_getsr), "getsr", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    auto *dsp = static_cast<Dsp *>(object_alloc(c));
    // The sample rate is looked up through the object bound to this symbol. The binding is cleared
    // before the object is freed, so the symbol is not left pointing at freed memory.
    gensym("dsp")->s_thing = &dsp->ob;
    t_itm *t = global();
    itm_seek(t, 0.0, 960.0);
    auto *r = reinterpret_cast<t_itm_hostsync *>(gensym("##plugsync_host##")->s_thing);
    ASSERT_EQ(r, itm_gethostsync(t));
    // The fields are read only after this call, which fills them from the timeline's current
    // state.
    r->refresh(r);
    // Tick 960 is two quarter notes from the start, hence position 2.0 and beat 3 of bar 1, as
    // beats count from 1.
    EXPECT_DOUBLE_EQ(r->position, 2.0);
    EXPECT_EQ(r->bar, 1);
    EXPECT_EQ(r->beat, 3);
    EXPECT_DOUBLE_EQ(r->units, 0.0);
    // At 120 bpm there are two quarter notes a second, so 48000 samples a second give 24000 for
    // each.
    EXPECT_DOUBLE_EQ(r->samplesperquarter, 24000.0);
    EXPECT_EQ(r->flags & 0xff, 0x1e);
    EXPECT_FLOAT_EQ(r->beatlength, 1.0f);
    gensym("dsp")->s_thing = nullptr;
    object_free(dsp);
}

// The object behind a plug-in host's scheduler says so in an attribute.
struct PlugContext {
    t_object ob;
    t_atom_long plugcontext;
};

TEST_F(Timeline, ObjectsShareTheGlobalSchedulersTimelinesUnlessAPlugInHostRunsThem)
{
    schedtest::Owner *x = schedtest::new_owner(1);
    t_scheduler *own = scheduler_new();
    scheduler_chaintoglobal(own, 1);
    // Stores the scheduler on the object under "#S", where itm_getfromarg finds it. While that
    // scheduler is chained to the global one, the object gets the global timeline.
    object_obex_store(x, gensym("#S"), reinterpret_cast<t_object *>(own));
    EXPECT_EQ(itm_getfromarg(&x->ob, gensym("")), global()) << "a chained scheduler";

    t_class *c = class_new("itmtest_plugcontext", nullptr, nullptr, sizeof(PlugContext), nullptr, 0);
    class_addattr(c, attr_offset_new("plugcontext", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(PlugContext, plugcontext)));
    class_register(gensym("nobox"), c);
    auto *plug = static_cast<PlugContext *>(object_alloc(c));
    plug->plugcontext = 1;
    schedtest::Owner *host = schedtest::new_owner(2);
    object_obex_store(host, gensym("##pluginterface##"), &plug->ob);
    // Both changes are needed for the second half: the scheduler is unchained, and its owner leads
    // to the object whose plugcontext attribute is 1.
    scheduler_chaintoglobal(own, 0);
    own->s_owner = &host->ob;
    t_itm *mine = itm_getfromarg(&x->ob, gensym(""));
    EXPECT_NE(mine, global());
    EXPECT_EQ(itm_getname(mine), gensym("internal"));
    EXPECT_EQ(itm_getnamed(gensym("internal"), own, nullptr, 0), mine);
    // Both timelines answer to the name "internal", so freeing this one must not remove the global
    // timeline's entry.
    object_free(mine);
    EXPECT_EQ(itm_getnamed(gensym("<default>"), nullptr, nullptr, 0), global()) << "the name table keeps the global";
    // Drops the scheduler's pointer to the host before the host is freed.
    own->s_owner = nullptr;
    object_free(host);
    object_free(x);
    object_free(own);
}

} // namespace
