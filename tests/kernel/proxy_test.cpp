// Proxies and the legacy inlet and outlet calls: the inlet number seen
// during a delivery and restored after it, nested and concurrent
// deliveries, the connection test, and the thin calls plug-ins use to make
// inlets and outlets and send atom lists.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "atom_fixtures.h"
#include "class_fixtures.h"
#include "vyl/internal/proxy.h"
#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/types.h"

using classtest::fresh_name;
using classtest::posted_texts;

namespace {

// What the owner saw of one message.
struct Seen {
    // The method that ran, not always the message sent: an int sent to an inlet made by intin(x,
    // 3) is recorded as "in3".
    std::string selector;
    // What this holds depends on the method: the int itself, ten times a float, a list's first
    // atom, or the argument count for "anything".
    t_atom_long value;
    long inlet;        // proxy_getinlet during the call
    t_atom_long word;  // the current-inlet word during the call
};

// The object header has to come first, because the same pointer is used both as an Owner and as a
// t_object.
struct Owner {
    t_object ob;
    // Tests pass this word's address to proxy_new, which lets the proxy write its number here
    // during a delivery.
    t_atom_long inlet_word;
    t_outlet *out;
    bool echo;  // the int method sends once into the owner's own leftmost inlet
    std::vector<Seen> *seen;
};

// Reads the inlet number and the word while the method is still running, as both change back once
// the delivery ends.
void record(Owner *x, const char *selector, t_atom_long value)
{
    x->seen->push_back({selector, value, proxy_getinlet(&x->ob), x->inlet_word});
}

void owner_int(Owner *x, t_atom_long n)
{
    record(x, "int", n);
    if (!x->echo)
        return;
    // Cleared before sending, because the send comes back into this same method; left set, it
    // would recurse without end.
    x->echo = false;
    // An incoming 7 goes out as 107, so the nested call can be told from the outer one in the
    // record.
    outlet_int(x->out, n + 100);
    // Recorded once the nested call has returned, to show which inlet number the outer call sees
    // from then on.
    record(x, "after", n);
}

void owner_bang(Owner *x) { record(x, "bang", 0); }
// Ten times the value keeps one decimal in an integer: 0.5 is recorded as 5.
void owner_float(Owner *x, double f) { record(x, "float", t_atom_long(f * 10)); }
void owner_in3(Owner *x, t_atom_long n) { record(x, "in3", n); }
void owner_ft2(Owner *x, double f) { record(x, "ft2", t_atom_long(f * 10)); }
void owner_in9(Owner *x, t_atom_long n) { record(x, "in9", n); }
void owner_ft9(Owner *x, double f) { record(x, "ft9", t_atom_long(f * 10)); }

void owner_list(Owner *x, t_symbol *, long argc, t_atom *argv)
{
    // An empty list has no first atom to read, so it is recorded as -1.
    record(x, "list", argc ? atom_getlong(argv) : -1);
}

void owner_anything(Owner *x, t_symbol *s, long argc, t_atom *)
{
    // Keeps the selector as it arrived and the number of arguments, not their values: "foo 3" is
    // recorded as "foo" with 1.
    record(x, s->s_name, argc);
}

// The owner classes: one with every method, one with "anything" alone, one
// with "int" alone, one with nothing.
enum Methods { kAll, kAnythingOnly, kIntOnly, kNone };

// Makes a new class under a fresh name on each call, so a method or class flag added in one test
// does not show up on another owner.
t_class *owner_class(Methods which)
{
    t_class *c = class_new(fresh_name("owner").c_str(), nullptr, nullptr, sizeof(Owner), nullptr, 0);
    if (which == kAll || which == kIntOnly)
        class_addmethod(c, as_method(owner_int), "int", ATOMTYPE_LONG, 0);
    if (which == kAll) {
        class_addmethod(c, as_method(owner_bang), "bang", 0);
        class_addmethod(c, as_method(owner_float), "float", ATOMTYPE_FLOAT, 0);
        class_addmethod(c, as_method(owner_list), "list", ATOMTYPE_GIMME, 0);
        class_addmethod(c, as_method(owner_in3), "in3", ATOMTYPE_LONG, 0);
        class_addmethod(c, as_method(owner_ft2), "ft2", ATOMTYPE_FLOAT, 0);
        class_addmethod(c, as_method(owner_in9), "in9", ATOMTYPE_LONG, 0);
        class_addmethod(c, as_method(owner_ft9), "ft9", ATOMTYPE_FLOAT, 0);
    }
    if (which == kAll || which == kAnythingOnly)
        class_addmethod(c, as_method(owner_anything), "anything", ATOMTYPE_GIMME, 0);
    class_register(_sym_(nobox), c);
    return c;
}

// Tracks the owners and proxies of a test and frees them at its end. Objects made without
// make_owner or keep must be freed by the test itself.
class Proxies : public classtest::ObjectSystem {
protected:
    Owner *make_owner(Methods which = kAll)
    {
        auto *x = static_cast<Owner *>(object_alloc(owner_class(which)));
        x->seen = &seen_;
        // Starts at -1 so that a proxy clearing the word to 0 can be seen.
        x->inlet_word = -1;
        owners_.push_back(x);
        return x;
    }
    // Proxies go before their owners, as an owner's free function takes
    // them away.
    void *keep(void *proxy)
    {
        proxies_.push_back(proxy);
        return proxy;
    }
    void TearDown() override
    {
        for (void *p : proxies_)
            proxy_delete(p);
        for (Owner *x : owners_)
            freeobject(x);
    }

