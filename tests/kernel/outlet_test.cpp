// Outlets: making and listing them, connecting with the type checks,
// delivery order and method lookup of the sends, monitors, the stack guard
// with the silenced patcher (main thread and worker threads), edits during
// a send, substituted sends, the message cache, the ordering of a chain by
// inlet position, and sends from several threads.
#include <pthread.h>

#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "method_fixtures.h"
#include "outlet_fixtures.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher_error.h"

namespace {

using namespace outlettest;

// SetUp, inherited from OutletTest, is called by hand in the middle of many tests below. It
// empties the console and the journal and does nothing else: nodes made before it stay alive and
// connected until TearDown, so later steps of a test may go on using them.
class Outlets : public OutletTest {
protected:
    // An untyped outlet whose chain serves F (only "float") first, then B
    // (every kind).
    t_outlet *float_only_then_full()
    {
        Node *src = full("src");
        Node *f = node(float_only_class(), "F");
        Node *b = full("B");
        t_outlet *out = c_outlet_new(&src->ob, nullptr);
        // A new connection goes to the head of the chain, so B is added first and F second in
        // order to have F served first. Tests that expect an F entry before a B entry depend on
        // this order.
        outlet_add(out, &b->ob);
        outlet_add(out, &f->ob);
        return out;
    }
};

// The answer of a send that ran to its end, whether or not a receiver understood the message. A
// null answer means the send was refused or cut short, as by a disabled outlet, a bad atom list or
// the stack guard. It is a mark to compare with and must not be dereferenced.
void *const kRanThrough = reinterpret_cast<void *>(1);

// ---- Making and listing ----

TEST_F(Outlets, OutletsAreListedLeftToRightHowEverTheyWereMade)
{
    Node *x = full("x");
    t_outlet *made_last = c_outlet_new(&x->ob, nullptr);
    t_outlet *made_first = c_outlet_new(&x->ob, nullptr);
    EXPECT_EQ(outlet_nth(&x->ob, 0), made_first) << "c_outlet_new puts the new outlet first";
    // At this point the list is made_first, made_last. The append adds to the right end, the next
    // call places its outlet directly behind made_first, and the last one, given no outlet to
    // follow, goes to the left end. That gives at_head, made_first, inserted, made_last, appended.
    t_outlet *appended = outlet_append(&x->ob, nullptr, ps_int);
    t_outlet *inserted = outlet_insert_after(&x->ob, nullptr, ps_bang, made_first);
    t_outlet *at_head = outlet_insert_after(&x->ob, nullptr, nullptr, nullptr);

    ASSERT_EQ(outlet_count(&x->ob), 5);
    std::vector<t_outlet *> expected{at_head, made_first, inserted, made_last, appended};
    for (long n = 0; n < 5; ++n)
        EXPECT_EQ(outlet_nth(&x->ob, n), expected[n]) << "outlet " << n;
    // One past the end and a negative index both answer null, so a caller may walk the outlets by
    // number until null comes back.
    EXPECT_EQ(outlet_nth(&x->ob, 5), nullptr);
    EXPECT_EQ(outlet_nth(&x->ob, -1), nullptr);
    EXPECT_EQ(appended->o_sym, ps_int);

    // The outlet at index 2 goes, so made_last moves up from index 3 to index 2.
    outlet_delete(inserted);
    EXPECT_EQ(outlet_count(&x->ob), 4);
    EXPECT_EQ(outlet_nth(&x->ob, 2), made_last);
}

TEST_F(Outlets, InsertingAfterAnotherObjectsOutletIsRefused)
{
    Node *x = full("x");
    Node *y = full("y");
    t_outlet *foreign = c_outlet_new(&y->ob, nullptr);
    // The outlet to follow stands in y's list, not in x's. The call answers null and posts an
    // error, and the count below shows that no half-made outlet was left on x.
    EXPECT_EQ(outlet_insert_after(&x->ob, nullptr, nullptr, foreign), nullptr);
    EXPECT_EQ(outlet_count(&x->ob), 0);
    EXPECT_FALSE(posted(POST_KIND_ERROR).empty());
}

TEST_F(Outlets, FreeingTheOwnerRemovesItsConnections)
{
    Node *receiver = full("r");
    t_inlet *in = c_inlet_new(&receiver->ob, &receiver->ob, nullptr, nullptr);
    // Allocated directly and not through node(), because node() would enter it in the list that
    // TearDown frees, and this test frees the object itself. The same holds for any node that a
    // test frees on its own.
    auto *sender = static_cast<Node *>(object_alloc(full_class()));
    sender->name = "s";
    t_outlet *out = c_outlet_new(&sender->ob, nullptr);
    ASSERT_EQ(outlet_add(out, reinterpret_cast<t_object *>(in)), 0);
    ASSERT_NE(in->i_sources, nullptr);
    freeobject(sender);
    // A connection is known at both ends: the outlet's chain names the inlet, and the inlet's
    // i_sources names the outlet. Freeing the sender has to clear the inlet's side too, or the
    // inlet would keep a pointer to freed memory.
    EXPECT_EQ(in->i_sources, nullptr) << "the inlet no longer lists the freed outlet";
    EXPECT_TRUE(posted(POST_KIND_BUG).empty());
}

// ---- Delivery ----

TEST_F(Outlets, ChainOrderIsServedDepthFirst)
{
    Node *src = full("src");
    Node *a = full("A"), *b = full("B"), *c = full("C"), *d = full("D");
    t_outlet *out = c_outlet_new(&src->ob, ps_int);
    // D hangs on A's own outlet and not on the sender's. It is therefore reached from inside A's
    // method, and it has no place in the order of the sender's chain.
    a->relay = c_outlet_new(&a->ob, ps_int);
    ASSERT_EQ(outlet_add(a->relay, &d->ob), 0);
    for (Node *n : {c, b, a})
        ASSERT_EQ(outlet_add(out, &n->ob), 0) << "each new connection goes to the head";

    // Positions count from the head of the chain, starting at 0, and -1 stands for an object that
    // the chain does not hold. D answers -1 although a send reaches it through A.
    EXPECT_EQ(outlet_getorder(out, &a->ob), 0);
    EXPECT_EQ(outlet_getorder(out, &c->ob), 2);
    EXPECT_EQ(outlet_getorder(out, &d->ob), -1);
    EXPECT_EQ(outlet_get(out), &a->ob);
    EXPECT_TRUE(outlet_hasmultipleconnections(out));
    EXPECT_FALSE(outlet_hasmultipleconnections(a->relay));

    // A's method sends on to D before it returns, so D's entry comes between those of A and B.
    // Serving the sender's whole chain first would give A, B, C, D.
    EXPECT_EQ(outlet_int(out, 5), kRanThrough);
    EXPECT_EQ(outlet_journal(), (std::vector<std::string>{"A int 5", "D int 5", "B int 5", "C int 5"}));
}

TEST_F(Outlets, UntypedSendToAReceiverWithoutTheMethodReportsAndGoesOn)
{
    t_outlet *out = float_only_then_full();
    // A receiver that lacks the method does not change the answer of the send: F's refusal goes to
    // the console, B is still served, and the answer is the one for a full run.
    EXPECT_EQ(outlet_int(out, 5), kRanThrough);
    EXPECT_EQ(outlet_journal(), std::vector<std::string>{"B int 5"});
    auto rows = vyl::console::rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "doesn't understand \"int\"");
    // F was added last and so is the head of the chain, which makes the first record's d_x the
    // object that must be named in the console row.
    EXPECT_EQ(rows[0].object, out->o_dll->d_x) << "reported on the receiver";
    EXPECT_EQ(rows[0].kind, POST_KIND_ERROR);
}

TEST_F(Outlets, EachSendFindsItsReceiversMethod)
{
    // The entries in delivered stand in the order of the chain, F before B. A null error means
    // that nothing may be posted, while a text must equal every error row the send posts.
    struct Case {
        const char *what;
        std::function<void *(t_outlet *)> send;
        std::vector<std::string> delivered;
        const char *error;
    };
    // The first atom is a float on purpose: a receiver with only a float method gets a list as its
    // first element, hence F float 0.50, while B takes all three atoms. The sends of foo start at
    // the second atom and so carry the single number 2.
    t_atom three[] = {float_atom(0.5), long_atom(2), long_atom(3)};
    t_symbol *foo = gensym("foo");
    const std::vector<Case> cases = {
        {"bang", [](t_outlet *o) { return outlet_bang(o); }, {"B bang"}, "doesn't understand \"bang\""},
        {"float", [](t_outlet *o) { return outlet_float(o, 2.5); }, {"F float 2.50", "B float 2.50"}, nullptr},
        {"list", [&](t_outlet *o) { return outlet_list(o, nullptr, 3, three); },
         {"F float 0.50", "B list f0.50 2 3"}, nullptr},
        {"list as anything", [&](t_outlet *o) { return outlet_anything(o, ps_list, 3, three); },
         {"F float 0.50", "B list f0.50 2 3"}, nullptr},
        {"anything", [&](t_outlet *o) { return outlet_anything(o, foo, 1, three + 1); }, {"B anything foo 2"},
         "doesn't understand \"foo\""},
        {"anything exact", [&](t_outlet *o) { return outlet_anything_exact(o, foo, 1, three + 1); }, {},
         "doesn't understand \"foo\""},
    };
    // In the exact case both receivers refuse. B has an anything method, but an exact send does
    // not fall back on it, so nothing is delivered. The inner loop compares the text of each error
    // row without fixing how many there are.
    for (const Case &c : cases) {
        SetUp();
        t_outlet *out = float_only_then_full();
        EXPECT_EQ(c.send(out), kRanThrough) << c.what;
        EXPECT_EQ(outlet_journal(), c.delivered) << c.what;
        auto errors = posted(POST_KIND_ERROR);
        EXPECT_EQ(errors.empty(), c.error == nullptr) << c.what;
        for (const auto &text : errors)
            EXPECT_EQ(text, c.error) << c.what;
    }
}

