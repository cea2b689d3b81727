// The message debugger's stacks: what the outlet sends record while tracing
// is on, the node queries, the end of a "continue", the queries of the
// patcher layer, and stacks of several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "class_fixtures.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/messstack.h"
#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

using classtest::fresh_name;

namespace {

// A chain element: sends on what it receives, and lets a probe look at the
// stack while the innermost message is delivered.
struct Relay {
    // The object header has to stay the first member, because the memory from object_alloc is cast
    // to Relay and the same pointer is then handed to outlet_new as an object.
    t_object ob;
    t_outlet *out;
    std::vector<std::string> *seen;  // the stack as the last receiver saw it
};

// A node without a selector reads "(none)". The atoms follow the selector, each after one space,
// so an int message carrying 3 becomes "int 3".
std::string node_text(t_msg_stack_node *n)
{
    std::string text = n->n_selector ? n->n_selector->s_name : "(none)";
    for (long i = 0; i < n->n_count; ++i)
        text += std::string(" ") + atom_string(n->n_atoms + i);
    return text;
}

// Walks from the outermost message to the innermost through n_above, so the first string is the
// oldest message. Clearing first keeps the result of an earlier send from passing for the current
// one: with nothing recorded, the loop adds no text and the vector stays empty.
void snapshot(Relay *x)
{
    x->seen->clear();
    for (t_msg_stack_node *n = msg_stack_getstackbase(msg_stack_current()); n; n = n->n_above)
        x->seen->push_back(node_text(n));
}

// Sends on while its own bang is still being delivered, which is what puts a second message on top
// of the first.
void relay_bang(Relay *x)
{
    outlet_int(x->out, 3);
}

// The end of the chain: it sends nothing further. The argument is ignored because the test reads
// the value from the recorded node instead.
void relay_int(Relay *x, t_atom_long)
{
    snapshot(x);
}

// The static local makes and registers the class on the first call only, so the tests that ask for
// relays share one class and the name is registered once.
t_class *relay_class()
{
    static t_class *c = [] {
        t_class *made = class_new("messstacktest_relay", nullptr, nullptr, sizeof(Relay), nullptr, 0);
        class_addmethod(made, as_method(relay_bang), "bang", 0);
        class_addmethod(made, as_method(relay_int), "int", ATOMTYPE_LONG, 0);
        class_register(_sym_(nobox), made);
        return made;
    }();
    return c;
}

class MessageStack : public classtest::ObjectSystem {
protected:
    void SetUp() override
    {
        ObjectSystem::SetUp();
        // The stack is fetched only after initialisation. The checks below then make sure that
        // this thread's stack exists and holds no nodes left by an earlier test.
        msg_stack_init();
        stack_ = msg_stack_current();
        ASSERT_NE(stack_, nullptr);
        ASSERT_EQ(msg_stack_getstacktop(stack_), nullptr);
    }
    // Tracing, the overdrive lock and the debugger flags outlive a single test, so they are put
    // back here. Several tests leave nodes pushed and count on the unwind, which comes before the
    // relays are freed because the nodes point to them.
    void TearDown() override
    {
        trace_enable(0);
        vyl_unlockoverdrive();
        message_debug_unwind(stack_);
        g_msg_debug_ignorebreaks = 0;
        for (Relay *r : relays_)
            freeobject(r);
    }
    // The fixture owns the relay and frees it in TearDown, so tests must not free one themselves.
    Relay *relay()
    {
        auto *r = static_cast<Relay *>(object_alloc(relay_class()));
        r->out = outlet_new(r, nullptr);
        // Every relay writes to the same vector, so a test can look in one place whichever relay
        // ends the chain.
        r->seen = &seen_;
        relays_.push_back(r);
        return r;
    }
    // Puts a message on the stack without going through an outlet. No sender is passed, so a test
    // that cares about it sets n_source on the returned node.
    t_msg_stack_node *push(t_object *destination, const char *selector, long argc = 0, t_atom *argv = nullptr)
    {
        return msg_stack_push(stack_, destination, gensym(selector), argc, argv);
    }