    // Shared by all owners of one test, in the order their methods ran.
    std::vector<Seen> seen_;
    std::vector<Owner *> owners_;
    std::vector<void *> proxies_;
};

// A source of messages: an object with one untyped outlet.
struct Source {
    t_object ob;
    t_outlet *out;
};

// The class is registered once and shared by later calls. The caller frees the object, since the
// fixture does not know of it.
Source *make_source()
{
    static t_class *c = [] {
        t_class *made = class_new("proxytest_source", nullptr, nullptr, sizeof(Source), nullptr, 0);
        class_register(_sym_(nobox), made);
        return made;
    }();
    auto *x = static_cast<Source *>(object_alloc(c));
    x->out = outlet_new(x, nullptr);
    return x;
}

TEST_F(Proxies, TheOwnerSeesTheProxysNumberOnlyDuringTheDelivery)
{
    Owner *x = make_owner();
    // The higher number is made first because a new proxy's inlet goes to the left of the existing
    // ones; this way proxy 2 ends up as inlet 2.
    keep(proxy_new(x, 2, &x->inlet_word));
    keep(proxy_new(x, 1, &x->inlet_word));
    EXPECT_EQ(x->inlet_word, 0) << "making a proxy clears the word";
    // The two proxies and the leftmost inlet, which is the object itself.
    ASSERT_EQ(inlet_count(&x->ob), 3);
    // An arbitrary value other than 0, so that restoring the word can be told from clearing it.
    x->inlet_word = 41;

    Source *src = make_source();
    ASSERT_EQ(outlet_add(src->out, inlet_nth(&x->ob, 2)), 0);
    outlet_int(src->out, 7);

    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].selector, "int");
    EXPECT_EQ(seen_[0].value, 7);
    EXPECT_EQ(seen_[0].inlet, 2);
    EXPECT_EQ(seen_[0].word, 2);
    EXPECT_EQ(x->inlet_word, 41) << "the word gets its earlier value back";
    // Outside a delivery the answer is 0, the same as for the leftmost inlet.
    EXPECT_EQ(proxy_getinlet(&x->ob), 0);
    freeobject(src);
}

