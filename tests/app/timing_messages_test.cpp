// The application object's scheduler and timing messages: the ranges each
// setting takes, the answers of the queries, the refresh rate, the
// loadbang suspension's result and the overdrive locks.
#include <gtest/gtest.h>

#include <cmath>

#include "vyl/internal/appshell.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/sysqelem.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

// Receives the answers to the application object's queries. The t_object header comes first so
// that a pointer to the struct also serves as an object pointer. The count tells a new answer from
// one left by an earlier query, and as_float keeps which of the two methods was called, which the
// double alone cannot show.
struct Reply {
    t_object ob;
    double value;
    int count;
    bool as_float;
};

// Makes the class on the first call and returns the same pointer afterwards, through the static
// local. It answers to both "int" and "float", so a query may reply with either type and the value
// still ends up in one double.
t_class *reply_class()
{
    static t_class *c = [] {
        t_class *made = class_new("timingtestreply", nullptr, nullptr, sizeof(Reply), nullptr, 0);
        // The unary plus turns the captureless lambda into a plain function pointer, the form
        // as_method is given here.
        class_addmethod(made, as_method(+[](Reply *x, t_atom_long v) {
                            x->value = static_cast<double>(v);
                            x->as_float = false;
                            ++x->count;
                        }),
                        "int", ATOMTYPE_LONG, 0);
        class_addmethod(made, as_method(+[](Reply *x, double v) {
                            x->value = v;
                            x->as_float = true;
                            ++x->count;
                        }),
                        "float", ATOMTYPE_FLOAT, 0);
        return made;
    }();
    return c;
}

// The settings under test belong to the whole process, so the fixture reads them before each test
// and puts them back afterwards. A test that changes something not saved here, such as overdrive
// or the stopped scheduler, has to undo it itself.
class TimingMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        vyl = gensym("vyl")->s_thing;
        ASSERT_NE(vyl, nullptr);
        reply = static_cast<Reply *>(object_alloc(reply_class()));
        // Queries take the name of a receiver, not a pointer. Binding the reply object to this
        // symbol is what lets the answers to ask() find it.
        gensym("timingtest")->s_thing = &reply->ob;
        eventinterval_ = object_attr_getlong(vyl, gensym("eventinterval"));
        slop_ = sched_getslop();
        interval_ = systimer_getinterval();
        refresh_ = sysqelem_getrefreshperiod();
        // The throttle functions hand back the value in force through their second argument. The
        // call with -1 serves to read it, and TearDown passes the stored value in with a null
        // pointer.
        sched_setpollthrottle(-1, &throttles_[0]);
        sched_setqueuethrottle(-1, &throttles_[1]);
        sysqelem_setthrottle(-1, &throttles_[2]);
    }
    void TearDown() override
    {
        // The name is unbound before the object is freed, so the symbol never points to freed
        // memory.
        gensym("timingtest")->s_thing = nullptr;
        object_free(reply);
        // What later tests of the same program see stays as it was.
        object_attr_setlong(vyl, gensym("eventinterval"), eventinterval_);
        sched_setslop(nullptr, slop_);
        systimer_setinterval(interval_);
        sysqelem_setrefreshperiod(refresh_);
        sched_setpollthrottle(throttles_[0], nullptr);
        sched_setqueuethrottle(throttles_[1], nullptr);
        sysqelem_setthrottle(throttles_[2], nullptr);
        g_vyl_flush = 1;
    }
    // Sends a one-argument message. The atom's type matters as well as its value: send("setslop",
    // 12.0) passes a float, while send("preempt", 1, false) passes a long, the double being cut to
    // an integer.
    void send(const char *selector, double value, bool as_float = true)
    {
        t_atom a;
        if (as_float)
            atom_setfloat(&a, value);
        else
            atom_setlong(&a, static_cast<t_atom_long>(value));
        object_method_typed(vyl, gensym(selector), 1, &a, nullptr);
    }
    // Sends a query with the reply object's name and returns the number that came back. The answer
    // must arrive during the call and exactly once; without the count check, a query that stayed
    // silent would return the previous answer and could still match. A non-fatal expectation is
    // used because gtest's ASSERT macros cannot stand in a function that returns a value.
    double ask(const char *selector)
    {
        t_atom who;
        atom_setsym(&who, gensym("timingtest"));
        const int before = reply->count;
        object_method_typed(vyl, gensym(selector), 1, &who, nullptr);
        EXPECT_EQ(reply->count, before + 1) << selector << " answers";
        return reply->value;
    }

    t_object *vyl = nullptr;
    Reply *reply = nullptr;
    t_atom_long eventinterval_ = 2;
    double slop_ = 0, interval_ = 0, refresh_ = 0;
    t_atom_long throttles_[3] = {};
};