void node_symbol(Node *x, t_symbol *s)
{
    note(x, std::string("symbol ") + s->s_name);
}

// An untyped outlet with one connection delivers each message as a chain
// of several would: every send is made twice, so that the second finds
// the answer the first one left in the thread's memory.  Receivers that
// lack the method report it each time and the send still runs through.
// The pair is also sent from a thread of its own, whose first send finds
// its stack's limit and whose memory of answers is still empty.
TEST_F(Outlets, EachSendThroughTheOnlyConnectionFindsItsReceiversMethod)
{
    static t_class *symbol_only = make_class("symbolonly", {{as_method(&node_symbol), "symbol", {ATOMTYPE_SYM}}});
    static t_class *named = make_class("named", {{as_method(&node_anything), "anything", {ATOMTYPE_GIMME}}});
    static t_class *own_obj =
        make_class("ownobj", {{as_method(&node_anything), "obj:box:own_obj_method", {ATOMTYPE_GIMME}}});
    // Two objects are entered under the name box so that selectors of the form obj:box:name can
    // find them. The first serves the case where such a message is rewritten for the receiver, the
    // second the case where the receiver has a method under the full selector itself.
    Node *registered = full("registered");
    object_register(gensym("box"), gensym("only_cord_named"), &registered->ob);
    Node *own_registered = full("own registered");
    object_register(gensym("box"), gensym("own_obj_method"), &own_registered->ob);
    // A message to obj:box:only_cord_named arrives under the class name of the registered object,
    // with the object's name as its one atom. The receiving class needs a method of that class
    // name to take it. Since node_anything writes the selector it got, the journal shows the
    // rewritten form.
    class_addmethod(named, as_method(&node_anything), full_class()->c_sym->s_name, ATOMTYPE_GIMME, 0);
    struct Case {
        const char *what;
        t_class *receiver;
        std::function<void *(t_outlet *)> send;
        std::string delivered; /* once per send; empty: nothing */
        const char *error;
    };
    t_atom two[] = {long_atom(2), long_atom(3)};
    t_atom sym;
    atom_setsym(&sym, gensym("sel"));
    t_symbol *foo = gensym("foo");
    t_symbol *onward = gensym("onward");
    const std::string full_name = full_class()->c_sym->s_name;
    const std::vector<Case> cases = {
        {"bang", full_class(), [](t_outlet *o) { return outlet_bang(o); }, "R bang", nullptr},
        {"bang to a float-only", float_only_class(), [](t_outlet *o) { return outlet_bang(o); }, "",
         "doesn't understand \"bang\""},
        {"int", full_class(), [](t_outlet *o) { return outlet_int(o, 4); }, "R int 4", nullptr},
        {"int to a float-only", float_only_class(), [](t_outlet *o) { return outlet_int(o, 4); }, "",
         "doesn't understand \"int\""},
        {"float", numbers_class(), [](t_outlet *o) { return outlet_float(o, 1.5); }, "R float 1.50", nullptr},
        {"selector", full_class(), [&](t_outlet *o) { return outlet_anything(o, foo, 0, nullptr); }, "R anything foo",
         nullptr},
        {"selector with atoms", anything_only_class(), [&](t_outlet *o) { return outlet_anything(o, foo, 2, two); },
         "R anything foo 2 3", nullptr},
        {"selector starting with o", anything_only_class(),
         [&](t_outlet *o) { return outlet_anything(o, onward, 0, nullptr); }, "R anything onward", nullptr},
        {"selector to a float-only", float_only_class(),
         [&](t_outlet *o) { return outlet_anything(o, foo, 0, nullptr); }, "", "doesn't understand \"foo\""},
        {"symbol to its method", symbol_only, [&](t_outlet *o) { return outlet_anything(o, ps_symbol, 1, &sym); },
         "R symbol sel", nullptr},
        {"symbol to anything", anything_only_class(),
         [&](t_outlet *o) { return outlet_anything(o, ps_symbol, 1, &sym); }, "R anything symbol sel", nullptr},
        {"list as anything", full_class(), [&](t_outlet *o) { return outlet_anything(o, ps_list, 2, two); },
         "R list 2 3", nullptr},
        {"exact, not understood", full_class(), [&](t_outlet *o) { return outlet_anything_exact(o, foo, 0, nullptr); },
         "", "doesn't understand \"foo\""},
        {"obj: name", named,
         [](t_outlet *o) { return outlet_anything(o, gensym("obj:box:only_cord_named"), 0, nullptr); },
         "R anything " + full_name + " only_cord_named", nullptr},
        {"obj: name of a method of its own", own_obj,
         [](t_outlet *o) { return outlet_anything(o, gensym("obj:box:own_obj_method"), 0, nullptr); },
         "R anything obj:box:own_obj_method own_obj_method", nullptr},
    };
    // The cases run on the test's own thread first and then each on a new thread. Every case makes
    // a new sender, outlet and receiver, so a second send can only build on what its own first
    // send left.
    for (bool own_thread : {false, true})
        for (const Case &c : cases) {
            SetUp();
            const std::string what = std::string(c.what) + (own_thread ? ", from a new thread" : "");
            Node *src = full("src");
            t_outlet *out = c_outlet_new(&src->ob, nullptr);
            outlet_add(out, &node(c.receiver, "R")->ob);
            // Filled by the sending thread and read only after join has returned, which orders the
            // two accesses without a lock. Checks are made on the test's thread, not inside the
            // lambda.
            void *answers[2] = {};
            auto send_twice = [&] {
                for (void *&answer : answers)
                    answer = c.send(out);
            };
            if (own_thread)
                std::thread(send_twice).join();
            else
                send_twice();
            for (void *answer : answers)
                EXPECT_EQ(answer, kRanThrough) << what;
            std::vector<std::string> delivered;
            // An empty text stands for no delivery at all, so the expected journal must be an
            // empty list and not two empty strings. With a text, both sends must leave the same
            // entry.
            if (!c.delivered.empty())
                delivered = {c.delivered, c.delivered};
            EXPECT_EQ(outlet_journal(), delivered) << what;
            std::vector<std::string> errors;
            if (c.error)
                errors = {c.error, c.error};
            EXPECT_EQ(posted(POST_KIND_ERROR), errors) << what;
        }
    // Both names are given up while their objects are still alive, since TearDown frees the nodes
    // once the test body has returned.
    object_unregister(&registered->ob);
    object_unregister(&own_registered->ob);
}

// An outlet keeps a copy of its only connection that the usual send goes
// through: after each edit every kind of send reaches exactly the chain's
// receivers, also while the chain is swapped under the outlet (as a
// substituted send does) and after a one-atom message was recorded.
TEST_F(Outlets, SendsThroughTheOnlyConnectionFollowEveryEditOfTheChain)
{
    // A null type makes an untyped outlet. The text in delivered leaves out the receiver's name,
    // because the receivers change from step to step and reached() puts each name in front.
    struct SoleCase {
        const char *what;
        t_symbol *type;
        std::function<void *(t_outlet *)> send;
        const char *delivered; /* what each receiver notes */
    };
    t_symbol *foo = gensym("foo");
    const std::vector<SoleCase> cases = {
        {"int, typed", ps_int, [](t_outlet *o) { return outlet_int(o, 4); }, "int 4"},
        {"bang, typed", ps_bang, [](t_outlet *o) { return outlet_bang(o); }, "bang"},
        {"bang, untyped", nullptr, [](t_outlet *o) { return outlet_bang(o); }, "bang"},
        {"selector, untyped", nullptr, [&](t_outlet *o) { return outlet_anything(o, foo, 0, nullptr); },
         "anything foo"},
    };
    for (const SoleCase &c : cases) {
        SetUp();
        t_outlet *out = c_outlet_new(&full("src")->ob, c.type);
        Node *a = full("A");
        Node *b = full("B");
        t_outlet *other = c_outlet_new(&full("other")->ob, c.type);
        outlet_add(other, &full("C")->ob);
        // Sends once and tells whether exactly the named receivers noted the message, in that
        // order. It clears the journal and console first, so its answer concerns its own send
        // alone. An empty list of names asks that nobody was reached.
        auto reached = [&](std::vector<const char *> names) {
            SetUp();
            EXPECT_EQ(c.send(out), kRanThrough) << c.what;
            std::vector<std::string> expected;
            for (const char *name : names)
                expected.push_back(std::string(name) + " " + c.delivered);
            return outlet_journal() == expected;
        };
        outlet_add(out, &a->ob);
        EXPECT_TRUE(reached({"A"})) << c.what << ": one cord";
        outlet_add(out, &b->ob);
        EXPECT_TRUE(reached({"B", "A"})) << c.what << ": a second cord, served first";
        // Going from two cords back to one has to make the shortcut for a single connection valid
        // again, and for the cord that is left. A copy taken when B stood at the head would send
        // to B here.
        outlet_rm(out, &b->ob);
        EXPECT_TRUE(reached({"A"})) << c.what << ": the first cord alone again";
        outlet_rm(out, &a->ob);
        EXPECT_TRUE(reached({})) << c.what << ": no cord";
        outlet_add(out, &b->ob);
        // The chain is exchanged by writing the field directly, with no call that could tell the
        // outlet about it. A send must compare its remembered connection with the chain now in
        // place; trusting the copy alone would reach B and not C.
        t_dll *own = out->o_dll;
        out->o_dll = other->o_dll;
        EXPECT_TRUE(reached({"C"})) << c.what << ": another outlet's chain in place";
        // The outlet's own chain has to be put back before the test ends, because TearDown empties
        // each outlet through o_dll and would otherwise take the other outlet's records out
        // through this one.
        out->o_dll = own;
        EXPECT_TRUE(reached({"B"})) << c.what << ": its own chain back";
        // Recording has to see the message before it is delivered, so this send may not skip that
        // work. The sends after it check that neither the switch nor clearing the cache leaves the
        // outlet with a wrong connection.
        outlet_cache_setenabled(1);
        EXPECT_TRUE(reached({"B"})) << c.what << ": while recording";
        outlet_cache_setenabled(0);
        EXPECT_TRUE(reached({"B"})) << c.what << ": after recording";
        outlet_cache_clear(out);
        EXPECT_TRUE(reached({"B"})) << c.what << ": after the cache was cleared";
        EXPECT_TRUE(posted(POST_KIND_ERROR).empty()) << c.what;
    }
}