TEST_F(Proxies, EveryKindOfMessageReachesTheOwnersMethodThroughItsProxy)
{
    Owner *x = make_owner();
    void *p = keep(proxy_new(x, 1, &x->inlet_word));
    t_atom three = long_atom(3);
    typedmess(static_cast<t_object *>(p), ps_bang, 0, nullptr);
    // The int travels as a pointer-sized argument, hence the cast.
    object_method(p, ps_int, reinterpret_cast<void *>(5));
    t_atom half;
    atom_setfloat(&half, 0.5);
    typedmess(static_cast<t_object *>(p), ps_float, 1, &half);
    typedmess(static_cast<t_object *>(p), ps_list, 1, &three);
    typedmess(static_cast<t_object *>(p), gensym("foo"), 1, &three);
    // From here on a message without a method of its own goes to in3. That is why "foo" above
    // arrives as "foo" while "bar" below arrives as "in3".
    proxy_anythingmap(p, gensym("in3"));
    typedmess(static_cast<t_object *>(p), gensym("bar"), 1, &three);

    std::vector<std::string> selectors;
    for (const Seen &s : seen_) {
        selectors.push_back(s.selector);
        EXPECT_EQ(s.inlet, 1) << s.selector;
        EXPECT_EQ(s.word, 1) << s.selector;
    }
    EXPECT_EQ(selectors, (std::vector<std::string>{"bang", "int", "float", "list", "foo", "in3"}));
    EXPECT_EQ(seen_[2].value, 5);
    EXPECT_EQ(seen_[3].value, 3);
    EXPECT_EQ(seen_[4].value, 1) << "anything keeps its arguments";
}

TEST_F(Proxies, AMessageSentBackIntoTheLeftInletSeesNoProxyAndTheOuterCallSeesItsOwnAgain)
{
    Owner *x = make_owner();
    x->out = intout(x);
    keep(proxy_new(x, 2, &x->inlet_word));
    keep(proxy_new(x, 1, &x->inlet_word));
    // Connects the outlet to the owner itself, which is its leftmost inlet, so the echo passes
    // through no proxy.
    ASSERT_EQ(outlet_add(x->out, &x->ob), 0);
    x->echo = true;

    // Leaves three records: 7 through inlet 2, 107 through inlet 0, then "after" back at inlet 2.
    object_method(inlet_nth(&x->ob, 2), ps_int, reinterpret_cast<void *>(7));

    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(seen_[0].inlet, 2);
    EXPECT_EQ(seen_[1].selector, "int");
    EXPECT_EQ(seen_[1].value, 107);
    EXPECT_EQ(seen_[1].inlet, 0) << "the nested call came through the leftmost inlet";
    EXPECT_EQ(seen_[2].selector, "after");
    EXPECT_EQ(seen_[2].inlet, 2);
    EXPECT_EQ(proxy_getinlet(&x->ob), 0);
}

TEST_F(Proxies, ConnectionTestAsksTheOwnersMethods)
{
    // A refused value of 1 means the connection is turned down. An owner with "anything" accepts
    // every type tried here, while one with "int" alone also takes float and list but not bang or
    // foo.
    struct Case {
        Methods owner;
        const char *type;
        long refused;
    } cases[] = {
        {kAnythingOnly, "int", 0}, {kAnythingOnly, "bang", 0}, {kAnythingOnly, "foo", 0},
        {kIntOnly, "int", 0},      {kIntOnly, "float", 0},     {kIntOnly, "list", 0},
        {kIntOnly, "bang", 1},     {kIntOnly, "foo", 1},       {kNone, "int", 1},
        {kNone, "list", 1},        {kAll, "bang", 0},
    };
    for (const Case &c : cases) {
        Owner *x = make_owner(c.owner);
        // The inlet word is optional; a null pointer leaves the proxy working without one.
        void *p = keep(proxy_new(x, 1, nullptr));
        EXPECT_EQ(proxy_checkin(p, gensym(c.type)), c.refused) << c.owner << " " << c.type;
    }
    EXPECT_EQ(proxy_checkin(nullptr, ps_int), 1);
}