// Sets an accepted value, then sends two values outside the range and expects the accepted one to
// remain. For "interval", 20 is taken, and after 0.5 and again after 25 the query still answers
// 20.
TEST_F(TimingMessages, EachSettingTakesOnlyItsRange)
{
    struct Case {
        const char *set;
        const char *get;
        bool as_float;
        double accepted;
        double refused[2];
    };
    const Case cases[] = {
        {"interval", "sendinterval", true, 20.0, {0.5, 25.0}},
        {"seteventinterval", "geteventinterval", false, 5, {0, -3}},
        {"setslop", "getslop", true, 12.0, {0.5, -1.0}},
        {"setpollthrottle", "getpollthrottle", false, 17, {0, -2}},
        {"setqueuethrottle", "getqueuethrottle", false, 33, {0, -2}},
        {"setsysqelemthrottle", "getsysqelemthrottle", false, 44, {0, -2}},
    };
    for (const Case &c : cases) {
        // Cleared for each row, so that a mark left by an earlier row cannot satisfy the check on
        // "interval".
        g_vyl_optionsdirty = 0;
        send(c.set, c.accepted, c.as_float);
        EXPECT_DOUBLE_EQ(ask(c.get), c.accepted) << c.set;
        for (double refused : c.refused) {
            send(c.set, refused, c.as_float);
            EXPECT_DOUBLE_EQ(ask(c.get), c.accepted) << c.set << " " << refused;
        }
        // Made a std::string to compare the characters; two char pointers would compare addresses.
        if (std::string(c.set) == "interval") {
            EXPECT_EQ(g_vyl_optionsdirty, 1) << "an accepted interval marks the options changed";
        }
    }
    EXPECT_EQ(object_attr_getlong(vyl, gensym("eventinterval")), 5) << "the pump reads the attribute";
}

TEST_F(TimingMessages, TheImportFontScaleIsAFloat)
{
    EXPECT_DOUBLE_EQ(ask("getimportfontscale"), 1.0);
    // An integer 1 would also be stored as 1.0, so the type has to be checked apart from the
    // value.
    EXPECT_TRUE(reply->as_float);
}

// The rate is given per second and kept as a period in milliseconds: 60 becomes 1000 / 60 =
// 16.6667, and the query turns it back into 60. Zero and negative rates must leave the period of
// the rate 30 untouched.
TEST_F(TimingMessages, TheRefreshRateIsAPeriodAndOnlyPositiveRatesCount)
{
    send("refreshrate", 30);
    const double period = sysqelem_getrefreshperiod();
    for (double ignored : {0.0, -5.0}) {
        send("refreshrate", ignored);
        EXPECT_DOUBLE_EQ(sysqelem_getrefreshperiod(), period) << ignored;
    }
    send("refreshrate", 60);
    EXPECT_NEAR(sysqelem_getrefreshperiod(), 16.6667, 1e-4);
    EXPECT_DOUBLE_EQ(ask("getrefreshrate"), 60.0);

    send("enablerefresh", 0, false);
    EXPECT_EQ(ask("getenablerefresh"), 0);
    send("enablerefresh", 1, false);
    EXPECT_EQ(ask("getenablerefresh"), 1);
}