// A one-atom message reaches a method declared for one argument with the
// atom as that argument when the atom is of the declared type or of the
// type its defaulting form takes, converted from one number type to the
// other, and a symbol never passes for a number nor a number for a symbol;
// through one cord and through two, each send made twice so that the
// second finds the answer the first left.
TEST_F(Outlets, AOneAtomMessageReachesAMethodOfOneDeclaredArgument)
{
    // One row for each class made below: the declared type of its single argument and the function
    // that notes what arrives. The name doubles as the key by which the cases choose a class.
    struct Declared {
        const char *name;
        short type;
        method fn;
    };
    const Declared declared[] = {
        {"long", ATOMTYPE_LONG, as_method(&node_int)},        {"deflong", ATOMTYPE_DEFLONG, as_method(&node_int)},
        {"float", ATOMTYPE_FLOAT, as_method(&node_float)},    {"deffloat", ATOMTYPE_DEFFLOAT, as_method(&node_float)},
        {"sym", ATOMTYPE_SYM, as_method(&node_symbol)},       {"defsym", ATOMTYPE_DEFSYM, as_method(&node_symbol)},
    };
    struct Case {
        const char *receiver;
        t_atom atom;
        const char *delivered; /* empty: nothing, and each receiver reports the arguments */
    };
    t_atom sym;
    atom_setsym(&sym, gensym("sel"));
    // Numbers are converted to the declared type: the long 4 arrives at a float method as 4.00,
    // and the float 1.5 arrives at a long method as 1, its fraction cut off. A symbol for a
    // number, or a number for a symbol, delivers nothing.
    const Case cases[] = {
        {"long", long_atom(4), "int 4"},       {"deflong", long_atom(4), "int 4"},
        {"float", float_atom(1.5), "float 1.50"}, {"deffloat", float_atom(1.5), "float 1.50"},
        {"sym", sym, "symbol sel"},            {"defsym", sym, "symbol sel"},
        {"float", long_atom(4), "float 4.00"}, {"deffloat", long_atom(4), "float 4.00"},
        {"long", float_atom(1.5), "int 1"},    {"deflong", float_atom(1.5), "int 1"},
        {"long", sym, ""},                     {"deflong", sym, ""},
        {"float", sym, ""},                    {"sym", long_atom(4), ""},
        {"defsym", float_atom(1.5), ""},
    };
    // These classes have the method take and no anything method, so a refused atom cannot slip
    // through to a catch-all. Each receiver name used in cases must also stand in declared, since
    // looking up an unknown key would add a null class.
    std::map<std::string, t_class *> classes;
    for (const Declared &d : declared)
        classes[d.name] = make_class(std::string("onearg") + d.name, {{d.fn, "take", {d.type}}});
    t_symbol *take = gensym("take");
    for (int cords : {1, 2})
        for (const Case &c : cases) {
            SetUp();
            const std::string what =
                std::string(c.receiver) + " takes " + atoms_text(1, &c.atom) + " through " + std::to_string(cords);
            Node *src = full("src");
            t_outlet *out = c_outlet_new(&src->ob, nullptr);
            for (int i = 0; i < cords; ++i)
                outlet_add(out, &node(classes[c.receiver], "R")->ob);
            // The send takes atoms that are not const while the cases are const, so it gets a copy
            // of its own.
            t_atom atom = c.atom;
            for (int send = 0; send < 2; ++send)
                EXPECT_EQ(outlet_anything(out, take, 1, &atom), kRanThrough) << what;
            std::vector<std::string> delivered, errors;
            // There are two sends and each serves every cord, so one cord gives two entries and
            // two cords give four. All receivers are named R, which makes the entries equal
            // whichever cord was served first.
            if (*c.delivered)
                delivered.assign(2 * cords, std::string("R ") + c.delivered);
            else
                errors.assign(2 * cords, "bad arguments for message \"take\"");
            EXPECT_EQ(outlet_journal(), delivered) << what;
            EXPECT_EQ(posted(POST_KIND_ERROR), errors) << what;
        }
}

TEST_F(Outlets, TypedOutletsCheckTheirDestinations)
{
    // The field refused is the answer expected from outlet_add, where 1 means no connection was
    // made. outlet_canadd answers the other way round, with 1 for a connection that may be made,
    // hence the 1 - c.refused below.
    struct Case {
        const char *type;
        t_class *(*destination)();
        long refused;
    };
    // An int or list outlet may connect to a receiver with only a float method, but a bang outlet
    // may not. An anything method accepts bang and set. The numbers class has neither bang, set
    // nor anything and refuses both, and an untyped outlet is not checked against the receiver's
    // methods here.
    const Case cases[] = {
        {"bang", float_only_class, 1},   {"int", float_only_class, 0},    {"list", float_only_class, 0},
        {"float", float_only_class, 0},  {"bang", anything_only_class, 0}, {"set", full_class, 0},
        {"set", numbers_class, 1},       {"bang", numbers_class, 1},       {nullptr, float_only_class, 0},
    };
    for (const Case &c : cases) {
        Node *src = full("src");
        Node *dst = node(c.destination(), "dst");
        t_outlet *out = c_outlet_new(&src->ob, c.type ? gensym(c.type) : nullptr);
        const char *type = c.type ? c.type : "(untyped)";
        EXPECT_EQ(outlet_canadd(out, &dst->ob), 1 - c.refused) << type;
        EXPECT_EQ(outlet_add(out, &dst->ob), c.refused) << type;
    }
    // The console is not cleared between the cases, so this one check covers all of them.
    EXPECT_TRUE(posted().empty()) << "refusals by method are silent";
}

TEST_F(Outlets, AnIntOutletToAFloatOnlyReceiverDropsTheIntSilently)
{
    Node *src = full("src");
    Node *f = node(float_only_class(), "F");
    t_outlet *out = c_outlet_new(&src->ob, ps_int);
    ASSERT_EQ(outlet_add(out, &f->ob), 0);
    // The type check lets this connection be made, but a typed int outlet does not turn the number
    // into a float for the object itself. The send runs through, delivers nothing and posts
    // nothing, unlike an untyped outlet, which reports a receiver without the method.
    EXPECT_EQ(outlet_int(out, 4), kRanThrough);
    EXPECT_TRUE(outlet_journal().empty());
    EXPECT_TRUE(posted().empty());
}

TEST_F(Outlets, InletsDecideWhichTypesMayConnect)
{
    Node *src = full("src");
    Node *dst = full("dst");
    // This inlet is declared for float, and its type decides both the check and the delivery: an
    // int outlet may connect and its 7 arrives as float 7.00, while a bang outlet is refused.
    t_inlet *float_in = c_inlet_new(&dst->ob, &dst->ob, ps_float, ps_float);
    t_outlet *ints = c_outlet_new(&src->ob, ps_int);
    t_outlet *bangs = c_outlet_new(&src->ob, ps_bang);

    EXPECT_EQ(outlet_add(ints, reinterpret_cast<t_object *>(float_in)), 0);
    EXPECT_EQ(outlet_int(ints, 7), kRanThrough);
    EXPECT_EQ(outlet_journal(), std::vector<std::string>{"dst float 7.00"});

    EXPECT_EQ(outlet_add(bangs, reinterpret_cast<t_object *>(float_in)), 1);
    // A refusal by an inlet is posted in two rows, unlike the silent refusal by a missing method.
    // The first row names the classes of the two objects, not the objects, so the text is built
    // from object_classname.
    std::string names = std::string("can't connect (") + object_classname(src)->s_name + ") to (" +
                        object_classname(dst)->s_name + ")";
    EXPECT_EQ(posted(), (std::vector<std::string>{names, "(doesn't match \"bang\")"}));
}

TEST_F(Outlets, MistakesAreReportedAndChangeNothing)
{
    Node *src = full("src");
    Node *dst = full("dst");
    t_inlet *in = c_inlet_new(&dst->ob, &dst->ob, nullptr, nullptr);
    t_outlet *out = c_outlet_new(&src->ob, nullptr);

    ASSERT_EQ(outlet_add(out, reinterpret_cast<t_object *>(in)), 0);
    // A second connection to the same inlet is refused with a warning, and outlet_canadd then
    // answers 0 as well. The chain must still hold the inlet once, which the later check for
    // multiple connections confirms.
    EXPECT_EQ(outlet_add(out, reinterpret_cast<t_object *>(in)), 1);
    EXPECT_TRUE(was_posted("outlet_add: already in table", POST_KIND_WARNING));
    EXPECT_EQ(outlet_canadd(out, reinterpret_cast<t_object *>(in)), 0);
    EXPECT_EQ(outlet_add(out, nullptr), 1);

    vyl::console::clear();
    // A node is passed where an outlet belongs. The call has to tell from the object itself that
    // it is not an outlet, answer 1 and post a bug row before it uses any outlet field.
    EXPECT_EQ(outlet_add(reinterpret_cast<t_outlet *>(dst), &src->ob), 1);
    EXPECT_TRUE(was_posted("chainapply", POST_KIND_BUG));
    // The sender was never connected to its own outlet. Removing it posts a bug row and must leave
    // the existing connection alone, so the inlet is still found at position 0 and is still the
    // only one.
    outlet_rm(out, &src->ob);
    EXPECT_TRUE(was_posted("outlet_rm: wasn't in table", POST_KIND_BUG));
    EXPECT_EQ(outlet_getorder(out, reinterpret_cast<t_object *>(in)), 0);
    EXPECT_FALSE(outlet_hasmultipleconnections(out));

    // Three calls that cannot be carried out: no outlet, a count of two without atoms, and a
    // negative count. Each answers null before anything is delivered, so the journal stays empty.
    EXPECT_EQ(outlet_int(nullptr, 1), nullptr);
    t_atom one = long_atom(1);
    EXPECT_EQ(outlet_list(out, nullptr, 2, nullptr), nullptr) << "atoms missing";
    EXPECT_EQ(outlet_anything(out, gensym("foo"), -1, &one), nullptr) << "negative count";
    EXPECT_TRUE(outlet_journal().empty());
}

