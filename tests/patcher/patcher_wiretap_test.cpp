// Watchpoints on cords: their numbers, what they record while tracing is
// on, their history ring, printing, the cord's saved pair and
// "wiretap_info", the table's undoable edits, the end of tracing with the
// last probe, and messages from another thread while the table reads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "console_rows.h"
#include "patcher_fixtures.h"
#include "vyl/defer.h"
#include "vyl/sysqelem.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/wiretap.h"

namespace {

using namespace patchertest;
using namespace vyl::patcher;

// The formatter allocates the text, which is copied and then released here. No atoms, or a failed
// conversion, give an empty string.
std::string text_of(long count, const t_atom *atoms)
{
    long size = 0;
    char *text = nullptr;
    std::string out;
    if (count > 0 && atom_gettext(count, atoms, &size, &text, 0) == KERNEL_ERR_NONE && text)
        out = text;
    sysmem_freeptr(text);
    return out;
}

// A box that takes every message, so that each kind reaches the cord's end.
void takes_every_message(t_class *c)
{
    // SetUp comes here for every test, so a class that already answers bang is left as it is
    // instead of getting the methods a second time.
    static t_symbol *const bang = gensym("bang");
    if (class_getmethod_object(c, bang))
        return;
    // These handlers discard what they get; the int that a test reads back from the box's received
    // field comes through a method not added here. The unary plus turns each lambda into a plain
    // function pointer.
    class_addmethod(c, as_method(+[](TestBox *) {}), "bang", 0);
    class_addmethod(c, as_method(+[](TestBox *, double) {}), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(+[](TestBox *, t_symbol *, long, t_atom *) {}), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(+[](TestBox *, t_symbol *, long, t_atom *) {}), "anything", ATOMTYPE_GIMME, 0);
}

// Each test starts with box a joined to box b by one cord, line, which carries no probe yet. A
// test attaches probes itself and turns tracing on when it wants messages recorded.
class PatcherWiretap : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        for (const char *name : {"tapbox", "print"})
            takes_every_message(box_class(name, {0, 2, 2}));
        a = make_text("@vylclass tapbox @patching_rect 0 0 40 20");
        b = make_text("@vylclass tapbox @patching_rect 0 100 40 20");
        line = cord(a, b);
        // Cleared last, so that rows posted while the boxes were being made are not taken for a
        // test's output.
        vyl::console::clear();
    }
    void TearDown() override
    {
        PatcherTest::TearDown();
        // The tracing switch is global and outlives the patcher, so it is reset here even when a
        // test stopped half way; otherwise the next test would start with tracing on.
        trace_enable(0);
    }
    // Joins outlet 0 to inlet 0, then looks the cord up by those same two ends. The result of
    // connecting is not checked, so a test learns of a failure only through the cord it gets back.
    t_object *cord(t_object *from, t_object *to)
    {
        jpatcher_connectobj(patcher, from, 0, to, 0, 0, nullptr, 0);
        return jpatcher_getpatchline(patcher, from, 0, to, 0);
    }
    // Sending through the outlet rather than to the box makes a message travel along every cord
    // attached to it, which is where the probes sit.
    static t_outlet *out_of(t_object *box) { return static_cast<t_outlet *>(jbox_getoutlet(rec(box), 0)); }
    static t_object *tap_of(t_object *l) { return jpatchline_get_wiretap(l); }
    // Returns a copy of the probe's fields, so a test compares values from one moment. The check
    // is a non-fatal one because GoogleTest's fatal assertions cannot be used in a function that
    // returns a value.
    static WiretapState state(t_object *tap)
    {
        WiretapState s;
        EXPECT_TRUE(vyl::patcher::wiretap_state(tap, &s));
        return s;
    }
    // Reads the attribute as the table's text would show it. The atoms are allocated by the call,
    // since it starts with a count of 0 and a null pointer, and are released here.
    static std::string lastmessage(t_object *tap)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        object_attr_getvalueof(tap, gensym("lastmessage"), &count, &atoms);
        std::string text = text_of(count, atoms);
        sysmem_freeptr(atoms);
        return text;
    }
    // Gives the probe's number followed by its flags, for example {4, 1}.
    static std::vector<t_atom_long> info(t_object *l)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        object_attr_getvalueof(l, gensym("wiretap_info"), &count, &atoms);
        std::vector<t_atom_long> values;
        for (long k = 0; k < count; ++k)
            values.push_back(atom_getlong(atoms + k));
        sysmem_freeptr(atoms);
        return values;
    }
    t_object *a = nullptr, *b = nullptr, *line = nullptr;
};

