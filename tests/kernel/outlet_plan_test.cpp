// Plans of deliveries: one value sent out of many untyped outlets as a run
// of remembered calls.  A planned send must deliver exactly what the plain
// sends of the outlets, one after the other, deliver, and must notice every
// change between sends and during a run.
#include <functional>

#include "outlet_fixtures.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/types.h"

namespace {

using namespace outlettest;

/* A receiver that runs an action of the test on "int" (and notes it). */
struct Acting {
    Node node;
    std::function<void()> *action;
};

void acting_int(Acting *x, t_atom_long n)
{
    note(&x->node, "int " + std::to_string(n));
    if (x->action && *x->action)
        (*x->action)();
}

t_class *acting_class()
{
    static t_class *c = [] {
        t_class *made = class_new("outlettest_acting", nullptr, nullptr, sizeof(Acting), nullptr, 0);
        class_addmethod(made, as_method(&acting_int), "int", ATOMTYPE_LONG, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class Plans : public OutletTest {
protected:
    void SetUp() override
    {
        OutletTest::SetUp();
        plan_ = outlet_plan_new();
        owner_ = full("owner");
    }
    void TearDown() override
    {
        outlet_plan_free(plan_);
        OutletTest::TearDown();
    }

    t_outlet *outlet() { return c_outlet_new(&owner_->ob, nullptr); }

    Acting *acting(const char *name, std::function<void()> *action)
    {
        auto *x = reinterpret_cast<Acting *>(node(acting_class(), name));
        x->action = action;
        return x;
    }

    /* Sends n as int through the plan and answers the journal. */
    std::vector<std::string> send_int(std::vector<t_outlet *> &outs, t_atom_long n)
    {
        outlets_int_planned(outs.data(), long(outs.size()), plan_, version_, n);
        return outlet_journal();
    }

    void clear() { OutletTest::SetUp(); }

    t_outlet_plan *plan_ = nullptr;
    unsigned long version_ = 0;
    Node *owner_ = nullptr;
};

TEST_F(Plans, APlannedSendDeliversWhatThePlainSendsDeliver)
{
    // Outlets: one with two receivers, a missing one, one without
    // connections, one into a receiver that takes floats only.
    Node *a = full("A");
    Node *b = full("B");
    Node *f = node(float_only_class(), "F");
    Node *c = full("C");
    t_outlet *two = outlet();
    outlet_add(two, &b->ob);
    outlet_add(two, &a->ob);
    t_outlet *bare = outlet();
    t_outlet *floats = outlet();
    outlet_add(floats, &f->ob);
    outlet_add(floats, &c->ob);
    std::vector<t_outlet *> outs{two, nullptr, bare, floats};

    using Send = std::function<void()>;
    struct Case {
        const char *what;
        Send planned;
        Send plain;
        bool refused_by_f;
    };
    const std::vector<Case> cases{
        {"bang", [&] { outlets_bang_planned(outs.data(), 4, plan_, 0); },
         [&] {
             outlet_bang(two);
             outlet_bang(floats);
         },
         true},
        {"int", [&] { outlets_int_planned(outs.data(), 4, plan_, 0, 7); },
         [&] {
             outlet_int(two, 7);
             outlet_int(floats, 7);
         },
         true},
        {"float", [&] { outlets_float_planned(outs.data(), 4, plan_, 0, 2.5); },
         [&] {
             outlet_float(two, 2.5);
             outlet_float(floats, 2.5);
         },
         false},
    };
    for (const Case &k : cases) {
        clear();
        k.plain();
        const auto expected = outlet_journal();
        const auto refusals = posted(POST_KIND_ERROR).size();
        EXPECT_EQ(refusals, k.refused_by_f ? 1u : 0u) << k.what;
        for (int run = 0; run < 2; run++) {
            clear();
            k.planned();
            EXPECT_EQ(outlet_journal(), expected) << k.what << " run " << run;
            EXPECT_EQ(posted(POST_KIND_ERROR).size(), refusals) << k.what << ": each send reports the refusal";
        }
    }
}

TEST_F(Plans, APlanFollowsEveryChangeBetweenSends)
{
    static t_class *monitor_class = make_class("plan_monitor", {{as_method(+[](Node *x, t_symbol *s, long ac, t_atom *av) {
                                                                      note(x, std::string("saw ") + s->s_name + " " +
                                                                                  atoms_text(ac, av));
                                                                  }),
                                                                  "monitor",
                                                                  {ATOMTYPE_CANT}}});
    Node *a = full("A");
    Node *b = full("B");
    Node *m = node(monitor_class, "M");
    t_outlet *first = outlet();
    t_outlet *second = outlet();
    outlet_add(first, &a->ob);
    std::vector<t_outlet *> outs{first, second};

    struct Case {
        const char *change;
        std::function<void()> apply;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases{
        {"a connection made", [&] { outlet_add(second, &b->ob); }, {"A int 1", "B int 1"}},
        {"a monitor attached", [&] { outlet_addmonitor(second, &m->ob, &b->ob, ps_monitor, DLL_FLAG_MONITOR); },
         {"A int 1", "M saw int 1", "B int 1"}},
        {"the monitor taken off", [&] { outlet_removemonitor(second, &b->ob, ps_monitor, DLL_FLAG_MONITOR); },
         {"A int 1", "B int 1"}},
        {"an outlet disabled", [&] { outlet_enable(first, 0); }, {"B int 1"}},
        {"the outlet enabled", [&] { outlet_enable(first, 1); }, {"A int 1", "B int 1"}},
        {"the outlets swapped by the caller",
         [&] {
             std::swap(outs[0], outs[1]);
             version_++;
         },
         {"B int 1", "A int 1"}},
        {"a connection removed", [&] { outlet_rm(outs[0], &b->ob); }, {"A int 1"}},
    };
    send_int(outs, 1);
    for (const Case &k : cases) {
        k.apply();
        clear();
        EXPECT_EQ(send_int(outs, 1), k.heard) << "after " << k.change;
    }
}

void other_int(Node *x, t_atom_long n)
{
    note(x, "other " + std::to_string(n));
}

TEST_F(Plans, AMethodReplacedBetweenSendsIsCalledAtOnce)
{
    t_class *c = make_class("plan_replaced", {{as_method(&node_int), "int", {ATOMTYPE_LONG}}});
    Node *x = node(c, "X");
    t_outlet *out = outlet();
    outlet_add(out, &x->ob);
    std::vector<t_outlet *> outs{out};
    EXPECT_EQ(send_int(outs, 2), (std::vector<std::string>{"X int 2"}));
    class_addmethod(c, as_method(&other_int), "int", ATOMTYPE_LONG, 0);
    clear();
    EXPECT_EQ(send_int(outs, 2), (std::vector<std::string>{"X other 2"}));
}

TEST_F(Plans, EditsMadeByAReceiverDuringARunAreHeeded)
{
    // The first receiver cuts a later cord of its own outlet and frees the
    // receiver of the next outlet; neither is delivered to, and the outlet
    // after them still is.
    std::function<void()> action;
    Acting *cutter = acting("cutter", &action);
    Node *cut = full("cut");
    Node *kept = full("kept");
    Node *last = full("last");
    t_outlet *first = outlet();
    t_outlet *second = outlet();
    t_outlet *third = outlet();
    outlet_add(first, &cut->ob);
    outlet_add(first, &cutter->node.ob);
    auto *doomed = static_cast<Node *>(object_alloc(full_class()));
    doomed->name = "doomed";
    outlet_add(second, &kept->ob);
    outlet_add(second, &doomed->ob);
    outlet_add(third, &last->ob);
    std::vector<t_outlet *> outs{first, second, third};

    send_int(outs, 1);
    action = [&] {
        outlet_rm(first, &cut->ob);
        outlet_rm(second, &doomed->ob);
        freeobject(doomed);
        action = nullptr;
    };
    clear();
    EXPECT_EQ(send_int(outs, 3), (std::vector<std::string>{"cutter int 3", "kept int 3", "last int 3"}));
    clear();
    EXPECT_EQ(send_int(outs, 4), (std::vector<std::string>{"cutter int 4", "kept int 4", "last int 4"}));
}

TEST_F(Plans, AReceiverMaySendThroughTheSamePlanAgain)
{
    // A run whose first receiver sends through the same plan for a longer
    // list of outlets (a feedback loop through one bus): the inner send
    // cannot make the plan again while the outer run walks it, and both
    // deliver in full.
    std::function<void()> action;
    Acting *echo = acting("echo", &action);
    Node *b = full("B");
    Node *c = full("C");
    t_outlet *first = outlet();
    t_outlet *second = outlet();
    t_outlet *third = outlet();
    outlet_add(first, &echo->node.ob);
    outlet_add(second, &b->ob);
    outlet_add(third, &c->ob);
    std::vector<t_outlet *> outs{first, second};
    std::vector<t_outlet *> more{first, second, third};
    send_int(outs, 1);
    bool once = false;
    action = [&] {
        if (once)
            return;
        once = true;
        outlets_int_planned(more.data(), long(more.size()), plan_, version_, 5);
    };
    clear();
    EXPECT_EQ(send_int(outs, 2),
              (std::vector<std::string>{"echo int 2", "echo int 5", "B int 5", "C int 5", "B int 2"}));
    clear();
    EXPECT_EQ(send_int(more, 3), (std::vector<std::string>{"echo int 3", "B int 3", "C int 3"}));
}

} // namespace