TEST_F(Outlets, ADisabledOutletSendsNothingUntilEnabled)
{
    Node *src = full("src");
    Node *b = full("B");
    t_outlet *out = c_outlet_new(&src->ob, nullptr);
    outlet_add(out, &b->ob);
    outlet_enable(out, 0);
    // Disabling keeps the connection and only stops the sends, which answer null. After enabling,
    // the same cord delivers again without being made anew.
    EXPECT_EQ(outlet_bang(out), nullptr);
    EXPECT_TRUE(outlet_journal().empty());
    outlet_enable(out, 1);
    EXPECT_EQ(outlet_bang(out), kRanThrough);
    EXPECT_EQ(outlet_journal(), std::vector<std::string>{"B bang"});
}

TEST_F(Outlets, EachValueSendAnswersAndDeliversWhateverTheOutletsTypeAndState)
{
    struct Send {
        const char *name;
        std::function<void *(t_outlet *)> send;
        const char *delivered;
    };
    const std::vector<Send> sends = {
        {"bang", [](t_outlet *o) { return outlet_bang(o); }, "R bang"},
        {"int", [](t_outlet *o) { return outlet_int(o, 7); }, "R int 7"},
        {"float", [](t_outlet *o) { return outlet_float(o, 2.5); }, "R float 2.50"},
    };
    const std::vector<std::pair<const char *, t_symbol *>> types = {
        {"untyped", nullptr}, {"bang", ps_bang}, {"int", ps_int}, {"float", ps_float}};
    for (const Send &send : sends)
        for (const auto &[type_name, type] : types)
            for (bool connected : {false, true})
                for (bool enabled : {true, false}) {
                    SetUp();
                    const std::string what = std::string(send.name) + " out of an " + type_name + " outlet, " +
                                             (connected ? "connected" : "without connections") +
                                             (enabled ? "" : ", disabled");
                    Node *src = full("src");
                    // outlet_new takes the type as text, or null for an untyped outlet, where
                    // c_outlet_new used elsewhere takes a symbol.
                    t_outlet *out = outlet_new(&src->ob, type ? type->s_name : nullptr);
                    if (connected)
                        outlet_add(out, &full("R")->ob);
                    outlet_enable(out, enabled);
                    // Only the enabled state decides the answer: an outlet without connections
                    // still answers as run through. The type has no say either, as a bang sent out
                    // of an int outlet is delivered as a bang. The send is made twice and both
                    // must answer alike.
                    EXPECT_EQ(send.send(out), enabled ? kRanThrough : nullptr) << what;
                    EXPECT_EQ(send.send(out), enabled ? kRanThrough : nullptr) << what;
                    std::vector<std::string> delivered;
                    if (connected && enabled)
                        delivered = {send.delivered, send.delivered};
                    EXPECT_EQ(outlet_journal(), delivered) << what;
                }
}

void control_method(Node *x, long ac, t_atom *av)
{
    // The method is declared with ATOMTYPE_CANT and gets the count and atoms exactly as outlet_msg
    // passes them, without a selector argument.
    note(x, "control " + atoms_text(ac, av));
}

TEST_F(Outlets, MessagesToOwnersOfAClassGoThroughTheirInletsOnly)
{
    static t_class *controlled = make_class("controlled", {{as_method(&control_method), "control", {ATOMTYPE_CANT}}});
    Node *src = full("src");
    Node *through_inlet = node(controlled, "inlet");
    Node *leftmost = node(controlled, "leftmost");
    Node *other = full("other");
    t_outlet *out = c_outlet_new(&src->ob, nullptr);
    // Three cords, of which one qualifies. The first goes to an inlet of an object of the wanted
    // class. The second goes straight to an object of that class and is passed over for having no
    // inlet. The third goes to an inlet whose owner is of another class.
    outlet_add(out, reinterpret_cast<t_object *>(c_inlet_new(&through_inlet->ob, &through_inlet->ob, nullptr, nullptr)));
    outlet_add(out, &leftmost->ob);
    outlet_add(out, reinterpret_cast<t_object *>(c_inlet_new(&other->ob, &other->ob, nullptr, nullptr)));

    t_atom two[] = {long_atom(1), long_atom(2)};
    EXPECT_EQ(outlet_msg(out, object_classname(through_inlet), gensym("control"), 2, two), kRanThrough);
    EXPECT_EQ(outlet_journal(), std::vector<std::string>{"inlet control 1 2"});
}

void node_other_int(Node *x, t_atom_long n)
{
    // The text differs from that of node_int, so the journal shows which of the two functions a
    // send has called.
    note(x, "other int " + std::to_string(n));
}

// Untyped sends to objects of one class follow the class's method when it
// is replaced between two sends: in place in a small class, and behind a
// closed list in a class that answers from its method objects.
TEST_F(Outlets, UntypedSendsFollowAMethodReplacedBetweenThem)
{
    // MethodSpec holds bare pointers into these strings, so the list is built completely before
    // any pointer is taken and is not changed afterwards.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        for (int i = 0; i < 30; ++i)
            made.push_back("m" + std::to_string(i));
        return made;
    }();
    // The first round gives the class a single method, the second 31 of them: the int method and
    // thirty fillers that no send uses.
    for (size_t extra : {size_t(0), names.size()}) {
        std::vector<MethodSpec> methods{{as_method(&node_int), "int", {ATOMTYPE_LONG}}};
        for (size_t i = 0; i < extra; ++i)
            methods.push_back({as_method(&node_bang), names[i].c_str(), {}});
        t_class *c = make_class("replaced", methods);
        Node *src = full("src");
        t_outlet *out = c_outlet_new(&src->ob, nullptr);
        outlet_add(out, &node(c, "B")->ob);
        outlet_add(out, &node(c, "A")->ob);
        // This send leaves an answer for int that the replacement must make invalid. The closed
        // flag is set after it and before class_addmethod, so in the large class the new method
        // arrives when the list is already closed.
        outlet_int(out, 1);
        if (extra)
            c->c_flags |= CLASS_FLAG_CLOSED_METHODS;
        class_addmethod(c, as_method(&node_other_int), "int", ATOMTYPE_LONG, 0);
        outlet_int(out, 2);
        EXPECT_EQ(outlet_journal(), (std::vector<std::string>{"A int 1", "B int 1", "A other int 2", "B other int 2"}))
            << extra << " more methods";
        SetUp();
    }
}

// A bare selector an untyped outlet sends again after the receiver's class
// gained a method of that name, the receiver a method of its own, or an
// attribute of that name: each send finds what answers it now, not what
// answered the last one ("anything").
TEST_F(Outlets, UntypedSelectorSendsFollowWhatNowAnswersThem)
{
    // The three steps use three separate classes built from this list, so that a change to one
    // receiver cannot explain what the next one answers. In each step a first send leaves anything
    // as the remembered answer, and the change comes after it.
    const std::vector<MethodSpec> anything_only{{as_method(&node_anything), "anything", {ATOMTYPE_GIMME}}};
    Node *src = full("src");
    t_outlet *out = c_outlet_new(&src->ob, nullptr);
    t_atom five;
    atom_setlong(&five, 5);

    t_class *grows = make_class("grows", anything_only);
    Node *a = node(grows, "A");
    outlet_add(out, &a->ob);
    t_symbol *hop = gensym("answers_hop");
    outlet_anything(out, hop, 0, nullptr);
    // The new method belongs to the class, and the cord and the receiver stay as they were.
    // Nothing about the outlet shows the change, so an answer remembered for this selector must be
    // checked against the class.
    class_addmethod(grows, as_method(&node_bang), "answers_hop", 0);
    outlet_anything(out, hop, 0, nullptr);

    Node *b = node(make_class("own", anything_only), "B");
    outlet_rm(out, &a->ob);
    outlet_add(out, &b->ob);
    outlet_anything(out, hop, 0, nullptr);
    // Here the method is added to the one object and its class stays unchanged. An answer
    // remembered by class alone would still call the anything method.
    ASSERT_EQ(object_addmethod(&b->ob, as_method(&node_bang), "answers_hop", 0), KERNEL_ERR_NONE);
    outlet_anything(out, hop, 0, nullptr);

    Node *c = node(make_class("attributed", anything_only), "C");
    outlet_rm(out, &b->ob);
    outlet_add(out, &c->ob);
    t_symbol *level = gensym("answers_level");
    outlet_anything(out, level, 1, &five);
    // Once the object has an attribute of this name, the message sets it and no longer reaches the
    // anything method. The 7 is therefore read back from the attribute, and the journal ends with
    // the 5 sent before.
    ASSERT_EQ(object_addattr(&c->ob, attribute_new("answers_level", gensym("long"), 0, nullptr, nullptr)), 0);
    t_atom seven;
    atom_setlong(&seven, 7);
    outlet_anything(out, level, 1, &seven);
    EXPECT_EQ(object_attr_getlong(&c->ob, level), 7);

    EXPECT_EQ(outlet_journal(), (std::vector<std::string>{"A anything answers_hop", "A bang", "B anything answers_hop",
                                                   "B bang", "C anything answers_level 5"}));
}