// Numbers: a free request is kept, a taken or impossible one gets the
// lowest free number, and past 1,000 probes the extra ones get 0 and hold
// no number, so freeing one leaves the others' numbers taken.
TEST_F(PatcherWiretap, ProbeNumbersFollowTheTableOfUsedNumbers)
{
    // Kept in order of creation, so made[0] stays the probe that was given number 5.
    std::vector<t_object *> made;
    // The probes here belong to no cord: only the requested number matters, and the number
    // actually given is read back.
    auto take = [&](long requested) {
        made.push_back(wiretap_new(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, requested, 0));
        return static_cast<long>(wiretap_get_id(made.back()));
    };
    // Traced in order: 5 is free and kept; 5 again is taken, so 1 is given; 0 asks for any and
    // gets 2; 1001 and -4 are out of range and get 3 and 4; 7 and 6 are still free and kept.
    // Numbers 1 to 7 are then in use.
    struct Case {
        long requested, expected;
    } const cases[] = {{5, 5}, {5, 1}, {0, 2}, {1001, 3}, {-4, 4}, {7, 7}, {6, 6}};
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, take(c.requested)) << "requested " << c.requested;
    // Requests of 0 take the lowest free number each time, so this fills the table from 8 upwards
    // without a gap.
    while (made.size() < WIRETAP_MOST)
        take(0);
    EXPECT_EQ(0, take(12)); // the 1,001st
    EXPECT_EQ(0, take(0));
    // This probe is numbered 0. Had freeing it given back a number, the next request would get
    // that number instead of 0.
    object_free(made.back());
    made.pop_back();
    EXPECT_EQ(0, take(0)) << "a probe numbered 0 released a number it did not hold";
    // In a full table this leaves exactly one number free, so the next request must get 5. The
    // pointer is dropped from the list too, as the loop at the end frees whatever is still in it.
    object_free(made[0]); // number 5
    made.erase(made.begin());
    EXPECT_EQ(5, take(0));
    for (t_object *x : made)
        object_free(x);
}

TEST_F(PatcherWiretap, WithTracingOffAProbeRecordsNothing)
{
    // Attaching a probe does not by itself start tracing: it exists on the cord, yet its count,
    // last message and history all stay empty.
    jpatchline_addwiretap(line, 0, WIRETAP_WATCH);
    t_object *tap = tap_of(line);
    ASSERT_NE(nullptr, tap);
    outlet_int(out_of(a), 9);
    WiretapState s = state(tap);
    EXPECT_EQ(0, s.count);
    EXPECT_TRUE(s.last.empty());
    EXPECT_EQ(0, s.history_size);
    EXPECT_EQ(9, reinterpret_cast<TestBox *>(b)->received); // the cord still delivers
}

TEST_F(PatcherWiretap, TheLastMessageKeepsEachKindOfMessage)
{
    jpatchline_addwiretap(line, 0, WIRETAP_WATCH);
    t_object *tap = tap_of(line);
    trace_enable(1);
    // These atoms are declared outside the table because the lambdas below hold them by reference
    // and run later.
    t_atom two[2];
    atom_setlong(two, 1);
    atom_setlong(two + 1, 2);
    t_atom one;
    atom_setlong(&one, 1);
    // An int, a float and a list are shown by their values alone, without a selector. A bang has
    // no values, so its name is shown, and any other message keeps its selector in front, as in
    // "foo 1".
    struct Case {
        const char *what;
        std::function<void(t_outlet *)> send;
        const char *expected;
    } const cases[] = {
        {"bang", [](t_outlet *o) { outlet_bang(o); }, "bang"},
        {"int", [](t_outlet *o) { outlet_int(o, 5); }, "5"},
        {"float", [](t_outlet *o) { outlet_float(o, 2.5); }, "2.5"},
        {"list", [&](t_outlet *o) { outlet_list(o, nullptr, 2, two); }, "1 2"},
        {"anything", [&](t_outlet *o) { outlet_anything(o, gensym("foo"), 1, &one); }, "foo 1"},
    };
    // Every kind of message raises the count by exactly one, so it ends at 5.
    long n = 0;
    for (const Case &c : cases) {
        c.send(out_of(a));
        EXPECT_EQ(c.expected, lastmessage(tap)) << c.what;
        EXPECT_EQ(++n, state(tap).count) << c.what;
    }
}

