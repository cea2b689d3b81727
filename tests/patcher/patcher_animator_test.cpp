// The patcher animator and the cords' animations in it: the frames of a
// task, the clock that runs only while tasks remain, cancelled and freed
// targets that are never called again, one animator per patcher that goes
// with it; the snap-back that frees a dropped pending cord and the wiggle
// of a cord completed by a mouse drop.
#include "patcher_fixtures.h"

#include "atom_fixtures.h"

#include <chrono>
#include <thread>
#include <vector>

#include "vyl/clock.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatcheranimator.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/registration.h"
#include "vyl/scheduler.h"

namespace {

using namespace patchertest;

// One call of an "animate" method as the target saw it: the argument is the pointer given to
// jpatcheranimator_addtask, and progress reaches 1 in the call that has finished set.
struct Frame {
    t_object *target;
    void *argument;
    double progress;
    long finished;
};

std::vector<Frame> &frames()
{
    // Shared by all targets, in the order they were called. The SetUp of PatcherAnimator clears
    // it, so an expected size counts the calls of one test.
    static std::vector<Frame> record;
    return record;
}

// A target that records each call of its "animate" method.
struct Animatee {
    t_object ob;
};

void animatee_animate(Animatee *x, void *argument, double progress, long finished)
{
    frames().push_back({&x->ob, argument, progress, finished});
}

// A test class of records of `size` bytes whose "animate" method is fn.
template <typename F>
t_class *animatee_class(const char *name, long size, F *fn)
{
    // The size has to be that of a record that begins with a t_object, and fn must take a pointer
    // to that same record. Callers keep the result in a static, so each name is registered once.
    t_class *made = class_new(name, nullptr, nullptr, size, nullptr, 0);
    class_addmethod(made, as_method(fn), "animate", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), made);
    return made;
}

t_object *new_animatee()
{
    static t_class *c = animatee_class("testanimatee", sizeof(Animatee), animatee_animate);
    return static_cast<t_object *>(object_alloc(c));
}

// The animator's clock, read through its record's layout: the clock
// follows the object header and the owner.
t_clock *clock_of(t_object *animator)
{
    // The offset is worked out by hand, so a field put before the clock in the animator's record
    // would make this read something else without any error from the compiler.
    return *reinterpret_cast<t_clock **>(reinterpret_cast<char *>(animator) + sizeof(t_object) + sizeof(void *));
}

// The clock falling due: taken off its list, then run.
void fire(t_object *animator)
{
    // The order matters: the tick may set the clock again for the next frame, and unsetting it
    // afterwards would wipe out what the tests want to see.
    clock_unset(clock_of(animator));
    jpatcheranimator_tick(animator);
}

// How far ahead of its scheduler's now the clock is set.
double clock_delay_of(t_object *animator)
{
    // The time on the clock is absolute, so the scheduler's now is taken off: a clock set for 133
    // at time 100 is 33 ahead. The exact comparisons in the tests need a scheduler time that
    // stands still between setting and reading.
    t_clock *c = clock_of(animator);
    double now = 0;
    scheduler_gettime(c->c_scheduler, &now);
    return c->c_time - now;
}

class PatcherAnimator : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        frames().clear();
        // Asking for the animator creates it, so in these tests it is there before any task is
        // added.
        animator = jpatcheranimator_get(patcher);
        ASSERT_NE(animator, nullptr);
    }
    void TearDown() override
    {
        // Targets are freed before the base fixture's TearDown, and the animator drops the tasks
        // they still have. A target that a test frees itself must come from new_animatee, or it
        // would be freed twice.
        for (t_object *t : targets)
            object_free(t);
        targets.clear();
        PatcherTest::TearDown();
    }
    t_object *target()
    {
        targets.push_back(new_animatee());
        return targets.back();
    }
    t_object *animator = nullptr;
    std::vector<t_object *> targets;
};