// Many selectors sent through one untyped outlet, one or several cords,
// fill the thread's memory of answers so that some are put aside by
// others; after the class gains a method of each name, every one of them,
// wherever it was put, reaches its new method, and the second round finds
// the new answer again.
TEST_F(Outlets, NoSelectorSendFollowsAnAnswerFromBeforeTheClassChanged)
{
    constexpr int kSelectors = 400;
    std::vector<t_symbol *> selectors;
    for (int i = 0; i < kSelectors; ++i)
        selectors.push_back(gensym(("answers_many_" + std::to_string(i)).c_str()));
    for (int cords : {1, 2}) {
        t_class *grows = make_class(cords == 1 ? "grows_one" : "grows_two",
                                    {{as_method(&node_anything), "anything", {ATOMTYPE_GIMME}}});
        Node *src = full("src");
        t_outlet *out = c_outlet_new(&src->ob, nullptr);
        for (int c = 0; c < cords; ++c)
            outlet_add(out, &node(grows, "A")->ob);
        // Called twice before the class changes and twice after it, which makes four rounds of 400
        // selectors, each served once per cord. One cord gives 1600 journal entries and two cords
        // give 3200.
        auto send_all = [&] {
            for (t_symbol *s : selectors)
                outlet_anything(out, s, 0, nullptr);
        };
        send_all();
        send_all();
        // The methods are added for all selectors before any is sent again, so an old answer left
        // over for any of them would show as an anything entry in the third round.
        for (t_symbol *s : selectors)
            class_addmethod(grows, as_method(&node_bang), s->s_name, 0);
        send_all();
        send_all();
        const std::vector<std::string> all = outlet_journal();
        ASSERT_EQ(all.size(), static_cast<size_t>(4 * kSelectors * cords)) << cords << " cords";
        for (size_t i = 0; i < all.size(); ++i) {
            // Works out from the position which round and which selector an entry belongs to. With
            // two cords a round has 800 entries, so entry 1701 is in round 2, at 101 within it,
            // and belongs to selector 50. Rounds 0 and 1 must show anything, rounds 2 and 3 bang.
            const size_t round = i / (kSelectors * cords);
            const size_t sent = i % (kSelectors * cords) / cords;
            const std::string want = round < 2 ? std::string("A anything ") + selectors[sent]->s_name : "A bang";
            ASSERT_EQ(all[i], want) << cords << " cords, round " << round << ", selector " << sent;
        }
        SetUp();
    }
}

// ---- Monitors ----

void monitor_method(Node *x, t_symbol *s, long ac, t_atom *av)
{
    note(x, std::string("saw ") + s->s_name + (ac ? " " + atoms_text(ac, av) : ""));
}

TEST_F(Outlets, AMonitorHearsEachMessageBeforeItsConnectionIsServed)
{
    static t_class *monitor_class =
        make_class("monitor", {{as_method(&monitor_method), "monitor", {ATOMTYPE_CANT}}});
    Node *src = full("src");
    Node *b = full("B");
    Node *c = full("C");
    Node *m = node(monitor_class, "M");
    t_outlet *out = c_outlet_new(&src->ob, nullptr);
    outlet_add(out, &c->ob);
    outlet_add(out, &b->ob);
    // The monitor is tied to the connection to C, not to the outlet as a whole. With the chain B,
    // C it therefore hears a message after B was served and just before C gets it.
    outlet_addmonitor(out, &m->ob, &c->ob, ps_monitor, DLL_FLAG_MONITOR);

    t_atom two[] = {long_atom(4), float_atom(0.5)};
    // The symbol passed along with the list does not replace the selector that the monitor sees,
    // which is still list.
    outlet_list(out, gensym("shown"), 2, two);
    outlet_int(out, 3);
    outlet_anything(out, gensym("foo"), 1, two);
    EXPECT_EQ(outlet_journal(), (std::vector<std::string>{"B list 4 f0.50", "M saw list 4 f0.50", "C list 4 f0.50",
                                                   "B int 3", "M saw int 3", "C int 3", "B anything foo 4",
                                                   "M saw foo 4", "C anything foo 4"}));

    outlet_removemonitor(out, &c->ob, ps_monitor, DLL_FLAG_MONITOR);
    SetUp();
    outlet_int(out, 6);
    EXPECT_EQ(outlet_journal(), (std::vector<std::string>{"B int 6", "C int 6"}));
}

// A typed outlet's only connection, monitored: its sends leave the short
// road while the monitor is on, and take it again once it is off.
TEST_F(Outlets, AMonitorOnTheOnlyConnectionOfATypedOutletHearsEachMessage)
{
    static t_class *monitor_class =
        make_class("typed_monitor", {{as_method(&monitor_method), "monitor", {ATOMTYPE_CANT}}});
    struct Case {
        const char *type;
        std::function<void(t_outlet *)> send;
        std::vector<std::string> heard;
    };
    // The monitor's text shows a float as f0.25, since it gets atoms and atoms_text marks floats
    // with an f, whereas the receiver's own method writes plain 0.25.
    const Case cases[] = {
        {"bang", [](t_outlet *o) { outlet_bang(o); }, {"M saw bang", "C bang"}},
        {"int", [](t_outlet *o) { outlet_int(o, 5); }, {"M saw int 5", "C int 5"}},
        {"float", [](t_outlet *o) { outlet_float(o, 0.25); }, {"M saw float f0.25", "C float 0.25"}},
    };
    for (const Case &k : cases) {
        SetUp();
        Node *src = full("src");
        Node *c = full("C");
        Node *m = node(monitor_class, "M");
        t_outlet *out = c_outlet_new(&src->ob, gensym(k.type));
        outlet_add(out, &c->ob);
        k.send(out); /* a thread's first send always takes the whole frame */
        SetUp();
        outlet_addmonitor(out, &m->ob, &c->ob, ps_monitor, DLL_FLAG_MONITOR);
        k.send(out);
        EXPECT_EQ(outlet_journal(), k.heard) << k.type;
        outlet_removemonitor(out, &c->ob, ps_monitor, DLL_FLAG_MONITOR);
        SetUp();
        k.send(out);
        // With the monitor gone only the receiver's entry is left, which is the last one in heard.
        EXPECT_EQ(outlet_journal(), std::vector<std::string>{k.heard.back()}) << k.type;
    }
}

// ---- Edits during a send ----

struct Cut {
    // The removal that cutter_int makes while it is being called. A test sets it before the send,
    // because a receiver's method gets nothing from the test but its node and the number.
    t_outlet *outlet;
    t_object *victim;
};
Cut g_cut;

void cutter_int(Node *x, t_atom_long n)
{
    note(x, "int " + std::to_string(n));
    // Takes the connection out while the send that called this method is still walking the chain.
    // The victim may be the next record or the very one being served, so the walk cannot rely on
    // the removed record still being linked.
    outlet_rm(g_cut.outlet, g_cut.victim);
}

// A list comes in through the whole frame of a send; its first number
// goes on through the short frame of another.
void relay_list(Node *x, t_symbol *, long ac, t_atom *av)
{
    note(x, "list " + atoms_text(ac, av));
    outlet_int(x->relay, atom_getlong(av));
}

// Removed records stay readable until the thread's outermost send returns,
// also when the send that walks them is nested in another one (which is
// then the send that counts), whichever frame serves the outer one; each
// entry is followed by the next case's, so an outermost send that took
// itself for a nested one would be found there.
TEST_F(Outlets, AConnectionRemovedDuringASendIsSkippedSafely)
{
    static t_class *cutter_class = make_class("cutter", {{as_method(&cutter_int), "int", {ATOMTYPE_LONG}}});
    static t_class *relay_class = make_class("relaylist", {{as_method(&relay_list), "list", {ATOMTYPE_GIMME}}});
    // The three ways into the send that is cut: called from the test itself, from an int method
    // reached through a typed outlet, or from relay_list reached by a list. With three victims and
    // two outlet types this gives eighteen runs.
    enum class Entry { direct, short_frame, whole_frame };
    struct Case {
        const char *victim;
        bool alone; // the cutter is the outlet's only connection
        std::vector<std::string> delivered;
    };
    // Cutting the next connection keeps B from being served, and C still is. When the cutter takes
    // itself off, B and C both follow. When it was the only connection, the send ends after it.
    for (const Case &c : {Case{"next", false, {"K int 1", "C int 1"}},
                          Case{"self", false, {"K int 1", "B int 1", "C int 1"}}, Case{"self", true, {"K int 1"}}})
        for (Entry entry : {Entry::direct, Entry::short_frame, Entry::whole_frame})
            for (t_symbol *type : {ps_int, static_cast<t_symbol *>(nullptr)}) {
                const char *entries[] = {"", " nested", " nested in a whole frame"};
                const std::string what = std::string(c.victim) + (c.alone ? " alone" : "") +
                                         entries[static_cast<int>(entry)] + (type ? " typed" : " untyped");
                SetUp();
                Node *src = full("src");
                Node *k = node(cutter_class, "K");
                Node *b = full("B");
                Node *cc = full("C");
                t_outlet *out = c_outlet_new(&src->ob, type);
                // Added in reverse, so that the chain reads K, B, C and the cutter runs before the
                // records it may affect.
                for (Node *n : c.alone ? std::vector<Node *>{k} : std::vector<Node *>{cc, b, k})
                    outlet_add(out, &n->ob);
                g_cut = {out, std::string(c.victim) == "next" ? &b->ob : &k->ob};
                std::vector<std::string> delivered = c.delivered;
                void *result = nullptr;
                if (entry != Entry::direct) {
                    const bool whole = entry == Entry::whole_frame;
                    Node *top = full("top");
                    Node *head = whole ? node(relay_class, "H") : full("H");
                    // Here relay points at an outlet that src owns, not H. H only sends through
                    // it, and the outlet is still emptied and freed with src.
                    head->relay = out;
                    t_outlet *into_head = c_outlet_new(&top->ob, whole ? nullptr : ps_int);
                    outlet_add(into_head, &head->ob);
                    delivered.insert(delivered.begin(), whole ? "H list 1" : "H int 1");
                    t_atom one;
                    atom_setlong(&one, 1);
                    result = whole ? outlet_list(into_head, nullptr, 1, &one) : outlet_int(into_head, 1);
                } else
                    result = outlet_int(out, 1);
                EXPECT_EQ(result, kRanThrough) << what;
                EXPECT_EQ(outlet_journal(), delivered) << what;
                // The victim must be gone for good, not only skipped for this one message. C
                // stands at position 1 whether K or B was cut, and in the runs with the cutter
                // alone it was never connected, hence -1.
                EXPECT_EQ(outlet_getorder(out, g_cut.victim), -1) << what;
                EXPECT_EQ(outlet_getorder(out, &cc->ob), c.alone ? -1 : 1) << what;
            }
}