TEST_F(Proxies, AnIntForAnOwnerWithoutIntIsReportedEvenWhenItHasAnything)
{
    Owner *x = make_owner(kAnythingOnly);
    void *p = keep(proxy_new(x, 1, nullptr));
    // The connection test accepts an int for this kind of owner, yet the delivery does not fall
    // back to "anything": no method runs and an error is posted.
    object_method(p, ps_int, reinterpret_cast<void *>(4));
    EXPECT_TRUE(seen_.empty());
    std::string expected = std::string(object_classname(x)->s_name) + " doesn't understand \"int\"";
    EXPECT_EQ(posted_texts(POST_KIND_ERROR), std::vector<std::string>{expected});
}

TEST_F(Proxies, MethodsAddedAfterTheProxyAreNotSeenThroughIt)
{
    Owner *x = make_owner(kAnythingOnly);
    void *p = keep(proxy_new(x, 1, nullptr));
    // The proxy already exists when the class gains "bang", so the message below posts one error
    // and reaches neither the new method nor "anything".
    class_addmethod(object_class(x), as_method(owner_bang), "bang", 0);
    object_method(p, ps_bang);
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(posted_texts(POST_KIND_ERROR).size(), 1u);
}

TEST_F(Proxies, ProxiesTakeTheirPlacesInTheInletChain)
{
    Owner *x = make_owner();
    void *second = keep(proxy_append(x, 2, nullptr));
    void *fourth = keep(proxy_append(x, 4, nullptr));
    void *first = keep(proxy_new(x, 1, nullptr));
    // Goes in right after the second proxy, which turns the chain 1, 2, 4 into 1, 2, 3, 4. It is
    // not handed to keep, because the test deletes it below and TearDown would delete it again.
    void *third = proxy_insert(x, 3, nullptr, second);
    void *order[] = {first, second, third, fourth};
    ASSERT_EQ(inlet_count(&x->ob), 5);
    for (long n = 1; n <= 4; ++n) {
        auto *inlet = reinterpret_cast<t_inlet *>(inlet_nth(&x->ob, n));
        EXPECT_EQ(inlet->i_dest, order[n - 1]) << n;
        EXPECT_EQ(proxy_getinletptr(order[n - 1]), inlet) << n;
    }
    // With no proxy to follow, the new one goes to the head of the chain and moves the others one
    // place right.
    void *head = keep(proxy_insert(x, 0, nullptr, nullptr));
    EXPECT_EQ(reinterpret_cast<t_inlet *>(inlet_nth(&x->ob, 1))->i_dest, head);

    // The chain 0, 1, 2, 3, 4 becomes 0, 1, 2, 4, so the fourth proxy is now inlet 4 and the count
    // with the leftmost inlet is 5.
    proxy_delete(third);
    EXPECT_EQ(inlet_count(&x->ob), 5);
    EXPECT_EQ(reinterpret_cast<t_inlet *>(inlet_nth(&x->ob, 4))->i_dest, fourth);
}

TEST_F(Proxies, AnInletGivenBackGoesToTheOwnersMethodsByName)
{
    Owner *x = make_owner();
    void *p = keep(proxy_new(x, 1, &x->inlet_word));
    t_inlet *inlet = proxy_getinletptr(p);
    // Setting the pointer returns the previous inlet. With null the proxy lets go of it, and the
    // inlet points straight at the owner again.
    EXPECT_EQ(proxy_setinletptr(p, nullptr), inlet);
    EXPECT_EQ(proxy_getinletptr(p), nullptr);
    EXPECT_EQ(inlet->i_dest, &x->ob);
    object_method(inlet, ps_int, reinterpret_cast<void *>(9));
    ASSERT_EQ(seen_.size(), 1u);
    // With the proxy out of the way, the owner's int method still runs but sees inlet 0.
    EXPECT_EQ(seen_[0].inlet, 0);

    // Returns null because the proxy held no inlet; from here the inlet leads through the proxy
    // again.
    EXPECT_EQ(proxy_setinletptr(p, inlet), nullptr);
    EXPECT_EQ(inlet->i_dest, p);
    object_method(inlet, ps_int, reinterpret_cast<void *>(9));
    EXPECT_EQ(seen_.back().inlet, 1);
}