// The History column shows up to three atoms before the newest, newest
// first; the ring keeps the last 2,048 atoms; after "Reset Count" the
// column shows nothing until messages come again.
TEST_F(PatcherWiretap, HistoryShowsTheAtomsBeforeTheNewest)
{
    jpatchline_addwiretap(line, 0, WIRETAP_WATCH);
    t_object *tap = tap_of(line);
    trace_enable(1);
    // A single message is itself the newest, so there is nothing before it to show.
    outlet_int(out_of(a), 1);
    EXPECT_EQ("", vyl::patcher::wiretap_recenthistory(tap));
    // The newest atom, 4, is left out of the column, which runs backwards; the full history text
    // includes it and runs from oldest to newest.
    for (t_atom_long k = 2; k <= 4; ++k)
        outlet_int(out_of(a), k);
    EXPECT_EQ("3 2 1", vyl::patcher::wiretap_recenthistory(tap));
    EXPECT_EQ(4, state(tap).count);
    EXPECT_EQ("1 2 3 4", vyl::patcher::wiretap_historytext(tap));

    // From here the restarted count limits the column, whatever came before: one message would
    // still show nothing, two show one atom.
    vyl::patcher::wiretap_resetcount(tap);
    EXPECT_EQ("", vyl::patcher::wiretap_recenthistory(tap));
    outlet_int(out_of(a), 5);
    outlet_int(out_of(a), 6);
    EXPECT_EQ("5", vyl::patcher::wiretap_recenthistory(tap)); // count 2: one atom before the newest

    // Each int adds one atom, so after 3,000 of them the ring holds the last 2,048 and the oldest
    // left is 3000 - 2048 = 952. The search from position 0 checks that the text begins there.
    for (t_atom_long k = 0; k < 3000; ++k)
        outlet_int(out_of(a), k);
    WiretapState s = state(tap);
    EXPECT_EQ(WIRETAP_HISTORY_ATOMS, s.history_size);
    EXPECT_EQ(0u, vyl::patcher::wiretap_historytext(tap).rfind("952 953 ", 0));

    // With history off and the ring emptied, a new message adds no atom to it, but the last
    // message is still recorded.
    vyl::patcher::wiretap_sethistory(tap, false);
    vyl::patcher::wiretap_clearhistory(tap);
    outlet_int(out_of(a), 7);
    EXPECT_EQ(0, state(tap).history_size);
    EXPECT_EQ("7", lastmessage(tap));
}

// Print (flags 5): the row is credited to the sender, with the probe's
// number as its badge; the selector of an int is left out.
TEST_F(PatcherWiretap, APrintingProbePostsEachMessageCreditedToTheSender)
{
    t_object *printer = make_text("@vylclass print @patching_rect 100 100 40 20");
    // A second cord from the same outlet. The fixture's own cord carries no probe, so each send
    // posts one row although it reaches two boxes.
    t_object *toprint = cord(a, printer);
    jpatchline_addwiretap(toprint, 7, WIRETAP_WATCH | WIRETAP_PRINT);
    trace_enable(1);
    outlet_int(out_of(a), 5);
    t_atom sym;
    atom_setsym(&sym, gensym("there"));
    outlet_anything(out_of(a), gensym("hello"), 1, &sym);
    // Keeps only the rows that begin with the probe's prefix, so other console output cannot upset
    // the count or the indexes used below.
    std::vector<vyl::console::Row> rows;
    for (const vyl::console::Row &r : vyl::console::rows())
        if (r.text.rfind("(to ", 0) == 0)
            rows.push_back(r);
    ASSERT_EQ(2u, rows.size()) << console_joined();
    // The two spaces are where the selector would stand; a message that is not a plain number
    // keeps it there, as the next row shows.
    EXPECT_EQ("(to print)  5", rows[0].text);
    EXPECT_EQ("(to print) hello there", rows[1].text);
    EXPECT_EQ(a, rows[0].object);
    EXPECT_EQ(7, rows[0].extra);
    EXPECT_EQ(POST_KIND_POST, rows[0].kind);
}