// ---- Stack guard ----

// Sends "bang" back into itself for ever; counts the calls and keeps the
// lowest stack address it reached.
struct Looper {
    static std::atomic<uintptr_t> lowest;
    static void bang(Node *x)
    {
        x->count.fetch_add(1, std::memory_order_relaxed);
        auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        // The stack grows downwards, so the lowest address belongs to the deepest call. The load
        // and the store are two separate steps, which is enough because only one thread runs a
        // loop at a time.
        if (here < lowest.load(std::memory_order_relaxed))
            lowest.store(here, std::memory_order_relaxed);
        outlet_bang(x->relay);
    }
    static t_class *cls()
    {
        static t_class *c = make_class("looper", {{as_method(&bang), "bang", {}}});
        return c;
    }
};
std::atomic<uintptr_t> Looper::lowest{UINTPTR_MAX};

class StackGuard : public OutletTest {
protected:
    // Makes a node whose outlet leads back to itself, placed in the given patcher, or in none when
    // it is null. Resetting the lowest address here keeps the depth of an earlier loop from
    // counting for this one.
    Node *loop_in(t_object *patcher)
    {
        Node *x = node(Looper::cls(), "loop");
        x->relay = c_outlet_new(&x->ob, ps_bang);
        outlet_add(x->relay, &x->ob);
        if (patcher)
            place_in(x, patcher);
        Looper::lowest = UINTPTR_MAX;
        return x;
    }

    // A sender and a receiver in the patcher; true when a send arrives.
    bool patcher_sends(t_object *patcher)
    {
        Node *src = full("src");
        Node *dst = full("dst");
        place_in(src, patcher);
        place_in(dst, patcher);
        t_outlet *out = c_outlet_new(&src->ob, nullptr);
        outlet_add(out, &dst->ob);
        // This clears the console as well as the journal, so rows that a test still wants to look
        // at must be read before this function is called.
        SetUp();
        void *result = outlet_bang(out);
        bool arrived = outlet_journal() == std::vector<std::string>{"dst bang"};
        // The answer and the delivery must agree: a silenced patcher gives null and no entry, a
        // patcher that sends gives a non-null answer and the entry.
        EXPECT_EQ(result != nullptr, arrived);
        return arrived;
    }

    // Runs `fn` on a new thread with a stack of `bytes`; answers that
    // thread's stack limit.
    static uintptr_t on_thread_with_stack(size_t bytes, const std::function<void()> &fn)
    {
        // The job lives on the caller's stack. That holds because the function waits for the
        // thread to end before it returns or reads the limit.
        struct Job {
            const std::function<void()> *fn;
            uintptr_t limit;
        } job{&fn, 0};
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, bytes);
        pthread_t thread;
        auto body = [](void *arg) -> void * {
            auto *j = static_cast<Job *>(arg);
            (*j->fn)();
            // The stack limit belongs to the thread that asks for it, so it must be read here on
            // the new thread and handed back. Asking after the join would give the caller's own
            // limit.
            j->limit = reinterpret_cast<uintptr_t>(systhread_getstackbase());
            return nullptr;
        };
        EXPECT_EQ(pthread_create(&thread, &attr, body, &job), 0);
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attr);
        return job.limit;
    }

    // Runs `fn` on the main thread and answers its stack limit.
    // ThreadSanitizer keeps a shadow call stack far shorter than the main
    // thread's stack, so under it `fn` runs on a thread with a stack that
    // shadow stack can follow.
    static uintptr_t on_main_thread(const std::function<void()> &fn)
    {
#if defined(__SANITIZE_THREAD__)
        return on_thread_with_stack(kWorkerStack, fn);
#else
        fn();
        return reinterpret_cast<uintptr_t>(systhread_getstackbase());
#endif
    }

    static constexpr size_t kWorkerStack = 1024 * 1024;

    // The deepest call of the loop came near the thread's stack limit: the
    // last send stopped within a few frames of it.
    static void expect_used_down_to(uintptr_t limit, const char *where)
    {
        // The deepest call must lie less than 256 KiB above the limit and less than 16 KiB below
        // it. With a limit of 1000000 that allows addresses between 983616 and 1262144. A guard
        // that stops too early fails the first check, one that runs on too far fails the second.
        uintptr_t lowest = Looper::lowest.load();
        EXPECT_LT(lowest, limit + 256 * 1024) << where;
        EXPECT_GT(lowest, limit - 16 * 1024) << where;
    }

    // The overflow is shown once the main thread runs its queue; with no
    // window to show a banner in it is posted only, and with nothing left
    // to dismiss the patcher sends again.
    void expect_silenced_until_cleared(Node *loop, t_object *patcher)
    {
        // The order of these steps matters. The patcher is silenced as soon as the loop is cut,
        // while the message appears only when the queue is run. Running the queue also lifts the
        // silence here, so everything about the silenced state has to be checked before it.
        EXPECT_GT(loop->count.load(), 100) << "the loop went round until the stack ran short";
        EXPECT_EQ(jpatcher_get_outletsdisabled(patcher), 1);
        EXPECT_FALSE(patcher_sends(patcher));
        // The parameter hides the fixture's method of the same name, so this-> is needed to make a
        // second patcher.
        EXPECT_TRUE(patcher_sends(this->patcher())) << "other patchers still send";
        EXPECT_FALSE(was_posted(kOverflowText));
        sched_dequeue();
        auto rows = vyl::console::rows();
        auto shown = std::find_if(rows.begin(), rows.end(), [](const auto &r) { return r.text == kOverflowText; });
        ASSERT_NE(shown, rows.end());
        // The row must name the looping object itself, so that the message leads to the place of
        // the overflow and not just to the patcher.
        EXPECT_EQ(shown->object, &loop->ob);
        EXPECT_EQ(jpatcher_count_obtrusiveerrors(patcher), 0);
        EXPECT_EQ(jpatcher_get_outletsdisabled(patcher), 0);
        EXPECT_TRUE(patcher_sends(patcher));
    }
};

TEST_F(StackGuard, AFeedbackLoopOnTheMainThreadSilencesItsPatcher)
{
    t_object *p = patcher();
    Node *loop = loop_in(p);
    // Starts as the answer of a full run, so the null checked below can only come from the send.
    void *result = kRanThrough;
    uintptr_t limit = on_main_thread([&] { result = outlet_bang(loop->relay); });
    EXPECT_EQ(result, nullptr) << "the loop was cut short";
    expect_used_down_to(limit, "main thread");
    expect_silenced_until_cleared(loop, p);
}

TEST_F(StackGuard, ALoopOutsideAnyPatcherUnwindsAndLeavesNothingSilenced)
{
    Node *loop = loop_in(nullptr);
    void *result = kRanThrough;
    on_main_thread([&] { result = outlet_bang(loop->relay); });
    EXPECT_EQ(result, nullptr);
    EXPECT_GT(loop->count.load(), 100);
    sched_dequeue();
    EXPECT_FALSE(was_posted(kOverflowText));
    Node *b = full("B");
    // Without a patcher there is nothing to silence. The same object that looped sends out of a
    // new outlet right afterwards, which shows that the overflow left no mark on the object or the
    // thread.
    t_outlet *out = c_outlet_new(&loop->ob, nullptr);
    outlet_add(out, &b->ob);
    EXPECT_EQ(outlet_bang(out), kRanThrough);
}

// Sends its selector back into itself for ever; counts and keeps the
// lowest stack address as Looper does.
void selector_loop(Node *x, t_symbol *s, long, t_atom *)
{
    x->count.fetch_add(1, std::memory_order_relaxed);
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (here < Looper::lowest.load(std::memory_order_relaxed))
        Looper::lowest.store(here, std::memory_order_relaxed);
    // Passes on the selector it was called with, so one class serves both selector cases, and the
    // message has the same form at every depth.
    outlet_anything(x->relay, s, 0, nullptr);
}