TEST_F(Proxies, AProxyForAnExistingInletTakesItsDestination)
{
    Owner *x = make_owner();
    t_inlet *inlet = inlet_new(x, nullptr);
    // The number reported is the one given here, 5, and not the inlet's place in the chain.
    void *p = keep(proxy_new_forinlet(x, 5, nullptr, inlet));
    EXPECT_EQ(inlet->i_dest, p);
    object_method(inlet, ps_bang);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].inlet, 5);

    // Without an inlet the proxy still passes messages to the owner's methods, but the owner is
    // told 0 instead of 6.
    void *loose = proxy_new_forinlet(x, 6, nullptr, nullptr);
    EXPECT_EQ(proxy_getinletptr(loose), nullptr);
    object_method(loose, ps_bang);
    EXPECT_EQ(seen_.back().inlet, 0) << "a proxy behind none of the owner's inlets is not the owner's";
    proxy_delete(loose);
}

TEST_F(Proxies, ProxyWithoutOwnerHasNoMethodsAndMarksNoClass)
{
    auto *p = static_cast<t_proxy *>(proxy_new_forinlet(nullptr, 1, nullptr, nullptr));
    ASSERT_NE(p, nullptr);
    // There is no owner whose methods could be looked up, so the method pointers stay null.
    EXPECT_EQ(p->p_int, nullptr);
    EXPECT_EQ(p->p_bang, nullptr);
    EXPECT_TRUE(object_isproxy(p));
    proxy_delete(p);

    Owner *x = make_owner();
    // Holds because make_owner gave this object a class of its own, which no earlier proxy has
    // marked.
    EXPECT_FALSE(object_class(x)->c_flags & CLASS_FLAG_PROXY);
    keep(proxy_new(x, 1, nullptr));
    EXPECT_TRUE(object_class(x)->c_flags & CLASS_FLAG_PROXY);
}

// Deliveries on several threads at once, each nested through a second
// proxy, never see another thread's number.
struct Nest {
    t_object ob;
    void *inner;
    // Shared by all the threads, so mismatches are counted atomically and checked once, after the
    // joins.
    std::atomic<long> *wrong;
};

// The int sent is also the inlet number expected, so each delivery carries its own answer.
void nest_int(Nest *x, t_atom_long n)
{
    if (proxy_getinlet(&x->ob) != n)
        ++*x->wrong;
    // Only a delivery through proxy 1 nests; the inner one carries 2 and so ends the recursion.
    if (n == 1) {
        object_method(x->inner, ps_int, reinterpret_cast<void *>(2));
        // The inner delivery must have put back the outer number by the time it returns.
        if (proxy_getinlet(&x->ob) != 1)
            ++*x->wrong;
    }
}

TEST_F(Proxies, DeliveriesOnSeveralThreadsAndNestedOnesSeeTheirOwnProxy)
{
    t_class *c = class_new(fresh_name("nest").c_str(), nullptr, nullptr, sizeof(Nest), nullptr, 0);
    class_addmethod(c, as_method(nest_int), "int", ATOMTYPE_LONG, 0);
    class_register(_sym_(nobox), c);
    auto *x = static_cast<Nest *>(object_alloc(c));
    std::atomic<long> wrong{0};
    x->wrong = &wrong;
    x->inner = proxy_new(x, 2, nullptr);
    void *outer = proxy_new(x, 1, nullptr);

    constexpr int kThreads = 6;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                // Odd threads go straight to the inner proxy with 2; even ones enter the outer
                // proxy with 1 and nest.
                object_method(t % 2 ? x->inner : outer, ps_int, reinterpret_cast<void *>(t % 2 ? 2 : 1));
                // Between its own deliveries a thread sees 0, even while others are inside theirs.
                if (proxy_getinlet(&x->ob) != 0)
                    ++wrong;
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    // The fixture tracks neither the proxies nor the object, so they are freed here, proxies
    // first.
    proxy_delete(outer);
    proxy_delete(x->inner);
    freeobject(x);
}