// The cord's pair: read from a document, saved back, and skipped when
// either entry is of the wrong type.
TEST_F(PatcherWiretap, ASavedCordKeepsItsWatchpoint)
{
    // The entries are raw JSON text, so the quotes in the second case make the number a string. A
    // string number, a flags value of 5.5 and a list for flags each cancel the whole pair, leaving
    // a cord without a probe; the good entry is not used alone.
    struct Case {
        const char *id, *flags;
        long expected_id, expected_flags;
    } const cases[] = {
        {"3", "5", 3, 5},
        {"\"3\"", "5", 0, 0},
        {"3", "5.5", 0, 0},
        {"3", "[1, 2]", 0, 0},
    };
    for (const Case &c : cases) {
        const std::string json = std::string(R"({"patcher":{"boxes":[)") +
                                 R"({"box":{"id":"obj-1","vylclass":"tapbox","patching_rect":[0,0,40,20]}},)" +
                                 R"({"box":{"id":"obj-2","vylclass":"tapbox","patching_rect":[0,100,40,20]}}],)" +
                                 R"("lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",0],)" +
                                 R"("watchpoint_id":)" + c.id + R"(,"watchpoint_flags":)" + c.flags + "}}]}}";
        t_object *p = read_patcher(json);
        ASSERT_NE(nullptr, p) << c.id;
        t_object *l = jpatcher_get_firstline(p);
        ASSERT_NE(nullptr, l);
        t_object *tap = tap_of(l);
        // A missing probe counts as 0, so the same two checks serve the cords with and without
        // one.
        EXPECT_EQ(c.expected_id, tap ? wiretap_get_id(tap) : 0) << c.id << " " << c.flags;
        EXPECT_EQ(c.expected_flags, tap ? wiretap_get_flags(tap) : 0) << c.id << " " << c.flags;
        // Only the first case gets this far, which is why 3 and 5 are written out. The cord saves
        // itself under "patchline", the same shape as an entry of the document's "lines".
        if (tap) {
            t_dictionary *saved = dictionary_new();
            jpatchline_appendtodictionary(l, saved);
            t_object *inner = nullptr;
            dictionary_getdictionary(saved, gensym("patchline"), &inner);
            auto *d = reinterpret_cast<t_dictionary *>(inner);
            t_atom_long id = 0, flags = 0;
            dictionary_getlong(d, gensym("watchpoint_id"), &id);
            dictionary_getlong(d, gensym("watchpoint_flags"), &flags);
            EXPECT_EQ(3, id);
            EXPECT_EQ(5, flags);
            object_free(saved);
        }
        object_free(p);
    }
}

TEST_F(PatcherWiretap, WiretapInfoAddsChangesAndRemovesTheProbe)
{
    // The vector's length becomes the number of values sent, which allows an incomplete pair. The
    // result of setting is not looked at; the tests judge by the probe that is left on the cord.
    auto set = [&](std::vector<t_atom_long> values) {
        std::vector<t_atom> atoms(values.size());
        for (size_t k = 0; k < values.size(); ++k)
            atom_setlong(&atoms[k], values[k]);
        object_attr_setvalueof(line, gensym("wiretap_info"), static_cast<long>(atoms.size()), atoms.data());
    };
    set({4});
    EXPECT_EQ(nullptr, tap_of(line)) << "a single value is ignored";
    set({4, 1});
    ASSERT_NE(nullptr, tap_of(line));
    EXPECT_EQ((std::vector<t_atom_long>{4, 1}), info(line));
    set({4, 3});
    EXPECT_EQ(3, wiretap_get_flags(tap_of(line)));
    // The count shows that the second write changed the existing probe instead of adding another.
    // It covers all probes, so it also needs none left over from elsewhere.
    EXPECT_EQ(1, wiretap_count());
    set({0, 0});
    EXPECT_EQ(nullptr, tap_of(line));
    EXPECT_EQ(0, wiretap_count());
}