// Through an untyped outlet, whose one connection is served apart from a
// chain of several, a loop is stopped by the same guard.
TEST_F(StackGuard, AFeedbackLoopThroughAnUntypedOutletSilencesItsPatcher)
{
    static t_class *selectors = make_class("selectorloop", {{as_method(&selector_loop), "anything", {ATOMTYPE_GIMME}}});
    struct Case {
        const char *what;
        t_class *c;
        std::function<void *(t_outlet *)> send;
    };
    const std::vector<Case> cases = {
        {"bang", Looper::cls(), [](t_outlet *o) { return outlet_bang(o); }},
        {"selector", selectors, [](t_outlet *o) { return outlet_anything(o, gensym("round"), 0, nullptr); }},
        {"selector starting with o", selectors,
         [](t_outlet *o) { return outlet_anything(o, gensym("onward"), 0, nullptr); }},
    };
    for (const Case &c : cases) {
        SetUp();
        // Each case gets a patcher of its own, so the silence it checks for can only come from its
        // own loop.
        t_object *p = patcher();
        Node *loop = node(c.c, "loop");
        loop->relay = c_outlet_new(&loop->ob, nullptr);
        outlet_add(loop->relay, &loop->ob);
        place_in(loop, p);
        Looper::lowest = UINTPTR_MAX;
        void *result = kRanThrough;
        uintptr_t limit = on_main_thread([&] { result = c.send(loop->relay); });
        EXPECT_EQ(result, nullptr) << c.what;
        expect_used_down_to(limit, c.what);
        expect_silenced_until_cleared(loop, p);
    }
}

// Uses up about `bytes` of stack before calling `then`.
__attribute__((noinline)) void descend(long bytes, const std::function<void()> &then)
{
    volatile char pad[16 * 1024];
    pad[0] = 1;
    // Each level takes one pad of 16 KiB off the count and calls on once the count is zero or
    // less. For 40000 bytes the counts are 40000, 23616, 7232 and -9152, so the call is made from
    // the fourth frame, below 64 KiB of pads.
    if (bytes > 0)
        descend(bytes - static_cast<long>(sizeof pad), then);
    else
        then();
    // Using the pad after the call keeps this frame on the stack while the call runs. Without work
    // left to do, the call could take the place of the frame and no depth would build up.
    pad[1] = pad[0];
}

TEST_F(StackGuard, AFeedbackLoopOnAWorkerThreadStopsAtTheThreadsRealStackEnd)
{
    // The first send of the thread happens at its top, then halfway down
    // what its stack has left.
    for (long share : {0L, 2L}) {
        t_object *p = patcher();
        Node *loop = loop_in(p);
        void *result = kRanThrough;
        uintptr_t base = on_thread_with_stack(kWorkerStack, [&] {
            // The distance from this frame down to the end of the stack is what the thread has
            // left. With share 2 half of it is used up before the thread's first send. A guard
            // that took the place of the first send for the top of the stack would misjudge the
            // end.
            long left = static_cast<long>(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) -
                                          reinterpret_cast<uintptr_t>(systhread_getstackbase()));
            descend(share ? left / share : 0, [&] { result = outlet_bang(loop->relay); });
        });
        const char *where = share ? "first send halfway down" : "first send at the top";
        EXPECT_EQ(result, nullptr) << where;
        expect_used_down_to(base, where);
        expect_silenced_until_cleared(loop, p);
    }
}

TEST_F(StackGuard, AThreadWhoseRecordWasClearedFindsItsStackEndAgain)
{
    // The thread layer clears a thread's record when the thread ends; a
    // thread that sends afterwards starts it afresh at its next send.
    t_object *p = patcher();
    Node *loop = loop_in(p);
    Node *b = full("B");
    t_outlet *out = c_outlet_new(&b->ob, nullptr);
    outlet_add(out, &full("C")->ob);
    void *first = nullptr, *result = kRanThrough;
    uintptr_t base = on_thread_with_stack(kWorkerStack, [&] {
        first = outlet_bang(out);
        // Called between two sends of the same thread. The first send has already found the
        // stack's end, so the loop's send can stop in the right place only if it finds that end
        // again after the record is gone.
        outlet_thread_destroy();
        result = outlet_bang(loop->relay);
    });
    EXPECT_EQ(first, kRanThrough);
    EXPECT_EQ(result, nullptr);
    expect_used_down_to(base, "after the record was cleared");
    expect_silenced_until_cleared(loop, p);
}

// ---- Message debugger ----

// What the receiver of the traced int saw on its thread's message stack.
struct StackSeen {
    // The value -1 is one that no count of nodes gives, so a receiver that was never called cannot
    // be taken for one that found an empty stack.
    t_atom_long count = -1;
    std::string bottom, top;
    t_object *bottom_destination = nullptr;
    t_object *top_source = nullptr;
    t_atom_long top_atom = 0;
};
StackSeen g_seen;

void bang_sends_three(Node *x)
{
    outlet_int(x->relay, 3);
}

void int_looks_at_stack(Node *, t_atom_long)
{
    t_msg_stack *stack = msg_stack_current();
    g_seen.count = msg_stack_objectcount();
    t_msg_stack_node *base = msg_stack_getstackbase(stack);
    t_msg_stack_node *top = msg_stack_getstacktop(stack);
    // The count is stored before this return, so a stack without nodes still reports its size
    // while the texts stay empty and the test fails on them without reading a null node.
    if (!base || !top)
        return;
    g_seen.bottom = base->n_selector->s_name;
    g_seen.top = top->n_selector->s_name;
    g_seen.bottom_destination = base->n_destination;
    g_seen.top_source = top->n_source;
    // Answers -1 unless the message has exactly one atom, so the atom is not read when the node
    // carries none.
    g_seen.top_atom = top->n_count == 1 ? atom_getlong(top->n_atoms) : -1;
}

TEST_F(Outlets, WhileTracingEachOutletCallIsOnTheThreadsMessageStack)
{
    static t_class *button = make_class("button", {{as_method(&bang_sends_three), "bang", {}}});
    static t_class *looker = make_class("looker", {{as_method(&int_looks_at_stack), "int", {ATOMTYPE_LONG}}});
    Node *src = full("src");
    Node *a = node(button, "A");
    Node *c = node(looker, "C");
    t_outlet *out = c_outlet_new(&src->ob, ps_bang);
    a->relay = c_outlet_new(&a->ob, ps_int);
    outlet_add(out, &a->ob);
    outlet_add(a->relay, &c->ob);

    // Tracing is switched off when this object goes out of scope, also when the test leaves early.
    // It lives to the end of the body, so the last check for an empty stack is made while tracing
    // is still on.
    struct Tracing {
        Tracing() { msg_debug_settrace(1); }
        ~Tracing() { msg_debug_settrace(0); }
    } tracing;
    g_seen = StackSeen{};
    EXPECT_EQ(outlet_bang(out), kRanThrough);
    // The receiver looks while two calls are open: the bang from src to A, which lies at the
    // bottom, and the int 3 that A sends from inside it, which lies on top. A is thus the
    // destination of the one and the source of the other.
    EXPECT_EQ(g_seen.count, 2);
    EXPECT_EQ(g_seen.bottom, "bang");
    EXPECT_EQ(g_seen.top, "int");
    EXPECT_EQ(g_seen.top_atom, 3);
    EXPECT_EQ(g_seen.bottom_destination, &a->ob);
    EXPECT_EQ(g_seen.top_source, &a->ob);
    EXPECT_EQ(msg_stack_objectcount(), 0) << "every call popped its node";
}

TEST_F(StackGuard, AnOverflowWhileTracingEmptiesTheMessageStack)
{
    t_object *p = patcher();
    Node *loop = loop_in(p);
    void *result = kRanThrough;
    long left = -1;
    msg_debug_settrace(1);
    on_main_thread([&] {
        result = outlet_bang(loop->relay);
        // The message stack belongs to the thread that sends, and on_main_thread may run this on a
        // thread of its own, so the count has to be taken in here.
        left = msg_stack_objectcount();
    });
    // Switched off before the checks, since expect_silenced_until_cleared makes sends of its own
    // that are not meant to be traced.
    msg_debug_settrace(0);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(left, 0);
    expect_silenced_until_cleared(loop, p);
}

// ---- Substituted sends ----

// Sends each int it gets out of every outlet it has.
void fan_int(Node *x, t_atom_long n)
{
    for (t_outlet *o = x->ob.o_outlet; o; o = o->o_nextout)
        outlet_int(o, n);
}

TEST_F(Outlets, SubstitutedSendsComeBackThroughTheOtherChain)
{
    static t_class *fan_class = make_class("fan", {{as_method(&fan_int), "int", {ATOMTYPE_LONG}}});
    const char *names[] = {"R0", "R1", "R2", "R3", "R4"};
    Node *grab = full("grab");
    Node *inner = node(fan_class, "inner");
    Node *own = full("own");
    t_outlet *stop = outlet_append(&grab->ob, nullptr, nullptr);
    std::vector<t_outlet *> chain;
    for (const char *name : names) {
        chain.push_back(outlet_append(&grab->ob, nullptr, nullptr));
        outlet_add(chain.back(), &full(name)->ob);
    }
    // The inner object gets three outlets, and that number limits how far a substituted send
    // spreads: its outlets are paired with the given outlet and those that follow it.
    for (int k = 0; k < 3; ++k)
        outlet_add(outlet_append(&inner->ob, nullptr, nullptr), &own->ob);
    t_inlet *in = c_inlet_new(&inner->ob, &inner->ob, nullptr, nullptr);
    outlet_add(stop, reinterpret_cast<t_object *>(in));

    t_atom nine = long_atom(9);
    // Called for the inner object with chain[0] as the first substitute, so its three outlets
    // deliver to R0, R1 and R2, and own, to which they are really connected, hears nothing.
    substmess(&inner->ob, nullptr, chain[0], ps_int, 1, &nine);
    EXPECT_EQ(outlet_journal(), (std::vector<std::string>{"R0 int 9", "R1 int 9", "R2 int 9"}));

    SetUp();
    // The same, but entered through the cord from stop to the inner object's inlet and starting
    // one outlet further on, so R1, R2 and R3 are reached.
    EXPECT_EQ(outlet_substmess(stop, chain[1], ps_int, 1, &nine), kRanThrough);
    EXPECT_EQ(outlet_journal(), (std::vector<std::string>{"R1 int 9", "R2 int 9", "R3 int 9"}));

    SetUp();
    // One send through the first outlet and one through all three must reach own again, giving one
    // entry of 2 and three of 1. A chain left exchanged would deliver to one of the R receivers.
    outlet_int(outlet_nth(&inner->ob, 0), 2);
    fan_int(inner, 1);
    EXPECT_EQ(outlet_journal(), (std::vector<std::string>{"own int 2", "own int 1", "own int 1", "own int 1"}))
        << "the object's own connections are back";
}