    t_msg_stack *stack_ = nullptr;
    std::vector<std::string> seen_;
    std::vector<Relay *> relays_;
};

TEST_F(MessageStack, TracedSendsRecordEachMessageUntilItReturns)
{
    Relay *button = relay();
    Relay *middle = relay();
    Relay *last = relay();
    // The bang reaches middle, which answers with int 3 to last. When last takes its snapshot
    // neither call has returned, so the stack holds "bang" below "int 3".
    ASSERT_EQ(outlet_add(button->out, &middle->ob), 0);
    ASSERT_EQ(outlet_add(middle->out, &last->ob), 0);

    trace_enable(1);
    outlet_bang(button->out);

    EXPECT_EQ(seen_, (std::vector<std::string>{"bang", "int 3"}));
    EXPECT_EQ(msg_stack_getstacktop(stack_), nullptr) << "both calls returned";

    trace_enable(0);
    // The messages still travel the whole chain here. That last is reached shows in seen_, which
    // its snapshot empties of the two strings from the traced run.
    outlet_bang(button->out);
    EXPECT_TRUE(seen_.empty()) << "nothing is recorded while tracing is off";
}

// A receiver that checks the nodes under it while the int arrives.
struct Inspector {
    t_object ob;
    t_outlet *out;
    // The test fills in the expected pointers before it sends the bang; the method only compares
    // them with what the nodes hold.
    t_object *expected_bottom_destination;
    t_object *expected_bottom_source;
    t_object *expected_top_source;
    // A failed ASSERT leaves only the method it stands in, and a message that never arrives fails
    // nothing. The test therefore requires this count to be 1, which proves that the checks ran to
    // their end.
    int checked;
};

void inspector_int(Inspector *x, t_atom_long)
{
    t_msg_stack *stack = msg_stack_current();
    t_msg_stack_node *base = msg_stack_getstackbase(stack);
    t_msg_stack_node *top = msg_stack_getstacktop(stack);
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(msg_stack_node_getsize(base), 2);
    EXPECT_EQ(base->n_selector, ps_bang);
    EXPECT_EQ(base->n_count, 0);
    EXPECT_EQ(msg_stack_node_getdst(base), x->expected_bottom_destination);
    EXPECT_EQ(msg_stack_node_getsrc(base), x->expected_bottom_source);
    EXPECT_EQ(top->n_selector, ps_int);
    ASSERT_EQ(top->n_count, 1);
    EXPECT_EQ(atom_getlong(top->n_atoms), 3);
    // The connection leads to an inlet, yet the node must name the object that owns it.
    EXPECT_EQ(msg_stack_node_getdst(top), &x->ob);
    EXPECT_EQ(msg_stack_node_getsrc(top), x->expected_top_source);
    EXPECT_EQ(msg_stack_contains_object(x->expected_bottom_source), 1) << "sender of the outermost message";
    EXPECT_EQ(msg_stack_contains_object(x->expected_bottom_destination), 1) << "a receiver";
    EXPECT_EQ(msg_stack_contains_object(&x->ob), 1) << "a receiver";
    // Three objects take part (button, middle and inspector), but the count is 2, one for each
    // message under way.
    EXPECT_EQ(msg_stack_objectcount(), 2);
    ++x->checked;
}

TEST_F(MessageStack, NodesNameSenderReceiverAndTheInletsOwner)
{
    static t_class *c = [] {
        t_class *made = class_new("messstacktest_inspector", nullptr, nullptr, sizeof(Inspector), nullptr, 0);
        class_addmethod(made, as_method(inspector_int), "int", ATOMTYPE_LONG, 0);
        class_register(_sym_(nobox), made);
        return made;
    }();
    auto *inspector = static_cast<Inspector *>(object_alloc(c));
    // The outlet is connected to this inlet and not to the inspector itself, so delivery has to
    // find the owner before the int method can run.
    t_inlet *second = inlet_new(inspector, nullptr);
    Relay *button = relay();
    Relay *middle = relay();
    ASSERT_EQ(outlet_add(button->out, &middle->ob), 0);
    ASSERT_EQ(outlet_add(middle->out, reinterpret_cast<t_object *>(second)), 0);
    inspector->expected_bottom_destination = &middle->ob;
    inspector->expected_bottom_source = &button->ob;
    inspector->expected_top_source = &middle->ob;

    trace_enable(1);
    outlet_bang(button->out);
    trace_enable(0);
    EXPECT_EQ(inspector->checked, 1) << "the int reached the inspector through its second inlet";
    EXPECT_EQ(msg_stack_contains_object(&button->ob), 0) << "nothing is traced any more";
    // The inspector isn't in the list that TearDown frees, so the test frees it.
    freeobject(inspector);
}

// A sender counts as being on the stack only for the outermost message. Here outer is found as the
// source of the bottom node and inner as its destination, while stranger is merely the source of
// the upper node and gives 0.
TEST_F(MessageStack, SenderOfAnInnerMessageThatReceivesNothingIsNotOnTheStack)
{
    Relay *outer = relay();
    Relay *inner = relay();
    t_msg_stack_node *bottom = push(&inner->ob, "bang");
    bottom->n_source = &outer->ob;
    t_msg_stack_node *top = push(nullptr, "int");
    Relay *stranger = relay();
    top->n_source = &stranger->ob;
    EXPECT_EQ(msg_stack_contains_object(&outer->ob), 1);
    EXPECT_EQ(msg_stack_contains_object(&inner->ob), 1);
    EXPECT_EQ(msg_stack_contains_object(&stranger->ob), 0);
}

TEST_F(MessageStack, ALongListKeepsItsFirst256Atoms)
{
    std::vector<t_atom> atoms(300);
    for (long i = 0; i < 300; ++i)
        atom_setlong(&atoms[i], i);
    // The counts cover an empty list, one atom, exactly the limit and more than the limit. For 300
    // the node keeps 256, and since each atom holds its own index, the last one kept must read
    // 255.
    for (long count : {0L, 1L, 256L, 300L}) {
        t_msg_stack_node *n = push(nullptr, "list", count, atoms.data());
        ASSERT_NE(n, nullptr);
        long kept = std::min(count, 256L);
        ASSERT_EQ(n->n_count, kept) << count;
        // An empty list has no last atom to look at.
        if (kept)
            EXPECT_EQ(atom_getlong(n->n_atoms + kept - 1), kept - 1) << count;
        // Each round removes its own node, so the stack must be empty again after the loop.
        msg_stack_pop(stack_);
    }
    EXPECT_EQ(msg_stack_getstacktop(stack_), nullptr);
}

// The index counts steps through n_above from the given node: 0 is the node itself, and a negative
// index, a step past the top or a null node gives null. The size counts the same way, so it is 2
// from the base but 1 from the top.
TEST_F(MessageStack, IndexingWalksUpwardFromANode)
{
    t_msg_stack_node *base = push(nullptr, "bang");
    t_msg_stack_node *top = push(nullptr, "int");
    struct Case {
        t_msg_stack_node *from;
        long n;
        t_msg_stack_node *expected;
    } cases[] = {{base, 0, base}, {base, 1, top}, {base, 2, nullptr}, {base, -1, nullptr},
                 {top, 0, top},   {top, 1, nullptr}, {nullptr, 0, nullptr}};
    for (const Case &c : cases)
        EXPECT_EQ(msg_stack_node_getindex(c.from, c.n), c.expected) << c.n;
    EXPECT_EQ(msg_stack_node_getsize(base), 2);
    EXPECT_EQ(msg_stack_node_getsize(top), 1);
    EXPECT_EQ(msg_stack_node_getsize(nullptr), 0);
    EXPECT_EQ(top->n_below, base);
    EXPECT_EQ(base->n_above, top);

    msg_stack_pop(stack_);
    EXPECT_EQ(msg_stack_getstacktop(stack_), base);
    // The pop must also clear the link from the node below, or a walk up from the base would still
    // run into the popped node.
    EXPECT_EQ(base->n_above, nullptr);
    msg_stack_pop(stack_);
    EXPECT_EQ(msg_stack_getstackbase(stack_), nullptr);
    EXPECT_EQ(msg_stack_pop(stack_), 0) << "an empty stack stays as it is";
}

TEST_F(MessageStack, WhatTheDebuggerShowsOfANode)
{
    Relay *r = relay();
    t_msg_stack_node *bare = push(nullptr, "foo");
    t_msg_stack_node *aimed = push(&r->ob, "bar");
    aimed->n_source = &r->ob;
    // A node without a destination still gives a printable symbol for its class and patcher, so
    // the display needs no null check for these.
    EXPECT_EQ(msg_stack_node_classsym(bare), gensym("<none>"));
    EXPECT_EQ(msg_stack_node_patchersym(bare), gensym("<none>"));
    EXPECT_EQ(msg_stack_node_classsym(aimed), gensym("messstacktest_relay"));
    EXPECT_EQ(msg_stack_node_senderclasssym(aimed), gensym("messstacktest_relay"));
    EXPECT_EQ(msg_stack_node_patchersym(aimed), gensym("<none>")) << "not in a patcher";

    // The type of the atom tells the two cases apart: a symbol while no breakpoint is set, and a
    // long with its number once n_breakpoint is 4. Code that reads the value has to check the type
    // first.
    t_atom value;
    msg_stack_node_breakpoint(bare, &value);
    EXPECT_EQ(atom_gettype(&value), ATOMTYPE_SYM);
    EXPECT_EQ(atom_getsym(&value), gensym(""));
    bare->n_breakpoint = 4;
    msg_stack_node_breakpoint(bare, &value);
    EXPECT_EQ(atom_gettype(&value), ATOMTYPE_LONG);
    EXPECT_EQ(atom_getlong(&value), 4);
    EXPECT_EQ(msg_stack_node_hilite(bare), nullptr) << "no patcher, no line";
}

TEST_F(MessageStack, OutletPositionCountsFromTheLeft)
{
    Relay *r = relay();  // one outlet already
    t_outlet *second = outlet_append(&r->ob, nullptr, nullptr);
    t_outlet *third = outlet_append(&r->ob, nullptr, nullptr);
    EXPECT_EQ(outlet_ordinal(r->out), 0);
    EXPECT_EQ(outlet_ordinal(second), 1);
    EXPECT_EQ(outlet_ordinal(third), 2);
    // A null outlet gives 0 as well, so this result alone doesn't prove that there is a leftmost
    // outlet.
    EXPECT_EQ(outlet_ordinal(nullptr), 0);

    // Only the outlet is passed in. The node takes its sender from the outlet's owner and its
    // position from the ordinal, 2 for the third outlet. The destination stays null, as no
    // receiver has been named yet.
    message_debug_push_outlet(stack_, third, ps_bang, 0, nullptr);
    t_msg_stack_node *top = msg_stack_getstacktop(stack_);
    EXPECT_EQ(top->n_outlet, 2);
    EXPECT_EQ(top->n_source, &r->ob);
    EXPECT_EQ(top->n_destination, nullptr);
}

TEST_F(MessageStack, TheEndOfAContinuedMessageEndsTracing)
{
    trace_enable(1);
    EXPECT_TRUE(vyl_overdrivelocked());
    push(nullptr, "bang");
    push(nullptr, "int");
    // This flag marks a continue. The first pop leaves one node, so nothing changes; the second
    // empties the stack, and only then do tracing, both flags and the overdrive lock end together.
    g_msg_debug_ignorebreaks = 1;
    g_msg_debug_stepping = 1;
    message_debug_pop_outlet(stack_, nullptr);
    EXPECT_EQ(g_vyl_trace, 1) << "the outermost message is still under way";
    EXPECT_EQ(g_msg_debug_stepping, 1);
    message_debug_pop_outlet(stack_, nullptr);
    EXPECT_EQ(g_vyl_trace, 0);
    EXPECT_EQ(g_msg_debug_ignorebreaks, 0);
    EXPECT_EQ(g_msg_debug_stepping, 0);
    EXPECT_FALSE(vyl_overdrivelocked());
}

// With the ignorebreaks flag left at 0, emptying the stack clears the abort request but leaves
// tracing and the overdrive lock alone. TearDown switches them off.
TEST_F(MessageStack, WithoutAContinueTracingStaysOnAfterTheOutermostMessage)
{
    trace_enable(1);
    push(nullptr, "bang");
    g_msg_debug_wantabort = 1;
    message_debug_pop_outlet(stack_, nullptr);
    EXPECT_EQ(g_vyl_trace, 1);
    EXPECT_EQ(g_msg_debug_wantabort, 0) << "the abort request ends with the outermost message";
    EXPECT_TRUE(vyl_overdrivelocked());
}

// Two conditions have to hold together. Tracing off gives 0, tracing on with an empty stack still
// gives 0, and only one pushed message on top of that gives 1.
TEST_F(MessageStack, PausingIsOnlyOfferedWhileATracedMessageIsUnderWay)
{
    EXPECT_EQ(msg_debug_canpause(), 0);
    trace_enable(1);
    EXPECT_EQ(msg_debug_canpause(), 0);
    push(nullptr, "bang");
    EXPECT_EQ(msg_debug_canpause(), 1);
    EXPECT_EQ(msg_debug_canstep(), 0) << "no pause loop runs";
}

// A viewer attached to the stack.
struct Viewer {
    t_object ob;
    int modified;
};

// Other notifications are let through uncounted, so the number stands for changes to the stack
// alone.
void *viewer_notify(Viewer *x, t_symbol *, t_symbol *msg, void *, void *)
{
    if (msg == gensym("modified"))
        ++x->modified;
    return nullptr;
}

TEST_F(MessageStack, AttachedViewersHearOfEveryChangeAndSeeRegisteredNodes)
{
    static t_class *c = [] {
        t_class *made = class_new(fresh_name("viewer").c_str(), nullptr, nullptr, sizeof(Viewer), nullptr, 0);
        class_addmethod(made, as_method(viewer_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(_sym_(nobox), made);
        return made;
    }();
    auto *viewer = static_cast<Viewer *>(object_alloc(c));
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    // The viewer can attach by pointer because the stack itself is a registered object.
    ASSERT_EQ(object_findregisteredbyptr(&name_space, &name, stack_), KERNEL_ERR_NONE);
    EXPECT_EQ(name_space, gensym("stack"));
    ASSERT_EQ(object_attach_byptr(viewer, stack_), KERNEL_ERR_NONE);
    // Adding and removing a client both return the number that remains, so this gives 1 and the
    // removal at the end gives 0.
    EXPECT_EQ(msg_stack_addclient(stack_), 1);

    Relay *r = relay();
    message_debug_push_outlet(stack_, r->out, ps_bang, 0, nullptr);
    t_msg_stack_node *node = msg_stack_getstacktop(stack_);
    EXPECT_EQ(object_findregisteredbyptr(&name_space, &name, node), KERNEL_ERR_NONE);
    EXPECT_EQ(name_space, gensym("stack"));

    // The record stands in for a connection, with d_x as its receiver. Naming the target fills in
    // the destination of the node already on top and pushes no new one.
    t_dll record{};
    record.d_x = &r->ob;
    message_debug_outlet_target(stack_, nullptr, &record);
    EXPECT_EQ(node->n_destination, &r->ob);
    // The push is the first change and the target the second; the pop below makes the third.
    EXPECT_EQ(viewer->modified, 2);
    message_debug_pop_outlet(stack_, r->out);
    EXPECT_EQ(viewer->modified, 3);

    EXPECT_EQ(msg_stack_removeclient(stack_), 0);
    // The viewer is detached before it is freed, so the stack doesn't keep a dead listener.
    object_detach_byptr(viewer, stack_);
    freeobject(viewer);
}

TEST_F(MessageStack, TheCurrentStackIsFoundByName)
{
    // The symbol's s_thing holds a function and not an object, so the cast has to match that
    // function's signature exactly.
    auto fn = reinterpret_cast<t_msg_stack *(*)()>(gensym("__MSG_STACK_CURRENT__")->s_thing);
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), stack_);
}

TEST_F(MessageStack, EachThreadHasItsOwnStackWhileAnotherReadsIt)
{
    constexpr int kThreads = 6;
    constexpr int kRounds = 3000;
    std::atomic<int> wrong{0};
    std::atomic<bool> done{false};
    std::vector<t_msg_stack *> stacks(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            t_msg_stack *mine = msg_stack_current();
            // The vector's elements are plain pointers that the reader loads at the same time. The
            // release store pairs with its acquire load, and an entry that is still null is
            // skipped.
            __atomic_store_n(&stacks[t], mine, __ATOMIC_RELEASE);
            for (int i = 0; i < kRounds; ++i) {
                msg_stack_push(mine, nullptr, ps_bang, 0, nullptr);
                msg_stack_push(mine, nullptr, ps_int, 0, nullptr);
                // The count takes no stack argument and must look only at the calling thread's
                // stack. A stack shared by the six threads could show up to 12 messages here.
                if (msg_stack_objectcount() != 2 || msg_stack_current() != mine)
                    ++wrong;
                msg_stack_pop(mine);
                msg_stack_pop(mine);
            }
        });
    // The debugger window reads the stacks from its own thread meanwhile.
    std::thread reader([&] {
        while (!done.load()) {
            for (int t = 0; t < kThreads; ++t)
                if (t_msg_stack *s = __atomic_load_n(&stacks[t], __ATOMIC_ACQUIRE))
                    msg_stack_getstacktop(s);
        }
    });
    for (auto &t : threads)
        t.join();
    // The flag is set only after the workers have been joined, so the reader keeps going for as
    // long as stacks are changing.
    done = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_NE(stacks[t], stack_);
        // Starting at t + 1 compares each pair once, 15 pairs for six threads.
        for (int u = t + 1; u < kThreads; ++u)
            EXPECT_NE(stacks[t], stacks[u]);
    }
}

} // namespace