// The Action menu's "watch" on a printing probe is one undoable edit;
// undo gives the probe its old action back.  "Remove Watchpoint" runs from
// the low-priority queue, and its probe's going ends tracing.
TEST_F(PatcherWiretap, TheTablesEditsAreUndoableAndTheLastRemovalEndsTracing)
{
    // Watch and print together make flags 5, which is position 4 in the menu.
    jpatchline_addwiretap(line, 0, WIRETAP_WATCH | WIRETAP_PRINT);
    t_object *tap = tap_of(line);
    EXPECT_EQ(4, wiretap_menuindex(wiretap_get_flags(tap)));
    EXPECT_EQ(0, wiretap_menuindex(WIRETAP_PRINT)); // print alone is no menu entry
    // The second argument is a menu position, not a set of flags: 5 would be valid flags, but
    // there is no such position, so -1 comes back.
    EXPECT_EQ(-1, wiretap_modify(tap, 5));
    t_object *controller = jpatcher_get_controller(patcher);
    ASSERT_NE(nullptr, controller);
    ASSERT_EQ(0, wiretap_modify(tap, 1));
    EXPECT_EQ(1, wiretap_get_flags(tap));
    EXPECT_STREQ("Modify Watchpoint", jpatchercontroller_topundoname(controller));
    jpatchercontroller_undo(controller);
    // The probe is fetched from the cord again instead of through the old pointer, so the check
    // does not depend on undo having kept the same object.
    EXPECT_EQ(5, wiretap_get_flags(tap_of(line)));

    // A second probe is needed to tell the two removals apart: the first must leave tracing on,
    // the last must end it.
    t_object *second = cord(a, make_text("@vylclass tapbox @patching_rect 80 100 40 20"));
    jpatchline_addwiretap(second, 0, WIRETAP_WATCH);
    trace_enable(1);
    wiretap_remove_undoable(tap_of(second));
    EXPECT_NE(nullptr, tap_of(second)) << "removed before the queue ran";
    // Runs the waiting removal now; until this call the cord still has its probe.
    sysqelem_dequeue();
    EXPECT_EQ(nullptr, tap_of(second));
    EXPECT_EQ(1, g_vyl_trace) << "a probe is left";
    // This removal is direct and does not wait for the queue, so tracing is already off on the
    // next line.
    jpatchline_removewiretap(line);
    EXPECT_EQ(0, g_vyl_trace);
}

// Messages from another thread while the table reads the probe's fields.
TEST_F(PatcherWiretap, AProbeFedFromAnotherThreadIsReadSafely)
{
    jpatchline_addwiretap(line, 0, WIRETAP_WATCH);
    t_object *tap = tap_of(line);
    trace_enable(1);
    // Atomic because one thread sets it while the other polls it. It turns true only after the
    // last message has been sent.
    std::atomic<bool> done{false};
    // The thread uses this test's local variables by reference and must be joined before they go.
    // For that reason the loop below uses no fatal assertion: returning early would destroy a
    // running std::thread, which ends the program.
    std::thread sender([&] {
        for (t_atom_long k = 1; k <= 100000; ++k)
            outlet_int(out_of(a), k);
        done = true;
    });
    long reads = 0;
    // While messages keep coming, no exact count can be expected, so only the ring's upper limit
    // is checked; the other two calls are made for their reading alone.
    while (!done.load()) {
        WiretapState s = state(tap);
        EXPECT_LE(s.history_size, WIRETAP_HISTORY_ATOMS);
        vyl::patcher::wiretap_recenthistory(tap);
        lastmessage(tap);
        ++reads;
    }
    // Once the sender has finished the numbers are fixed: each of the 100,000 messages was counted
    // and the last one is the one kept.
    sender.join();
    EXPECT_EQ(100000, state(tap).count);
    EXPECT_EQ("100000", lastmessage(tap));
    // Fails if the sender was done before the first read, since then the two threads never
    // overlapped and the test would have shown nothing.
    EXPECT_GT(reads, 0);
}

} // namespace