TEST_F(PatcherAnimator, AZeroDurationIsOneFinishedCallAndTheClockStopsWhenNoTasksRemain)
{
    t_object *t = target();
    // Only its address is used, to see that the argument reaches the target unchanged.
    int state = 0;
    jpatcheranimator_addtask(animator, t, &state, 0);
    EXPECT_TRUE(clock_isset_nolock(clock_of(animator))) << "the first task starts the clock at once";
    EXPECT_DOUBLE_EQ(clock_delay_of(animator), 0.0);
    // A duration of 0 is over at the first frame, so the single call has progress 1 and finished
    // 1, and the task is removed in the same tick.
    fire(animator);
    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(frames()[0].target, t);
    EXPECT_EQ(frames()[0].argument, &state);
    EXPECT_DOUBLE_EQ(frames()[0].progress, 1.0);
    EXPECT_EQ(frames()[0].finished, 1);
    EXPECT_EQ(jpatcheranimator_gettaskcount(animator), 0);
    EXPECT_FALSE(clock_isset_nolock(clock_of(animator))) << "never re-armed when empty";
    // A tick without tasks must do nothing: the count of frames stays at 1.
    fire(animator);
    EXPECT_EQ(frames().size(), 1u);
}

TEST_F(PatcherAnimator, RunningTasksReArmTheClockAFrameAheadAndASecondTaskDoesNotMoveIt)
{
    t_object *a = target(), *b = target();
    // A duration of 1e9 ms is more than eleven days, so the task cannot finish during the test.
    // Even a full second before the tick gives a progress of only 0.000001.
    jpatcheranimator_addtask(animator, a, nullptr, 1e9);
    fire(animator);
    ASSERT_EQ(frames().size(), 1u);
    EXPECT_GE(frames()[0].progress, 0.0);
    EXPECT_LT(frames()[0].progress, 0.001);
    EXPECT_EQ(frames()[0].finished, 0);
    EXPECT_TRUE(clock_isset_nolock(clock_of(animator)));
    EXPECT_DOUBLE_EQ(clock_delay_of(animator), 33.0);

    // The second task has no duration, so the next tick finishes and removes it while the first
    // goes on. That leaves one task, and the clock is set again.
    jpatcheranimator_addtask(animator, b, nullptr, 0);
    EXPECT_DOUBLE_EQ(clock_delay_of(animator), 33.0) << "a second task does not re-arm";
    fire(animator);
    EXPECT_EQ(jpatcheranimator_gettaskcount(animator), 1) << "the finished task went";
    EXPECT_DOUBLE_EQ(clock_delay_of(animator), 33.0);
}

TEST_F(PatcherAnimator, CancelledAndFreedTargetsAreNeverCalled)
{
    t_object *cancelled = target(), *kept = target();
    t_object *freed = new_animatee();
    jpatcheranimator_addtask(animator, cancelled, nullptr, 1e9);
    jpatcheranimator_addtask(animator, freed, nullptr, 1e9);
    jpatcheranimator_addtask(animator, kept, nullptr, 1e9);
    // The same target is added a second time, so the cancelling has to remove both of its tasks.
    // Of four tasks two go this way and one with the freed target, which leaves the one of kept.
    jpatcheranimator_addtask(animator, cancelled, nullptr, 1e9);
    jpatcheranimator_canceltasks(animator, cancelled);
    object_free(freed); // without cancelling: the animator hears of it
    EXPECT_EQ(jpatcheranimator_gettaskcount(animator), 1);
    fire(animator);
    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(frames()[0].target, kept);
}

// A target that frees another target, and itself, from inside a frame.
struct Freeing {
    t_object ob;
    t_object *other;
};

// The frame is recorded while the record still exists. The other target is freed first because its
// pointer is read from this record, and nothing of the record may be touched after the last line.
void freeing_animate(Freeing *x, void *, double, long)
{
    frames().push_back({&x->ob, nullptr, 0, 0});
    object_free(x->other);
    object_free(&x->ob);
}

