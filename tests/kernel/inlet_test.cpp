// Inlets: their order in the chain, what each inlet does with each message,
// which outlet types may connect, lists spread over inlets, counting and
// indexing, the extension-table placeholder, the list of connected
// outlets, the feeders of subpatcher inlets, and the int conversion of
// floats.
#include <cmath>
#include <limits>

#include "outlet_fixtures.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/types.h"

namespace {

using namespace outlettest;

class Inlets : public OutletTest {
protected:
    // Sends a message to the inlet itself rather than to its owner, so the inlet's own methods
    // decide what is passed on. The atoms are taken by value and stay alive until typedmess
    // returns.
    static void *send(t_inlet *in, const char *selector, std::vector<t_atom> atoms = {})
    {
        return typedmess(reinterpret_cast<t_object *>(in), gensym(selector), static_cast<short>(atoms.size()),
                         atoms.data());
    }
};

// These handlers write their own selector and arguments to the journal, so an expected line such
// as "x in1 4" tells which object and which method was reached.
void node_in1(Node *x, t_atom_long n) { note(x, "in1 " + std::to_string(n)); }
void node_in2(Node *x, t_atom_long n) { note(x, "in2 " + std::to_string(n)); }
void node_in3(Node *x, t_atom_long n) { note(x, "in3 " + std::to_string(n)); }
// std::to_string prints six decimals, so 2.5 gives "2.500000" and the first four characters are
// "2.50". Expected strings rely on values with one digit before the point.
void node_ft1(Node *x, double f) { note(x, "ft1 " + std::to_string(f).substr(0, 4)); }
void node_fixfix(Node *x, t_atom_long a, t_atom_long b)
{
    note(x, "fixfix " + std::to_string(a) + " " + std::to_string(b));
}

t_class *numbered_class()
{
    // The static makes the class once for all tests that use it. It has a "list" method, so a list
    // arrives whole, and an "anything" method that receives selectors without a method of their
    // own.
    static t_class *c = make_class("numbered", {{as_method(&node_in1), "in1", {ATOMTYPE_LONG}},
                                                {as_method(&node_in2), "in2", {ATOMTYPE_LONG}},
                                                {as_method(&node_in3), "in3", {ATOMTYPE_LONG}},
                                                {as_method(&node_ft1), "ft1", {ATOMTYPE_FLOAT}},
                                                {as_method(&node_int), "int", {ATOMTYPE_LONG}},
                                                {as_method(&node_float), "float", {ATOMTYPE_FLOAT}},
                                                {as_method(&node_bang), "bang", {}},
                                                {as_method(&node_fixfix), "fixfix", {ATOMTYPE_LONG, ATOMTYPE_LONG}},
                                                {as_method(&node_list), "list", {ATOMTYPE_GIMME}},
                                                {as_method(&node_anything), "anything", {ATOMTYPE_GIMME}}});
    return c;
}

// The same without "list": lists are spread over its inlets.
t_class *spread_class()
{
    static t_class *c = make_class("spread", {{as_method(&node_in2), "in2", {ATOMTYPE_LONG}},
                                              {as_method(&node_ft1), "ft1", {ATOMTYPE_FLOAT}},
                                              {as_method(&node_int), "int", {ATOMTYPE_LONG}},
                                              {as_method(&node_float), "float", {ATOMTYPE_FLOAT}}});
    return c;
}

TEST_F(Inlets, InletsMadeAtTheHeadCountFromTheLastOneMade)
{
    Node *x = node(numbered_class(), "x");
    // c_inlet_new puts a new inlet at the head of the chain, so making in3, in2, in1 yields in1,
    // in2, in3 from the left. inlet_append adds at the tail and needs the opposite order to reach
    // the same layout.
    for (const char *to : {"in3", "in2", "in1"})
        c_inlet_new(&x->ob, &x->ob, ps_int, gensym(to));
    Node *y = node(numbered_class(), "y");
    for (const char *to : {"in1", "in2", "in3"})
        inlet_append(&y->ob, &y->ob, ps_int, gensym(to));
    for (long n = 1; n <= 3; ++n) {
        // Position n counts from 1 for the made inlets, since 0 is the object's own leftmost one.
        // Sending n to inlet n must therefore reach the method in<n>.
        send(reinterpret_cast<t_inlet *>(inlet_nth(&x->ob, n)), "int", {long_atom(n)});
        send(reinterpret_cast<t_inlet *>(inlet_nth(&y->ob, n)), "int", {long_atom(n)});
    }
    EXPECT_EQ(outlet_journal(),
              (std::vector<std::string>{"x in1 1", "y in1 1", "x in2 2", "y in2 2", "x in3 3", "y in3 3"}));

    t_inlet *first = reinterpret_cast<t_inlet *>(inlet_nth(&y->ob, 1));
    // The new inlet takes position 2 and moves the old second and third along. The count of 5 is
    // the leftmost inlet, the three appended and this one.
    t_inlet *between = inlet_insert_after(&y->ob, &y->ob, nullptr, nullptr, first);
    EXPECT_EQ(inlet_nth(&y->ob, 2), reinterpret_cast<t_object *>(between));
    EXPECT_EQ(inlet_count(&y->ob), 5);
}

// Inlets and outlets are told apart from each other and from the objects
// that own them: only an outlet takes a cord, and only an inlet counts as one.
TEST_F(Inlets, OnlyInletsAreInletsAndOnlyOutletsTakeCords)
{
    Node *x = node(numbered_class(), "x");
    Node *y = node(numbered_class(), "y");
    auto *in = reinterpret_cast<t_object *>(inlet_append(&y->ob, &y->ob, ps_int, gensym("in1")));
    auto *out = reinterpret_cast<t_object *>(outlet_new(&x->ob, nullptr));
    // Holds one object of each kind with the expected answers of both tests. The owner is neither
    // an inlet nor an outlet, so both answers are 0 for it.
    const struct {
        t_object *object;
        long is_inlet;
        long takes_cord;
    } cases[] = {{in, 1, 0}, {out, 0, 1}, {&x->ob, 0, 0}};
    // The object is passed as an outlet even when it is not one: outlet_canadd has to find out the
    // real kind itself and answer 0 for the inlet and the plain object.
    for (const auto &c : cases) {
        EXPECT_EQ(object_isinlet(c.object), c.is_inlet) << object_classname(c.object)->s_name;
        EXPECT_EQ(outlet_canadd(reinterpret_cast<t_outlet *>(c.object), in), c.takes_cord)
            << object_classname(c.object)->s_name;
    }
    ASSERT_EQ(outlet_add(reinterpret_cast<t_outlet *>(out), in), 0);
    // The cord ends in the inlet, yet the question names the inlet's owner, so the connection has
    // to be recognised through the inlet. The same cord cannot be added twice, hence the 0 from
    // outlet_canadd afterwards.
    EXPECT_EQ(outlet_connected(reinterpret_cast<t_outlet *>(out), &y->ob), 1);
    EXPECT_EQ(outlet_canadd(reinterpret_cast<t_outlet *>(out), in), 0);
}

TEST_F(Inlets, EachInletForwardsWhatItWasMadeFor)
{
    // A null "from" makes an inlet that takes any message, and "to" names the method called on the
    // owner. A case sets either "delivered" or "error", and the null one stands for an empty
    // journal or an empty console.
    struct Case {
        const char *from;
        const char *to;
        const char *selector;
        std::vector<t_atom> atoms;
        const char *delivered;
        const char *error;
    };
    // Number inlets convert: int 7 into a float inlet arrives as 7.00, and -2.9 into an int inlet
    // arrives as -2. Other mismatches are refused, and the error texts differ by message, with the
    // generic one for selectors such as foo.
    const Case cases[] = {
        {"float", "float", "int", {long_atom(7)}, "x float 7.00", nullptr},
        {"int", "int", "float", {float_atom(-2.9)}, "x int -2", nullptr},
        {"int", "in1", "int", {long_atom(4)}, "x in1 4", nullptr},
        {"fixfix", "fixfix", "fixfix", {long_atom(1), long_atom(2)}, "x fixfix 1 2", nullptr},
        {"list", "list", "list", {long_atom(1), long_atom(2)}, "x list 1 2", nullptr},
        {"foo", "anything", "foo", {long_atom(1)}, "x anything foo 1", nullptr},
        {nullptr, nullptr, "bang", {}, "x bang", nullptr},
        {nullptr, nullptr, "int", {long_atom(3)}, "x int 3", nullptr},
        {nullptr, nullptr, "fixfix", {long_atom(5), long_atom(6)}, "x fixfix 5 6", nullptr},
        {nullptr, nullptr, "list", {long_atom(1), long_atom(2)}, "x list 1 2", nullptr},
        {nullptr, nullptr, "foo", {long_atom(4)}, "x anything foo 4", nullptr},
        {"int", "int", "bang", {}, nullptr, "inlet: bang: wrong message int"},
        {"bang", "bang", "int", {long_atom(1)}, nullptr, "inlet: int: wrong message or type bang"},
        {"bang", "bang", "float", {float_atom(1)}, nullptr, "inlet: float: wrong message or type bang"},
        {"int", "int", "fixfix", {long_atom(1), long_atom(2)}, nullptr, "inlet: fixfix: wrong message or type int"},
        {"float", "float", "list", {long_atom(1), long_atom(2)}, nullptr, "inlet: list: wrong message or type"},
        {"int", "int", "foo", {}, nullptr, "inlet: wrong message or type"},
    };
    for (const Case &c : cases) {
        // Starts the case with an empty journal and console. Without it the rows of earlier cases
        // would be counted here, and the checks for one line or one error would fail.
        SetUp();
        Node *x = node(numbered_class(), "x");
        t_inlet *in = c_inlet_new(&x->ob, &x->ob, c.from ? gensym(c.from) : nullptr, c.to ? gensym(c.to) : nullptr);
        send(in, c.selector, c.atoms);
        std::string what = std::string(c.from ? c.from : "(any)") + " <- " + c.selector;
        EXPECT_EQ(outlet_journal(), c.delivered ? std::vector<std::string>{c.delivered} : std::vector<std::string>{})
            << what;
        auto rows = vyl::console::rows();
        ASSERT_EQ(rows.size(), c.error ? 1u : 0u) << what;
        if (c.error) {
            EXPECT_EQ(rows[0].text, c.error) << what;
            EXPECT_EQ(rows[0].object, &x->ob) << "errors are the owner's";
        }
    }
}

TEST_F(Inlets, AnInletWithoutDestinationDropsWhatPassesUnderItsOwnName)
{
    Node *x = node(numbered_class(), "x");
    // The second argument is the destination. With null there, messages vanish without reaching
    // the owner and without an error, which sets this apart from an inlet that refuses a type.
    t_inlet *in = c_inlet_new(&x->ob, nullptr, nullptr, nullptr);
    send(in, "bang");
    send(in, "int", {long_atom(1)});
    send(in, "float", {float_atom(1)});
    send(in, "fixfix", {long_atom(1), long_atom(2)});
    send(in, "list", {long_atom(1), long_atom(2)});
    send(in, "foo", {long_atom(1)});
    EXPECT_TRUE(outlet_journal().empty());
    EXPECT_TRUE(posted().empty());
}

TEST_F(Inlets, CheckinAnswersWhichOutletTypesMayConnect)
{
    Node *x = node(numbered_class(), "x");
    t_inlet *ints = c_inlet_new(&x->ob, &x->ob, ps_int, ps_int);
    t_inlet *open = c_inlet_new(&x->ob, &x->ob, nullptr, nullptr);
    // This inlet leads to another inlet instead of an object. Its own type is open, but it answers
    // as the one behind it does: a list may connect and a bang may not.
    t_inlet *relay = c_inlet_new(&x->ob, reinterpret_cast<t_object *>(ints), nullptr, nullptr);
    struct Case {
        t_inlet *inlet;
        const char *type;
        long refused;
    };
    // The answer is 1 for a refusal and 0 for consent. An int inlet consents to int, float and
    // list outlets, while an untyped one also takes bang and foo.
    const Case cases[] = {{ints, "int", 0},  {ints, "float", 0},  {ints, "list", 0}, {ints, "bang", 1},
                          {ints, "foo", 1},  {open, "bang", 0},   {open, "foo", 0},  {relay, "list", 0},
                          {relay, "bang", 1}};
    for (const Case &c : cases)
        EXPECT_EQ(inlet_checkin(c.inlet, gensym(c.type)), c.refused) << c.type;

    Node *src = full("src");
    t_outlet *lists = c_outlet_new(&src->ob, ps_list);
    // The cord from the list outlet is allowed, as the table above says. The refusal comes later,
    // when a list is actually sent: the inlet reports the error and the owner gets nothing.
    ASSERT_EQ(outlet_add(lists, reinterpret_cast<t_object *>(ints)), 0);
    t_atom two[] = {long_atom(1), long_atom(2)};
    outlet_list(lists, nullptr, 2, two);
    EXPECT_TRUE(outlet_journal().empty()) << "an inlet is bare, so the list is not spread";
    EXPECT_TRUE(was_posted("inlet: list: wrong message or type", POST_KIND_ERROR));
}

TEST_F(Inlets, AListIsSpreadOverTheInletsAndInletZeroComesLast)
{
    Node *x = node(spread_class(), "x");
    inlet_append(&x->ob, &x->ob, ps_float, gensym("ft1"));
    inlet_append(&x->ob, &x->ob, ps_int, gensym("in2"));
    Node *src = full("src");
    t_outlet *out = c_outlet_new(&src->ob, nullptr);
    outlet_add(out, &x->ob);

    // The inlets from the left take int, float (ft1) and int (in2). 2.5 goes to ft1, foo does not
    // fit in2 and is skipped, the fourth atom finds no inlet, and 1 reaches the leftmost inlet
    // last.
    t_atom four[] = {long_atom(1), float_atom(2.5), sym_atom("foo"), long_atom(4)};
    EXPECT_NE(outlet_list(out, nullptr, 4, four), nullptr);
    EXPECT_EQ(outlet_journal(), (std::vector<std::string>{"x ft1 2.50", "x int 1"}));

    // Clears the records while x and its inlets stay in use. The empty list that follows must add
    // nothing, even though the atom pointer is valid.
    SetUp();
    stdlist(&x->ob, ps_list, 0, four);
    // A symbol in first place goes to no one on a class without a matching method, but the rest is
    // still spread: 3 becomes ft1 3.00 and 4 becomes in2 4.
    t_atom symbol_first[] = {sym_atom("foo"), long_atom(3), long_atom(4)};
    stdlist(&x->ob, ps_list, 3, symbol_first);
    EXPECT_EQ(outlet_journal(), (std::vector<std::string>{"x ft1 3.00", "x in2 4"}));
    EXPECT_TRUE(posted().empty());
}

TEST_F(Inlets, CountingLeavesOutTheLeftmostInletWhereTheClassHasNone)
{
    static t_class *no_leftmost = [] {
        t_class *c = make_class("noleftmost", {});
        // The mark is set before any object of the class is made, because an object is counted by
        // the mark in force at its construction.
        c->c_noinlet = 1;
        return c;
    }();
    for (t_class *c : {full_class(), no_leftmost}) {
        Node *x = node(c, "x");
        t_inlet *a = inlet_append(&x->ob, &x->ob, nullptr, nullptr);
        t_inlet *b = inlet_append(&x->ob, &x->ob, nullptr, nullptr);
        // Two inlets are appended in both rounds, and the third one counted is the leftmost inlet
        // that full_class objects have.
        EXPECT_EQ(inlet_count(&x->ob), c == no_leftmost ? 2 : 3);
        // Position 0 gives the object itself for both classes, so the appended inlets keep
        // positions 1 and 2 whether or not the leftmost one is counted. Positions outside 0 to 2
        // give null.
        EXPECT_EQ(inlet_nth(&x->ob, 0), &x->ob);
        EXPECT_EQ(inlet_nth(&x->ob, 1), reinterpret_cast<t_object *>(a));
        EXPECT_EQ(inlet_nth(&x->ob, 2), reinterpret_cast<t_object *>(b));
        EXPECT_EQ(inlet_nth(&x->ob, 3), nullptr);
        EXPECT_EQ(inlet_nth(&x->ob, -1), nullptr);
    }
    EXPECT_EQ(inlet_count(nullptr), 0);
}

// A class may change its mark between two constructions (the receive bus
// does): each object counts by the mark it was made under.
TEST_F(Inlets, TheMarkHoldsForObjectsMadeAfterIt)
{
    static t_class *changing = make_class("markchanges", {});
    changing->c_noinlet = 0;
    Node *before = node(changing, "before");
    // The mark is flipped on the shared class while "before" exists. Counting from the class's
    // present mark would give one answer for all three objects, so the differing counts show that
    // the mark is kept per object.
    changing->c_noinlet = 1;
    Node *after = node(changing, "after");
    changing->c_noinlet = 0;
    Node *again = node(changing, "again");
    EXPECT_EQ(inlet_count(&before->ob), 1);
    EXPECT_EQ(inlet_count(&after->ob), 0);
    EXPECT_EQ(inlet_count(&again->ob), 1);
    EXPECT_EQ(inlet_hasleftmost(&after->ob), 0);

    /* A later object at a freed one's address is not taken for it. */
    changing->c_noinlet = 1;
    object_free(object_alloc(changing));
    changing->c_noinlet = 0;
    // Whether the freed address is handed out again is up to the allocator. The expected count is
    // 1 in either case, because the new object was made with the mark off.
    Node *reused = node(changing, "reused");
    EXPECT_EQ(inlet_count(&reused->ob), 1);
}

TEST_F(Inlets, TheExtensionTableMovesBetweenInletsAndThePlaceholder)
{
    Node *x = full("x");
    // Storing a value gives the object its extension table while it has no made inlets, so the
    // table has to sit in a placeholder in the inlet chain.
    ASSERT_EQ(object_obex_storelong(x, gensym("kept"), 42), KERNEL_ERR_NONE);
    t_hashtab *table = object_obex_get(x);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(inlet_count(&x->ob), 0) << "the placeholder is no inlet";
    EXPECT_EQ(inlet_nth(&x->ob, 0), nullptr);

    // Compares the table's address as well as the stored 42: a table copied to a new place would
    // keep the value but leave the pointers held by others stale.
    auto expect_table_kept = [&](const char *when) {
        t_atom_long value = 0;
        EXPECT_EQ(object_obex_get(x), table) << when;
        EXPECT_EQ(object_obex_lookuplong(x, gensym("kept"), &value), KERNEL_ERR_NONE) << when;
        EXPECT_EQ(value, 42) << when;
    };
    t_inlet *in = inlet_append(&x->ob, &x->ob, nullptr, nullptr);
    EXPECT_EQ(inlet_count(&x->ob), 2);
    EXPECT_EQ(x->ob.o_inlet, in) << "the placeholder is gone";
    expect_table_kept("after appending");

    // The table belongs to the first inlet of the chain. An inlet made at the head takes it over
    // and the former head's field becomes null, so the table has one holder at a time.
    t_inlet *head = c_inlet_new(&x->ob, &x->ob, nullptr, nullptr);
    EXPECT_EQ(head->i_extension, table);
    EXPECT_EQ(in->i_extension, nullptr);
    inlet_delete(head);
    EXPECT_EQ(in->i_extension, table) << "handed to the next inlet";
    // No inlet is left to inherit the table, so the placeholder returns as o_inlet. Dropping the
    // table along with the inlet would lose the stored value.
    inlet_delete(in);
    EXPECT_EQ(inlet_count(&x->ob), 0);
    EXPECT_EQ(object_classname(x->ob.o_inlet), gensym("obex_container"));
    expect_table_kept("after deleting the only inlet");

    c_inlet_new(&x->ob, &x->ob, nullptr, nullptr);
    EXPECT_EQ(inlet_count(&x->ob), 2);
    expect_table_kept("after making one at the head");
    EXPECT_TRUE(posted().empty());
}

TEST_F(Inlets, AnInletListsTheOutletsConnectedToIt)
{
    Node *x = full("x");
    Node *src = full("src");
    t_inlet *in = c_inlet_new(&x->ob, &x->ob, nullptr, nullptr);
    t_outlet *a = c_outlet_new(&src->ob, nullptr);
    t_outlet *b = c_outlet_new(&src->ob, nullptr);
    outlet_add(a, reinterpret_cast<t_object *>(in));
    outlet_add(b, reinterpret_cast<t_object *>(in));
    ASSERT_NE(in->i_sources, nullptr);
    // New sources go to the front of the list, so b, connected last, comes first. An entry keeps
    // the outlet in d_x and the outlet's record of the cord in d_fn.
    EXPECT_EQ(in->i_sources->d_x, b);
    EXPECT_EQ(reinterpret_cast<t_dll *>(in->i_sources->d_fn), b->o_dll) << "with the outlet's own record";
    EXPECT_EQ(in->i_sources->d_next->d_x, a);
    EXPECT_TRUE(outlet_connected(a, &x->ob));

    outlet_rm(b, reinterpret_cast<t_object *>(in));
    EXPECT_EQ(in->i_sources->d_x, a);
    EXPECT_EQ(in->i_sources->d_next, nullptr);

    // Deletion works back through the sources to cut the cord at the outlet's end too. Otherwise
    // the outlet would keep a record that points at a freed inlet.
    inlet_delete(in);
    EXPECT_EQ(a->o_dll, nullptr) << "deleting the inlet took its patch cord along";
    EXPECT_FALSE(outlet_connected(a, &x->ob));
    EXPECT_TRUE(posted().empty());
}

// A cord from a typed outlet into an inlet goes to the inlet's method at
// each send, so an inlet led elsewhere afterwards is followed, alone on its
// outlet or among other cords, whether or not the types match.
TEST_F(Inlets, TypedCordsIntoAnInletFollowWhereTheInletLeads)
{
    struct Case {
        const char *type;
        const char *from;
        const char *to;
        bool fan;
        const char *delivered;
    };
    // The mixed pairs show the conversion on the way: int 5 into a float inlet arrives as 5.00,
    // and float 2.5 into an int inlet arrives as 2. The last case has an untyped inlet, which
    // passes the int under its own name.
    const Case cases[] = {
        {"bang", "bang", "bang", false, "bang"},     {"int", "int", "in1", false, "in1 5"},
        {"int", "int", "in1", true, "in1 5"},        {"float", "float", "ft1", false, "ft1 2.50"},
        {"float", "float", "ft1", true, "ft1 2.50"}, {"int", "float", "ft1", false, "ft1 5.00"},
        {"float", "int", "in1", false, "in1 2"},     {"int", nullptr, nullptr, false, "int 5"},
    };
    for (const Case &c : cases) {
        SetUp();
        Node *x = node(numbered_class(), "x");
        Node *y = node(numbered_class(), "y");
        Node *other = full("other");
        t_inlet *in = c_inlet_new(&x->ob, &x->ob, c.from ? gensym(c.from) : nullptr, c.to ? gensym(c.to) : nullptr);
        Node *src = full("src");
        t_outlet *o = c_outlet_new(&src->ob, gensym(c.type));
        const std::string what = std::string(c.type) + " -> " + (c.from ? c.from : "(any)");
        ASSERT_EQ(outlet_add(o, reinterpret_cast<t_object *>(in)), 0) << what;
        // A second cord gives the outlet two destinations, so delivery to one and delivery to
        // several are both covered.
        if (c.fan)
            outlet_add(o, &other->ob);
        auto fire = [&] {
            // The std::string makes this a comparison of text. Two const char pointers would be
            // compared by address.
            if (c.type == std::string("bang"))
                outlet_bang(o);
            else if (c.type == std::string("int"))
                outlet_int(o, 5);
            else
                outlet_float(o, 2.5);
        };
        fire();
        // Redirects the inlet after the cord was made and already used. A destination remembered
        // at connection time or at the first send would deliver the second message to x again.
        inlet_to(in, &y->ob);
        fire();
        const std::vector<std::string> expected{std::string("x ") + c.delivered, std::string("y ") + c.delivered};
        std::vector<std::string> seen;
        size_t others = 0;
        // Lines of the extra receiver are counted apart, so the order in which the two cords are
        // served does not affect the comparison. Two sends make two such lines.
        for (const std::string &line : outlet_journal()) {
            if (line.rfind("other ", 0) == 0)
                ++others;
            else
                seen.push_back(line);
        }
        EXPECT_EQ(others, c.fan ? 2u : 0u) << what;
        EXPECT_EQ(seen, expected) << what;
        EXPECT_TRUE(posted().empty());
    }
}

TEST_F(Inlets, InconsistentSourcesAreReported)
{
    Node *x = full("x");
    Node *src = full("src");
    t_inlet *in = c_inlet_new(&x->ob, &x->ob, nullptr, nullptr);
    t_outlet *out = c_outlet_new(&src->ob, nullptr);

    // A plain object is passed where an outlet belongs. The inlet checks the kind, reports it and
    // leaves its list of sources empty.
    inlet_notify(in, reinterpret_cast<t_outlet *>(src), reinterpret_cast<t_dll *>(src));
    EXPECT_TRUE(was_posted("inlet: can only be connected to outlets", POST_KIND_ERROR));
    EXPECT_EQ(in->i_sources, nullptr);

    // A null record means that the outlet is being disconnected. This one was not connected, so
    // there is no entry to remove and the inlet reports an inconsistency.
    inlet_notify(in, out, nullptr);
    EXPECT_TRUE(was_posted("disconnect: not in inlet", POST_KIND_BUG));
    EXPECT_TRUE(was_posted("inlet:"));

    outlet_add(out, reinterpret_cast<t_object *>(in));
    // outlet_add has already entered this outlet with the same record, so a second entry is
    // refused. The null record in the call after it asks for removal.
    inlet_notify(in, out, out->o_dll);
    EXPECT_TRUE(was_posted("inlet_notify: already in table", POST_KIND_BUG));
    inlet_notify(in, out, nullptr);
}

void node_userconnect(Node *x, t_outlet *) { note(x, "userconnect"); }

TEST_F(Inlets, ChangedConnectionsReachTheSendersThroughFeedingInlets)
{
    static t_class *connecting =
        make_class("connecting", {{as_method(&node_userconnect), "userconnect", {ATOMTYPE_CANT}}});
    // S -> box inlet I, which leads to the outlet of the inlet box inside.
    Node *s = node(connecting, "S");
    Node *box = node(connecting, "box");
    Node *inner = node(connecting, "inner");
    t_outlet *from_s = c_outlet_new(&s->ob, nullptr);
    t_outlet *inner_out = c_outlet_new(&inner->ob, nullptr);
    // The inlet on the box leads straight to the outlet inside it. inlet_chain then stores the
    // inlet as that outlet's feeder, which gives a way back from the inner outlet to the box's
    // senders.
    t_inlet *box_in = c_inlet_new(&box->ob, reinterpret_cast<t_object *>(inner_out), nullptr, nullptr);
    inlet_chain(box_in);
    EXPECT_EQ(inner_out->o_feeder, box_in);
    outlet_add(from_s, reinterpret_cast<t_object *>(box_in));

    // The notice walks back from inner_out to its feeder box_in, then to that inlet's source
    // from_s, and so to S. The inner object has a userconnect method too but is not told, since it
    // merely relays.
    outlet_notify(inner_out);
    EXPECT_EQ(outlet_journal(), std::vector<std::string>{"S userconnect"});
    SetUp();
    // from_s has no feeder, so the walk ends at once and its own owner is told.
    outlet_notify(from_s);
    EXPECT_EQ(outlet_journal(), std::vector<std::string>{"S userconnect"});

    // A ring of feeders (a feedback cord around the subpatcher) ends.
    SetUp();
    // This closes the ring: inner_out is fed by box_in, whose source is from_s, which is fed by
    // back, whose source is inner_out. No outlet in it lacks a feeder, so nobody is told, and the
    // walk has to stop by itself.
    t_inlet *back = c_inlet_new(&s->ob, reinterpret_cast<t_object *>(from_s), nullptr, nullptr);
    inlet_chain(back);
    outlet_add(inner_out, reinterpret_cast<t_object *>(back));
    outlet_notify(inner_out);
    EXPECT_TRUE(outlet_journal().empty());

    // This inlet leads to the object, not to an outlet, so there is nothing that could hold it as
    // a feeder.
    inlet_chain(c_inlet_new(&s->ob, &s->ob, nullptr, nullptr));
    EXPECT_TRUE(was_posted("inlet_chain: the inlet does not lead to an outlet", POST_KIND_ERROR));
}

TEST_F(Inlets, FloatsBecomeIntsTowardZero)
{
    struct Case {
        double f;
        t_atom_long n;
    };
    // The conversion drops the fraction, so -2.9 gives -2 and not -3. Values beyond the integer
    // range stop at its limits and NaN gives 0; a bare C++ cast is undefined for those.
    const Case cases[] = {{2.9, 2},
                          {-2.9, -2},
                          {0.0, 0},
                          {1e300, std::numeric_limits<t_atom_long>::max()},
                          {-1e300, std::numeric_limits<t_atom_long>::min()},
                          {std::nan(""), 0}};
    for (const Case &c : cases) {
        SetUp();
        Node *x = node(numbers_class(), "x");
        // The float takes two routes, through stdfloat on the object and through an int inlet.
        // Both must convert alike, which is why the expected line stands twice.
        stdfloat(&x->ob, c.f);
        t_inlet *in = c_inlet_new(&x->ob, &x->ob, ps_int, ps_int);
        send(in, "float", {float_atom(c.f)});
        std::string expected = "x int " + std::to_string(c.n);
        EXPECT_EQ(outlet_journal(), (std::vector<std::string>{expected, expected})) << c.f;
    }
}

} // namespace