TEST_F(Proxies, NumberedInletsCallTheNumberedMethods)
{
    Owner *x = make_owner();
    t_inlet *ints = intin(x, 3);
    t_inlet *floats = floatin(x, 2);
    ASSERT_NE(ints, nullptr);
    ASSERT_NE(floats, nullptr);
    // An int into inlet 3 runs "in3", and the float 1.5 into inlet 2 runs "ft2", recorded as 15.
    object_method(ints, ps_int, reinterpret_cast<void *>(8));
    t_atom f;
    atom_setfloat(&f, 1.5);
    typedmess(reinterpret_cast<t_object *>(floats), ps_float, 1, &f);
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].selector, "in3");
    EXPECT_EQ(seen_[0].value, 8);
    EXPECT_EQ(seen_[1].selector, "ft2");
    EXPECT_EQ(seen_[1].value, 15);

    // The last number in range still names its own method.
    object_method(intin(x, 9), ps_int, reinterpret_cast<void *>(4));
    typedmess(reinterpret_cast<t_object *>(floatin(x, 9)), ps_float, 1, &f);
    ASSERT_EQ(seen_.size(), 4u);
    EXPECT_EQ(seen_[2].selector, "in9");
    EXPECT_EQ(seen_[3].selector, "ft9");

    for (short n : {0, 10, -1}) {
        // Drops the rows of the previous number, so the comparison below sees those of this round
        // alone.
        vyl::console::clear();
        EXPECT_EQ(intin(x, n), nullptr) << n;
        EXPECT_EQ(floatin(x, n), nullptr) << n;
        std::string range = "inlet " + std::to_string(n) + " out of range";
        // Each refused call posts two error rows, a heading and the range message, so the two
        // calls give four.
        EXPECT_EQ(posted_texts(POST_KIND_ERROR),
                  (std::vector<std::string>{"- external object error:", range, "- external object error:", range}));
    }
}

TEST_F(Proxies, TypedOutletsAndNamedInlets)
{
    // The outlets are created in the order written, since a braced list is evaluated from left to
    // right. The last, untyped one is therefore the leftmost.
    Owner *x = make_owner();
    struct Case {
        t_outlet *outlet;
        t_symbol *type;
    } cases[] = {{bangout(x), ps_bang}, {intout(x), ps_int}, {floatout(x), ps_float},
                 {listout(x), ps_list}, {outlet_new(x, "foo"), gensym("foo")}, {outlet_new(x, nullptr), nullptr}};
    for (const Case &c : cases) {
        ASSERT_NE(c.outlet, nullptr);
        EXPECT_EQ(c.outlet->o_sym, c.type);
        EXPECT_EQ(c.outlet->o_owner, &x->ob);
    }
    EXPECT_EQ(outlet_nth(&x->ob, 0), cases[5].outlet) << "each new outlet goes to the left";

    t_inlet *named = inlet_new(x, "bang");
    EXPECT_EQ(named->i_from, ps_bang);
    EXPECT_EQ(named->i_dest, &x->ob);
    t_inlet *general = inlet_new(x, nullptr);
    EXPECT_EQ(general->i_from, nullptr);
    // Turns an int arriving at this inlet into a call of the owner's "in3", with no proxy between
    // them.
    t_inlet *mapped = inlet4(x, x, "int", "in3");
    object_method(mapped, ps_int, reinterpret_cast<void *>(4));
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].selector, "in3");
}

// A receiver that writes down every message as text.
struct Receiver {
    t_object ob;
    std::vector<std::string> *got;
};

// Joins the selector and the atoms with single spaces: a list of 1 and 2 reads "list 1 2".
std::string describe(t_symbol *s, long argc, t_atom *argv)
{
    std::string text = s->s_name;
    for (long i = 0; i < argc; ++i)
        text += std::string(" ") + atom_string(argv + i);
    return text;
}