TEST_F(PatcherAnimator, ATargetFreedDuringAFrameIsNotCalledAfterwards)
{
    static t_class *c = animatee_class("testfreeinganimatee", sizeof(Freeing), freeing_animate);
    // Neither object goes into the fixture's vector, since both are gone after the first frame and
    // TearDown would free them again.
    auto *first = static_cast<Freeing *>(object_alloc(c));
    first->other = new_animatee();
    // Tasks are called in the order they were added, so the one that frees comes first and the
    // animator meets a task list that shrinks while it is going through it.
    jpatcheranimator_addtask(animator, &first->ob, nullptr, 1e9);
    jpatcheranimator_addtask(animator, first->other, nullptr, 1e9);
    fire(animator);
    EXPECT_EQ(frames().size(), 1u) << "the second target went during the first call";
    EXPECT_EQ(jpatcheranimator_gettaskcount(animator), 0);
    EXPECT_FALSE(clock_isset_nolock(clock_of(animator)));
}

TEST_F(PatcherAnimator, EachPatcherHasOneAnimatorThatGoesWithIt)
{
    EXPECT_EQ(jpatcheranimator_get(patcher), animator);
    EXPECT_EQ(jpatcheranimator_find(patcher), animator);
    t_object *other = new_patcher();
    // find only looks and returns null where no animator exists, while get makes one. The cord
    // tests use find to tell whether anything was animated at all.
    EXPECT_EQ(jpatcheranimator_find(other), nullptr) << "made only on first use";
    t_object *second = jpatcheranimator_get(other);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, animator);
    jpatcheranimator_addtask(second, target(), nullptr, 1e9);
    object_free(other); // its animator, clock and task go with it
    // The same target outlived the other patcher and takes a new task here. One frame in all shows
    // that the task from the freed animator was not called.
    jpatcheranimator_addtask(animator, targets.back(), nullptr, 0);
    fire(animator);
    EXPECT_EQ(frames().size(), 1u);
}

class PatcherCordAnimation : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("wigglebox", {0, 2, 2});
        a = make_text("@vylclass wigglebox @patching_rect 0 0 40 20");
        b = make_text("@vylclass wigglebox @patching_rect 0 100 40 20");
        watch();
    }
    // Makes a cord that starts at box a and has no destination yet; the tests either free it or
    // complete it. The midpoints are a flat row of x and y values, so {10, 50, 30, 80} is two
    // points and the last of them is the loose end.
    t_object *pending(std::vector<double> midpoints)
    {
        t_atom args[3];
        atom_setobj(args, patcher);
        atom_setobj(args + 1, a);
        atom_setlong(args + 2, 0);
        auto *line = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatchline"), 3, args));
        std::vector<t_atom> atoms(midpoints.size());
        for (size_t k = 0; k < midpoints.size(); ++k)
            atom_setfloat(&atoms[k], midpoints[k]);
        object_attr_setvalueof(line, gensym("midpoints"), static_cast<long>(atoms.size()), atoms.data());
        return line;
    }
    // The animations go by real time and fire calls the tick directly, so sleeping is enough to
    // bring a task to its end without running the scheduler.
    static void let_pass(int ms)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    t_object *a = nullptr, *b = nullptr;
};