TEST_F(TimingMessages, LoadbangSuspensionAnswersZeroAndCounts)
{
    t_atom result;
    // Starting with a symbol makes the long type found below proof that the method wrote the
    // result.
    atom_setsym(&result, gensym("untouched"));
    object_method_typed(vyl, gensym("loadbangsuspend"), 0, nullptr, &result);
    EXPECT_EQ(atom_gettype(&result), ATOMTYPE_LONG);
    EXPECT_EQ(atom_getlong(&result), 0);
    EXPECT_TRUE(loadbang_suspended());
    atom_setsym(&result, gensym("untouched"));
    object_method_typed(vyl, gensym("loadbangresume"), 0, nullptr, &result);
    EXPECT_EQ(atom_getlong(&result), 0);
    EXPECT_FALSE(loadbang_suspended());
}

TEST_F(TimingMessages, StoppingAndResumingTheScheduler)
{
    object_method_typed(vyl, gensym("stopscheduler"), 0, nullptr, nullptr);
    EXPECT_TRUE(sched_isstopped());
    // Also leaves the scheduler running for later tests, since TearDown does not restart it.
    object_method_typed(vyl, gensym("resume"), 0, nullptr, nullptr);
    EXPECT_FALSE(sched_isstopped());
}

// Locks nest: with overdrive on, two locks and one unlock leave it off, and the second unlock
// restores it. The menu item follows along, disabled while locked and checked again at the end.
TEST_F(TimingMessages, ALockHoldsOverdriveOffAndTheLastUnlockBringsItBack)
{
    jmenu_init();
    t_symbol *e = gensym("");
    jcommand_new(gensym("overdrive"), gensym("Overdrive"), gensym("vyl"), nullptr, e, e, e, e, JCOMMAND_FLAG_TOGGLE,
                 0, nullptr, nullptr, nullptr, nullptr, e, e, 0, nullptr);
    t_atom names[1];
    atom_setsym(names, gensym("overdrive"));
    // A menu with the overdrive command as its single item, on which the check mark and the
    // enabled state can be observed.
    t_jmenu *menu = jmenu_new(gensym("timingtestmenu"), gensym("Options"), nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, 0, 0, 1, names);
    auto *item = static_cast<t_jmenuitem *>(linklist_getindex(menu->items, 0));

    send("preempt", 1, false);
    EXPECT_EQ(g_vyl_preempt, 1);
    EXPECT_EQ(sched_getoverdrive(), 1) << "the timer thread runs the clocks";
    EXPECT_EQ(ask("checkpreempt"), 1);
    EXPECT_EQ(sysmenu_getcheck(menu->native, item->index), 1);

    object_method(vyl, gensym("lockoverdrive"), nullptr);
    EXPECT_EQ(g_vyl_preempt, 0);
    EXPECT_EQ(sched_getoverdrive(), 0);
    EXPECT_EQ(item->enabled, 0) << "the command is off while a lock is open";
    object_method(vyl, gensym("lockoverdrive"), nullptr);
    object_method(vyl, gensym("unlockoverdrive"), nullptr);
    EXPECT_EQ(g_vyl_preempt, 0) << "a further lock is still open";
    object_method(vyl, gensym("unlockoverdrive"), nullptr);
    EXPECT_EQ(g_vyl_preempt, 1);
    EXPECT_EQ(sched_getoverdrive(), 1);
    EXPECT_EQ(item->enabled, 1);
    EXPECT_EQ(sysmenu_getcheck(menu->native, item->index), 1);

    // The lock count must stop at 0 and overdrive must stay as it was.
    vyl_unlockoverdrive(); // without a lock: nothing
    EXPECT_EQ(g_vyl_lockpreempt, 0);
    EXPECT_EQ(g_vyl_preempt, 1);
    // Overdrive is not among the settings TearDown restores, so the test turns it off itself.
    send("preempt", 0, false);
    EXPECT_EQ(g_vyl_preempt, 0);
    EXPECT_EQ(sched_getoverdrive(), 0);
    object_free(menu);
}

} // namespace