// ---- Message cache ----

// Sends record into their outlet's cache while one of these lives.
struct Recording {
    Recording()
    {
        outlet_cache_setenabled(1);
    }
    ~Recording()
    {
        // Doing this in the destructor ends the recording also when a failed ASSERT leaves the
        // test early, so later tests do not start with it switched on.
        outlet_cache_setenabled(0);
    }
};

TEST_F(Outlets, TheCacheKeepsTheLastMessageWhileRecordingIsOn)
{
    // Held by pointer so that the test can end the recording at a chosen moment with reset() and
    // still look at the cache afterwards.
    auto recording = std::make_unique<Recording>();
    Node *src = full("src");
    t_outlet *out = c_outlet_new(&src->ob, nullptr);
    outlet_int(out, 5);
    t_symbol *s = nullptr;
    long ac = 0;
    t_atom *av = nullptr;
    t_atom_long serial = -1;
    // With av null and ac 0 the call supplies the array itself, and the caller then owns it and
    // frees it with sysmem_freeptr.
    EXPECT_EQ(outlet_cache_getdata(out, &s, &ac, &av, &serial), 0);
    EXPECT_EQ(s, nullptr) << "an outlet without connections records nothing";

    outlet_add(out, &full("B")->ob);
    outlet_int(out, 5);
    EXPECT_EQ(outlet_cache_getdata(out, &s, &ac, &av, &serial), 0);
    EXPECT_EQ(s, ps_int);
    ASSERT_EQ(ac, 1);
    EXPECT_EQ(atom_getlong(av), 5);
    // The serial counts recorded messages. The int sent before there was a connection was not
    // recorded, so this one is number 1.
    EXPECT_EQ(serial, 1);
    sysmem_freeptr(av);

    std::vector<t_atom> twelve;
    for (int k = 0; k < 12; ++k)
        twelve.push_back(long_atom(k));
    outlet_list(out, nullptr, 12, twelve.data());
    t_atom mine[3];
    // Now av and ac describe an array of the caller's with room for three atoms. The call fills
    // that, sets ac to 3 and answers with the truncated flag because the message was longer. There
    // is nothing to free after it.
    av = mine;
    ac = 3;
    EXPECT_EQ(outlet_cache_getdata(out, &s, &ac, &av, &serial), OUTLET_FLAG_TRUNCATED);
    EXPECT_EQ(s, ps_list);
    EXPECT_EQ(ac, 3);
    EXPECT_EQ(atom_getlong(&mine[2]), 2);
    EXPECT_EQ(serial, 2);
    // The pointer must be cleared first, or the call would take the local array for the one to
    // fill. This time the call allocates and hands out all that the cache kept, which is
    // OUTLET_CACHE_MAX atoms of the twelve sent.
    av = nullptr;
    ac = 0;
    outlet_cache_getdata(out, &s, &ac, &av, &serial);
    EXPECT_EQ(ac, OUTLET_CACHE_MAX);
    EXPECT_EQ(atom_getlong(&av[9]), 9);
    sysmem_freeptr(av);

    recording.reset();
    outlet_bang(out);
    av = nullptr;
    outlet_cache_getdata(out, &s, &ac, &av, &serial);
    EXPECT_EQ(serial, 2) << "nothing recorded once switched off";
    sysmem_freeptr(av);
}

TEST_F(Outlets, WhileRecordingEachSelectorSendIsRecordedOnceAndExactSendsAreNot)
{
    struct Case {
        const char *what;
        std::function<void *(t_outlet *)> send;
        void *answer;
        const char *delivered; /* null: nothing */
        t_symbol *recorded;    /* null: the send records nothing */
        long recorded_count;
        const char *error;
    };
    t_atom two[] = {long_atom(2), long_atom(3)};
    t_symbol *foo = gensym("foo");
    // Being recorded and being delivered are separate matters. An exact send that no receiver
    // understands runs through but leaves no record. A bad atom list is refused with a null
    // answer, and yet its selector is recorded, with a count of 0.
    const std::vector<Case> cases = {
        {"selector with atoms", [&](t_outlet *o) { return outlet_anything(o, foo, 2, two); }, kRanThrough,
         "R anything foo 2 3", foo, 2, nullptr},
        {"bare selector", [&](t_outlet *o) { return outlet_anything(o, foo, 0, nullptr); }, kRanThrough,
         "R anything foo", foo, 0, nullptr},
        {"exact", [&](t_outlet *o) { return outlet_anything_exact(o, foo, 0, nullptr); }, kRanThrough, nullptr, nullptr,
         0, "doesn't understand \"foo\""},
        {"bad atom list", [&](t_outlet *o) { return outlet_anything(o, foo, 2, nullptr); }, nullptr, nullptr, foo, 0,
         "foo: bad atom list (2 atoms)"},
    };
    for (const Case &c : cases) {
        SetUp();
        Node *src = full("src");
        t_outlet *out = c_outlet_new(&src->ob, nullptr);
        outlet_add(out, &node(anything_only_class(), "R")->ob);
        auto recording = std::make_unique<Recording>();
        EXPECT_EQ(c.send(out), c.answer) << c.what;
        // Recording ends right after the one send, so the serial read below can only count that
        // send: 1 when it was recorded, 0 when not.
        recording.reset();
        t_symbol *s = nullptr;
        long ac = 0;
        t_atom *av = nullptr;
        t_atom_long serial = -1;
        outlet_cache_getdata(out, &s, &ac, &av, &serial);
        EXPECT_EQ(s, c.recorded) << c.what;
        EXPECT_EQ(serial, c.recorded ? 1 : 0) << c.what;
        if (c.recorded) {
            EXPECT_EQ(ac, c.recorded_count) << c.what;
        }
        sysmem_freeptr(av);
        EXPECT_EQ(outlet_journal(), c.delivered ? std::vector<std::string>{c.delivered} : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(posted(POST_KIND_ERROR), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{})
            << c.what;
    }
}

// ---- Several threads ----

void counter_int(Node *x, t_atom_long n)
{
    // Counts with an atomic and does not write to the journal, whose lock would make the threads
    // wait for each other and hide what they do to one another.
    x->count.fetch_add(1, std::memory_order_relaxed);
    if (x->relay)
        outlet_int(x->relay, n);
}

t_class *counter_class()
{
    static t_class *c = make_class("counter", {{as_method(&counter_int), "int", {ATOMTYPE_LONG}}});
    return c;
}

TEST_F(Outlets, ThreadsSendAtOnceEachOnItsOwnDepth)
{
    constexpr int kThreads = 4, kSends = 5000;
    Node *last = node(counter_class(), "last");
    std::vector<t_outlet *> starts;
    // Each thread gets a sender, a middle node and two outlets of its own, and only the last
    // receiver is shared. No chain is walked by two threads, so what the threads share is the
    // sending code and one receiver.
    for (int t = 0; t < kThreads; ++t) {
        Node *src = full("src");
        Node *middle = node(counter_class(), "middle");
        middle->relay = c_outlet_new(&middle->ob, ps_int);
        outlet_add(middle->relay, &last->ob);
        starts.push_back(c_outlet_new(&src->ob, ps_int));
        outlet_add(starts.back(), &middle->ob);
    }
    std::vector<std::thread> threads;
    std::atomic<int> refused{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < kSends; ++k)
                if (!outlet_int(starts[t], k))
                    refused.fetch_add(1);
        });
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(refused.load(), 0);
    // Each of the 4 threads sends 5000 numbers and each number is passed on once, so the count
    // must be 20000.
    EXPECT_EQ(last->count.load(), kThreads * kSends);
}

TEST_F(Outlets, EditsWaitForSendsInsideTheTimerRegion)
{
    constexpr int kThreads = 4, kSends = 2000, kEdits = 300;
    Node *src = full("src");
    Node *kept = node(counter_class(), "kept");
    Node *passing = node(counter_class(), "passing");
    t_outlet *out = c_outlet_new(&src->ob, ps_int);
    outlet_add(out, &kept->ob);
    t_critical region = scheduler_get_timer_critical(scheduler_fromobject(&src->ob));

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int k = 0; k < kSends; ++k) {
                // The senders hold the timer region of the scheduler around each send. The edits
                // below are made without entering it here, so keeping them out of a running send
                // is up to outlet_add and outlet_rm.
                critical_enter(region);
                outlet_int(out, k);
                critical_exit(region);
            }
        });
    for (int k = 0; k < kEdits; ++k) {
        // The passing node is at the head of the chain for a moment, in front of kept. A send may
        // or may not meet it there, so its count is not checked. What must hold is that kept
        // misses nothing: 4 times 2000 is 8000 numbers.
        outlet_add(out, &passing->ob);
        outlet_rm(out, &passing->ob);
    }
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(kept->count.load(), kThreads * kSends);
    EXPECT_EQ(outlet_getorder(out, &passing->ob), -1);
    // Removing a connection that is not in the chain posts a bug row, so an empty list shows that
    // each removal found the record that the add before it had made.
    EXPECT_TRUE(posted(POST_KIND_BUG).empty());
}

} // namespace
