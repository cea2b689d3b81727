// The "eventreporter" box class and the contexts the scheduler's dispatch
// points open: a clock on the scheduler, a main-queue element, a
// system-queue element and a deferred call each report their own class and
// the object they run for; without a context, and for a purged object,
// the reporter says "<none>".
#include "scheduling_fixtures.h"

#include <string>
#include <vector>

#include "vyl/internal/console.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/types.h"

namespace {

using schedtest::Owner;

// Catches what the reporter sends: a catcher on the reporter's first outlet turns each message
// into one line of text in a shared list. The ask functions run as callbacks of a clock, a queue
// element, a system-queue element or a deferred call and bang the reporter from inside that
// dispatch, so the line shows the context open at that moment. The callbacks reach the reporter
// through a global pointer, which the fixture sets before a test and clears after it.
struct Catcher {
    t_object ob;
};

std::vector<std::string> &caught()
{
    static std::vector<std::string> texts;
    return texts;
}

void catcher_anything(Catcher *, t_symbol *s, long ac, t_atom *av)
{
    long size = 0;
    char *text = nullptr;
    atom_gettext(ac, av, &size, &text, 0);
    // Building a std::string from a null pointer is undefined, so missing text becomes an empty
    // string. The buffer filled in by atom_gettext belongs to this function and is freed below.
    caught().push_back(std::string(s->s_name) + " " + (text ? text : ""));
    sysmem_freeptr(text);
}

t_class *catcher_class()
{
    // The static initialiser runs once, so the class is made and registered a single time although
    // every test's set-up asks for it.
    static t_class *c = [] {
        t_class *made = class_new("eventtest_catcher", nullptr, nullptr, sizeof(Catcher), nullptr, 0);
        class_addmethod(made, as_method(catcher_anything), "anything", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Global because the callbacks are handed only their Owner, not the fixture.
t_object *g_reporter = nullptr;

void ask_reporter(Owner *)
{
    typedmess(g_reporter, gensym("bang"), 0, nullptr);
}

// Deferred calls also pass a selector, a count and atoms, so they need a callback of this shape.
void ask_reporter_deferred(Owner *, t_symbol *, short, t_atom *)
{
    typedmess(g_reporter, gensym("bang"), 0, nullptr);
}

void ask_after_purge(Owner *x)
{
    // The context opened by the dispatch is still current here, so the purge clears its object
    // before the reporter reads it.
    eventcontext_purge(&x->ob);
    typedmess(g_reporter, gensym("bang"), 0, nullptr);
}

class EventReporter : public schedtest::Scheduling {
protected:
    void SetUp() override
    {
        Scheduling::SetUp();
        eventreporter_init();
        g_reporter = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("eventreporter"), 0, nullptr));
        ASSERT_NE(g_reporter, nullptr);
        catcher = static_cast<t_object *>(object_alloc(catcher_class()));
        outlet_add(outlet_nth(g_reporter, 0), catcher);
        // Cleared after the objects are built, so that only what the test itself causes is
        // compared.
        caught().clear();
        vyl::console::clear();
    }
    void TearDown() override
    {
        // The reporter goes first, since its outlet still leads to the catcher.
        object_free(g_reporter);
        object_free(catcher);
        g_reporter = nullptr;
        Scheduling::TearDown();
    }
    t_object *catcher = nullptr;
};

// Only the class differs between dispatch points: they set no variant, an extra value of 0, and an
// Owner as the object.
const char *const kFromOwner = "event %s variant_none 0 schedtest_owner <none> <none>";

std::string expected_from_owner(const char *class_name)
{
    char text[256];
    std::snprintf(text, sizeof text, kFromOwner, class_name);
    return text;
}

TEST_F(EventReporter, WithoutAContextEverythingIsNone)
{
    // Puts aside whatever context this thread has open, and restores it before the checks.
    t_eventcontext *saved = eventcontext_set(nullptr);
    // The reporter answers any message, not just a bang.
    typedmess(g_reporter, gensym("anything_at_all"), 0, nullptr);
    eventcontext_set(saved);
    EXPECT_EQ(caught(), std::vector<std::string>{"event <none> <none> 0 <none> <none> <none>"});
    std::vector<std::string> posted;
    for (const auto &row : vyl::console::rows())
        posted.push_back(row.text);
    EXPECT_EQ(posted, std::vector<std::string>{"no event context"});
}

TEST_F(EventReporter, ReportsTheCurrentContextAsGiven)
{
    Owner *x = owner(1);
    vyl::EventScope scope(EVENTCONTEXT_CLASS_UI, EVENTCONTEXT_VARIANT_ENTERTEXT, 12, x);
    typedmess(g_reporter, gensym("bang"), 0, nullptr);
    {
        vyl::EventScope inner(EVENTCONTEXT_CLASS_PARAMETER, 0x901, 0, nullptr);
        typedmess(g_reporter, gensym("bang"), 0, nullptr);
    }
    const std::vector<std::string> expected = {
        "event class_ui variant_entertext 12 schedtest_owner <none> <none>",
        "event class_other variant_other 0 <none> <none> <none>"};
    EXPECT_EQ(caught(), expected);
}

TEST_F(EventReporter, EachDispatchOpensItsOwnContext)
{
    Owner *timed = owner(1);
    Owner *queued = owner(2);
    Owner *system = owner(3);
    Owner *deferred = owner(4);
    t_clock *clock = clock_new(timed, as_method(ask_reporter));
    t_qelem *q = qelem_new(queued, as_method(ask_reporter));
    t_sysqelem *sq = sysqelem_new(system, as_method(ask_reporter));

    double t = future();
    clock_fset(clock, t);
    // The poll stands exactly at the clock's due time, so the clock fires in it.
    poll_at(t);
    ASSERT_EQ(caught().size(), 1u);
    EXPECT_EQ(caught().back(), expected_from_owner("class_scheduler"));

    qelem_set(q);
    sched_dequeue();
    // The list is not cleared between dispatches; the count grows by one each time, which also
    // shows that no callback ran twice.
    ASSERT_EQ(caught().size(), 2u);
    EXPECT_EQ(caught().back(), expected_from_owner("class_queue"));

    sysqelem_set(sq);
    sysqelem_dequeue();
    ASSERT_EQ(caught().size(), 3u);
    EXPECT_EQ(caught().back(), expected_from_owner("class_sysqueue"));

    // The queue element of a deferred call is the call's record; the
    // context names the call's receiver instead.
    defer_low(deferred, as_method(ask_reporter_deferred), nullptr, 0, nullptr);
    sched_dequeue();
    ASSERT_EQ(caught().size(), 4u);
    EXPECT_EQ(caught().back(), expected_from_owner("class_queue"));

    EXPECT_EQ(eventcontext_get(), nullptr) << "every dispatch closed its context";
    object_free(clock);
    qelem_free(q);
    object_free(sq);
}

TEST_F(EventReporter, APurgedObjectIsReportedAsNone)
{
    Owner *x = owner(1);
    t_qelem *q = qelem_new(x, as_method(ask_after_purge));
    qelem_set(q);
    sched_dequeue();
    // The class is still reported, as the purge removes the object and leaves the context open.
    EXPECT_EQ(caught(), std::vector<std::string>{"event class_queue variant_none 0 <none> <none> <none>"});
    qelem_free(q);
}

} // namespace