void receiver_int(Receiver *x, t_atom_long n) { x->got->push_back("int " + std::to_string(n)); }
void receiver_float(Receiver *x, double f) { x->got->push_back("float " + std::to_string(int(f * 10))); }
void receiver_list(Receiver *x, t_symbol *s, long argc, t_atom *argv)
{
    x->got->push_back(describe(s, argc, argv));
}
void receiver_anything(Receiver *x, t_symbol *s, long argc, t_atom *argv)
{
    x->got->push_back(describe(s, argc, argv));
}

TEST_F(Proxies, AtomListsGoOutAsTheMessageTheySpell)
{
    static t_class *c = [] {
        t_class *made = class_new("proxytest_receiver", nullptr, nullptr, sizeof(Receiver), nullptr, 0);
        class_addmethod(made, as_method(receiver_int), "int", ATOMTYPE_LONG, 0);
        class_addmethod(made, as_method(receiver_float), "float", ATOMTYPE_FLOAT, 0);
        class_addmethod(made, as_method(receiver_list), "list", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(receiver_anything), "anything", ATOMTYPE_GIMME, 0);
        class_register(_sym_(nobox), made);
        return made;
    }();
    std::vector<std::string> got;
    auto *r = static_cast<Receiver *>(object_alloc(c));
    r->got = &got;
    Source *src = make_source();
    ASSERT_EQ(outlet_add(src->out, &r->ob), 0);

    t_atom foo, one, two, half, obj;
    atom_setsym(&foo, gensym("foo"));
    atom_setlong(&one, 1);
    atom_setlong(&two, 2);
    atom_setfloat(&half, 0.5);
    atom_setobj(&obj, r);
    // A leading symbol becomes the selector and the rest its arguments. A lone number goes out as
    // int or float, several atoms led by a number as a list, and an empty list or one led by an
    // object atom sends nothing. The text of 0.5 within a list comes from atom_string, so the test
    // does not depend on how floats are printed.
    struct Case {
        std::vector<t_atom> atoms;
        std::string sent;  // empty: nothing is sent
    } cases[] = {{{foo}, "foo"},
                 {{one, two}, "list 1 2"},
                 {{foo, one, two}, "foo 1 2"},
                 {{one}, "int 1"},
                 {{half}, "float 5"},
                 {{half, one}, std::string("list ") + atom_string(&half) + " 1"},
                 {{}, ""},
                 {{obj}, ""},
                 {{obj, one}, ""}};
    for (auto &c : cases) {
        got.clear();
        void *result = outlet_atoms(src->out, short(c.atoms.size()), c.atoms.data());
        if (!c.sent.empty()) {
            EXPECT_EQ(got, std::vector<std::string>{c.sent});
            // The return value tells the two outcomes apart: non-null when a message went out,
            // null when nothing was sent.
            EXPECT_NE(result, nullptr) << c.sent;
        } else {
            EXPECT_TRUE(got.empty());
            EXPECT_EQ(result, nullptr);
        }
    }
    freeobject(src);
    freeobject(r);
}

TEST_F(Proxies, StandardInletInfoCallsEveryInletButTheFirstCold)
{
    for (long index : {0L, 1L, 5L}) {
        // Preset to 7 so that an untouched flag can be told from one written as 0: index 0 leaves
        // it alone, the others set it to 1.
        char cold = 7;
        stdinletinfo(nullptr, nullptr, index, &cold);
        EXPECT_EQ(cold, index ? 1 : 7) << index;
    }
}

TEST_F(Proxies, VersionKeepsSixteenBitsAndTheExternalTimeIsZero)
{
    // The version outlives the test, so it is put back after the loop.
    long saved = vylversion();
    // Only the low sixteen bits survive: 0x12345 reads back as 0x2345, and -1 as 0xffff.
    for (auto pair : {std::pair{0x0812L, 0x0812L}, std::pair{0x12345L, 0x2345L}, std::pair{-1L, 0xffffL}}) {
        vylversion_set(pair.first);
        EXPECT_EQ(vylversion(), pair.second);
    }
    vylversion_set(saved);
    EXPECT_EQ(getexttime(), 0);
    EXPECT_EQ(evnum_get(), 0);
    EXPECT_EQ(gettime(), long(clock_returntime()));
}

} // namespace
