// What the timeline tests share: the scheduling fixture with musical time
// started, the global timeline put back to its start state around each
// test, and `at`, which runs a step inside a poll of the global scheduler
// at a chosen logical time (outside polls the time follows the real
// timer, which a test cannot steer).
#ifndef VYL_TESTS_ITM_FIXTURES_H
#define VYL_TESTS_ITM_FIXTURES_H

#include <functional>

#include "atom_fixtures.h"
#include "scheduling_fixtures.h"
#include "vyl/itm.h"
#include "vyl/time_value.h"
#include "vyl/internal/types.h"

namespace itmtest {

struct Step {
    t_object ob;
    std::function<void()> *fn;
};

inline t_class *step_class()
{
    static t_class *c = [] {
        t_class *made = class_new("itmtest_step", nullptr, nullptr, sizeof(Step), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline void run_step(Step *x)
{
    (*x->fn)();
}

class Timeline : public schedtest::Scheduling {
protected:
    static void SetUpTestSuite()
    {
        schedtest::Scheduling::SetUpTestSuite();
        itm_initclass();
    }
    void SetUp() override
    {
        schedtest::Scheduling::SetUp();
        reset(itm_getglobal());
    }
    void TearDown() override
    {
        reset(itm_getglobal());
        schedtest::Scheduling::TearDown();
    }

    // Stopped at 0, 120 bpm, 4/4, no bar reset; pending passes drained.
    void reset(t_itm *t)
    {
        at(future(), [t] {
            itm_pause(t);
            object_attr_setlong(t, gensym("resetbarcount"), 0);
            object_attr_setsym(t, gensym("clocksource"), gensym("default"));
            object_attr_setfloat(t, gensym("tempo"), 120.0);
            itm_settimesignature(t, 4, 4);
            itm_seek(t, itm_getticks(t), 0.0);
        });
        poll_at(future());
    }

    // Runs fn inside a poll at logical time `time`.
    static void at(double time, std::function<void()> fn)
    {
        auto *step = static_cast<Step *>(object_alloc(step_class()));
        step->fn = &fn;
        t_clock *c = clock_new(step, as_method(run_step));
        clock_fset(c, time);
        poll_at(time);
        object_free(c);
        object_free(step);
    }

    static t_itm *global() { return itm_getglobal(); }
};

} // namespace itmtest

#endif