TEST_F(PatcherCordAnimation, AnAbandonedCordSpringsBackThenIsFreed)
{
    t_object *line = pending({10, 50, 30, 80});
    jpatchline_free_animated(line, 5);
    t_object *animator = jpatcheranimator_find(patcher);
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(jpatcher_get_firstline(patcher), line) << "kept while it springs back";
    EXPECT_EQ(object_attr_getlong(line, gensym("nummidpoints")), 1) << "the loose point is the anchor now";
    // Clears what making and changing the cord has reported, so that the count below holds only
    // the redraw of this one frame.
    heard().clear();
    fire(animator);
    if (jpatcher_get_firstline(patcher)) { // a busy machine may already be past the end
        EXPECT_EQ(count_heard("line:linechanged", line), 1) << "each frame redraws the cord";
    }
    // Twice the 5 ms of the animation, so the next frame is certain to be its last and frees the
    // cord.
    let_pass(10);
    fire(animator);
    EXPECT_EQ(jpatcher_get_firstline(patcher), nullptr) << "freed when its animation ended";
    EXPECT_EQ(jpatcheranimator_gettaskcount(animator), 0);

    // The loose end is the only midpoint here. With no duration the cord is gone on return,
    // without a frame having to run.
    jpatchline_free_animated(pending({10, 50}), 0);
    EXPECT_EQ(jpatcher_get_firstline(patcher), nullptr) << "0 ms frees at once";
}

// A stand-in application object carrying the one preference the cords
// read, in place while it lives.
struct Preferences {
    // The header comes first so that the object can be handled as a t_object; the attribute
    // reaches the field after it through its offset.
    t_object ob;
    t_atom_long wiggletime;
};

class StandInApplication {
public:
    StandInApplication()
    {
        static t_class *c = [] {
            t_class *made = class_new("testwiggleprefs", nullptr, nullptr, sizeof(Preferences), nullptr, 0);
            class_addattr(made, attr_offset_new("wiggletime", gensym("long"), 0, nullptr, nullptr,
                                                static_cast<long>(offsetof(Preferences, wiggletime))));
            class_register(gensym("nobox"), made);
            return made;
        }();
        app = static_cast<t_object *>(object_alloc(c));
        gensym("vyl")->s_thing = app;
    }
    ~StandInApplication()
    {
        // Unbinding comes before freeing, so the symbol at no time points at an object that is
        // gone.
        gensym("vyl")->s_thing = nullptr;
        object_free(app);
    }

private:
    t_object *app;
};

TEST_F(PatcherCordAnimation, OnlyACordCompletedInAToolkitEventWiggles)
{
    StandInApplication application;
    preferences_setlong("wiggletime", 350);
    // Makes sure that the preference has really arrived. With no wiggle time, the missing animator
    // below would say nothing about scripted completions.
    ASSERT_EQ(preferences_getlong("wiggletime"), 350);
    // The scripted cord has to be first, because the check is that the patcher has no animator at
    // all, and the dropped cord creates one.
    t_object *plain = pending({5, 60});
    EXPECT_EQ(jpatchline_completeconnection(plain, b, 0), 0);
    EXPECT_EQ(jpatcheranimator_find(patcher), nullptr) << "a scripted completion does not animate";

    t_object *dropped = pending({5, 60});
    {
        // The scope object marks the block as a mouse event of the toolkit, and the marking ends
        // at the closing brace. The completion must therefore happen inside it.
        vyl::EventScope mouse(EVENTCONTEXT_CLASS_UI, EVENTCONTEXT_VARIANT_MOUSE, 0, nullptr);
        EXPECT_EQ(jpatchline_completeconnection(dropped, b, 1), 0);
    }
    t_object *animator = jpatcheranimator_find(patcher);
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(jpatcheranimator_gettaskcount(animator), 1);
    // The cord was made with the single midpoint {5, 60}, its loose end. Once the cord is attached
    // to box b that point has no use, so the count falls from 1 to 0.
    EXPECT_EQ(object_attr_getlong(dropped, gensym("nummidpoints")), 0) << "the loose point went";
    fire(animator);
    EXPECT_EQ(jpatcheranimator_gettaskcount(animator), 1) << "350 ms are not over after one frame";

    object_free(dropped); // freeing the cord cancels its wiggle
    EXPECT_EQ(jpatcheranimator_gettaskcount(animator), 0);
    // One more tick after the cord is freed: it must run through without calling the cord.
    fire(animator);
}

} // namespace
