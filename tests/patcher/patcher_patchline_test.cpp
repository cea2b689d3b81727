// The patch line's own interface: pending lines completed by a drop, the
// attribute set (read-only ends, computed values, the colour that is its
// own only when it differs from the patcher's), the connection notices to
// the views and to the boxes that ask, and cords in a "quop" patcher.
#include "patcher_fixtures.h"

#include "atom_fixtures.h"

#include <functional>
#include <string>
#include <vector>

#include "vyl/internal/attribute.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"

namespace {

using namespace patchertest;

// "kind:source-or-destination" of each patchlineupdate a box heard.
std::vector<std::string> &updates()
{
    // The record is made at first use and lives for the whole run, so SetUp has to empty it or a
    // test would see what earlier boxes heard.
    static std::vector<std::string> record;
    return record;
}

// Kind is 1 when a cord is connected and 0 when it is disconnected. Both boxes run this same
// handler, and comparing the box's own object with the source tells which end is being told, so a
// connection gives "1:source" and "1:destination".
void listening_update(TestBox *x, t_object *, long kind, t_object *source, long, t_object *, long)
{
    updates().push_back(std::to_string(kind) + (&x->box.b_ob == source ? ":source" : ":destination"));
}

class PatcherPatchline : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        updates().clear();
        // The static makes the class once for the run although SetUp runs for each test; making it
        // again would define the same class name twice.
        static t_class *c = [] {
            t_class *made = box_class("listenbox", {0, 2, 2});
            // The handler takes plain pointers and longs, not a list of atoms, which is why it is
            // registered with ATOMTYPE_CANT.
            class_addmethod(made, as_method(listening_update), "patchlineupdate", ATOMTYPE_CANT, 0);
            return made;
        }();
        (void)c;
        // The ids matter: one test names the ends of a cord by "obj-a" and "obj-b" in place of the
        // box pointers.
        a = make_text("@vylclass listenbox @id obj-a @patching_rect 0 0 40 20");
        b = make_text("@vylclass listenbox @id obj-b @patching_rect 0 100 40 20");
    }
    // The patcher goes in front of the arguments, which are source box, outlet, destination box
    // and inlet. Stopping after the outlet, as in {O(a), L(0)}, makes a pending line. The vector
    // is taken by value, so the insertion leaves the caller's list alone. A refused line comes
    // back as null.
    t_object *line_from(std::vector<t_atom> args)
    {
        t_atom p;
        atom_setobj(&p, patcher);
        args.insert(args.begin(), p);
        return static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatchline"), static_cast<long>(args.size()), args.data()));
    }
    static t_atom O(t_object *o) { return obj_atom(o); }
    static t_atom L(t_atom_long n) { return long_atom(n); }
    static t_atom S(const char *s) { return sym_atom(s); }
    // Sends an integer out of the source's outlet 0 and checks that the last arrival was at the
    // wanted box. The old arrivals are cleared first, so no arrival means false. A cord from
    // outlet 1 is not tested by this.
    static bool delivers(t_object *from, t_object *to)
    {
        arrivals().clear();
        outlet_int(static_cast<t_outlet *>(jbox_getoutlet(rec(from), 0)), 5);
        return !arrivals().empty() && &arrivals().back()->box.b_ob == to;
    }
    // Count 0 and a null pointer ask the attribute to allocate its own atoms, so they are freed
    // here once the values are copied. An attribute that cannot be read gives an empty vector,
    // which callers must check before indexing.
    static std::vector<double> floats(t_object *line, const char *attr)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        std::vector<double> values;
        if (object_attr_getvalueof(line, gensym(attr), &count, &atoms) == KERNEL_ERR_NONE)
            for (long k = 0; k < count; ++k)
                values.push_back(atom_getfloat(atoms + k));
        sysmem_freeptr(atoms);
        return values;
    }
    // The fixture does not free these boxes itself. A test that frees one sets the pointer to null
    // so that nothing uses it afterwards.
    t_object *a = nullptr, *b = nullptr;
};

TEST_F(PatcherPatchline, PendingLineIsCompletedByADropOnceAndNotSavedBefore)
{
    t_object *line = line_from({O(a), L(0)});
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(object_attr_getlong(line, gensym("pending")), 1);
    // A pending line already stands in the patcher's list of lines, although it is not saved and
    // carries nothing.
    EXPECT_EQ(jpatcher_get_firstline(patcher), line);
    t_dictionary *d = dictionary_new();
    jpatchline_appendtodictionary(line, d);
    EXPECT_EQ(dictionary_getentrycount(d), 0) << "a pending line has no end to save";
    object_free(d);
    EXPECT_FALSE(delivers(a, b));

    EXPECT_EQ(jpatchline_completeconnection(line, b, 0), 0);
    EXPECT_EQ(object_attr_getlong(line, gensym("pending")), 0);
    EXPECT_EQ(jpatchline_get_box2(line), b);
    EXPECT_TRUE(delivers(a, b));
    // The refusal must come even though the same box and inlet are offered again: a line with both
    // ends is no longer open to a drop.
    EXPECT_EQ(jpatchline_completeconnection(line, b, 0), -1) << "already completed";

    object_free(b); // the box index knows the completed end: its cord goes with it
    b = nullptr;
    EXPECT_EQ(jpatcher_get_firstline(patcher), nullptr);
}

TEST_F(PatcherPatchline, ConstructionRefusesWhatItCannotConnect)
{
    struct Case {
        const char *what;
        std::vector<t_atom> args;
    };
    // The last two numbers have 32 low bits that are all zero. Cut to 32 bits before the check,
    // both would turn into outlet or inlet 0 and be accepted, so the range must be tested on the
    // full value.
    const std::vector<Case> cases = {
        {"no ends", {}},
        {"an end naming no box", {S("obj-nothing"), L(0), O(b), L(0)}},
        {"a negative outlet", {O(a), L(-1), O(b), L(0)}},
        {"a negative inlet", {O(a), L(0), O(b), L(-2)}},
        {"an inlet out of range", {O(a), L(0), O(b), L(9)}},
        {"an outlet past 32 bits", {O(a), L(t_atom_long(1) << 32), O(b), L(0)}},
        {"an inlet below 32 bits", {O(a), L(0), O(b), L(-(t_atom_long(1) << 32))}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(line_from(c.args), nullptr) << c.what;
    // A refusal must also leave nothing in the patcher's list, so this is checked before the good
    // line is made.
    EXPECT_EQ(jpatcher_get_firstline(patcher), nullptr);
    t_object *line = line_from({S("obj-a"), L(1), S("obj-b"), L(1)});
    ASSERT_NE(line, nullptr) << "boxes named by id";
    EXPECT_EQ(jpatchline_get_outletnum(line), 1);
}

TEST_F(PatcherPatchline, EndsAreReadOnlyAndComputedAttributesFollowTheLine)
{
    t_object *first = line_from({O(a), L(0), O(b), L(0)});
    t_object *second = line_from({O(a), L(1), O(b), L(1)});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // New lines go to the front of the list: second leads to first, and first, the oldest, has
    // nothing after it.
    EXPECT_EQ(object_attr_getobj(second, gensym("nextline")), first);
    EXPECT_EQ(object_attr_getobj(first, gensym("nextline")), nullptr);
    // Neither set is checked for an error. What counts is that the outlet is still 0 and the
    // source still a when read back.
    object_attr_setlong(first, gensym("outletnum"), 1);
    object_attr_setobj(first, gensym("box1"), b);
    EXPECT_EQ(jpatchline_get_outletnum(first), 0);
    EXPECT_EQ(jpatchline_get_box1(first), a);
    EXPECT_EQ(object_attr_getsym(first, gensym("colorattrname")), gensym("patchlinecolor"));
    EXPECT_EQ(object_attr_getfloat(first, gensym("straightthresh")), 6.0);

    t_atom m[5];
    for (int k = 0; k < 5; ++k)
        atom_setfloat(m + k, 100.0 * (k + 1)); // far from both ends: nothing snaps
    // The values 100 to 500 make two x and y pairs, (100, 200) and (300, 400); the fifth has no
    // partner and is dropped. The count attribute counts points, not numbers.
    object_attr_setvalueof(first, gensym("midpoints"), 5, m);
    EXPECT_EQ(object_attr_getlong(first, gensym("nummidpoints")), 2) << "an odd value is dropped";
    EXPECT_EQ(floats(first, "midpoints"), (std::vector<double>{100, 200, 300, 400}));
}

TEST_F(PatcherPatchline, ColourIsTheLinesOwnOnlyWhenItDiffersFromThePatchers)
{
    t_object *line = line_from({O(a), L(0), O(b), L(0)});
    ASSERT_NE(line, nullptr);
    // Watching starts before the colour is set, since the test counts the notices at the end.
    watch();
    // The line has no colour of its own yet, so these four values are the patcher's colour seen
    // through the line.
    std::vector<double> patchers = floats(line, "patchlinecolor");
    ASSERT_EQ(patchers.size(), 4u);
    auto saves_color = [&] {
        t_dictionary *d = dictionary_new();
        jpatchline_appendtodictionary(line, d);
        t_object *inner = nullptr;
        dictionary_getdictionary(d, gensym("patchline"), &inner);
        // The inner dictionary belongs to d, so the answer has to be taken before d is freed.
        bool has = dictionary_hasentry(reinterpret_cast<t_dictionary *>(inner), gensym("color"));
        object_free(d);
        return has;
    };
    std::vector<t_atom> same(4);
    for (int k = 0; k < 4; ++k)
        atom_setfloat(&same[k], patchers[k]);
    // Setting exactly the patcher's values must not turn them into a colour of the line's own;
    // otherwise the save would fix the colour and later changes in the patcher would pass it by.
    object_attr_setvalueof(line, gensym("patchlinecolor"), 4, same.data());
    EXPECT_FALSE(saves_color());
    t_atom red[3];
    atom_setfloat(red, 1.0);
    atom_setfloat(red + 1, 0.0);
    atom_setfloat(red + 2, 0.0);
    object_attr_setvalueof(line, gensym("patchlinecolor"), 3, red);
    EXPECT_EQ(floats(line, "patchlinecolor"), (std::vector<double>{1, 0, 0, 1})) << "alpha 1 when not given";
    EXPECT_TRUE(saves_color());
    // The colour was set twice, first to the patcher's values and then to red, and two notices are
    // expected.
    EXPECT_EQ(count_heard("line:color", line), 2);
    object_attr_setlong(line, gensym("hidden"), 1);
    EXPECT_EQ(count_heard("line:hidden", line), 1);
}

TEST_F(PatcherPatchline, ConnectingAndDisconnectingTellTheViewsAndTheBoxesSourceFirst)
{
    // The views have to be watching before the line exists, because the connection notice is sent
    // while it is being made.
    watch();
    t_object *line = line_from({O(a), L(0), O(b), L(0)});
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(count_heard("line:lineconnected", line), 1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"1:source", "1:destination"}));
    // Emptied here so that the second list holds just what freeing the line reports. The source is
    // told first on this side too.
    updates().clear();
    object_free(line);
    EXPECT_EQ(count_heard("line:linedisconnected", line), 1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"0:source", "0:destination"}));
}

TEST_F(PatcherPatchline, CordsInAQuopPatcherAreMadeAndSavedButCarryNothing)
{
    // The namespace is set before the cord is made, so this covers cords created in such a
    // patcher, not cords already there when it changes.
    object_method(patcher, gensym("setclassnamespace"), gensym("quop"));
    t_object *line = line_from({O(a), L(0), O(b), L(0)});
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(delivers(a, b));
    t_dictionary *d = dictionary_new();
    jpatchline_appendtodictionary(line, d);
    EXPECT_TRUE(dictionary_hasentry(d, gensym("patchline")));
    object_free(d);
}

} // namespace

namespace {

using namespace patchertest;

TEST_F(PatcherPatchline, FormattingCarriesOverToARemadeCord)
{
    t_object *old_line = line_from({O(a), L(0), O(b), L(0)});
    ASSERT_NE(old_line, nullptr);
    // The caller owns the formatting dictionary and frees it.
    t_dictionary *plain = jpatchline_getformatting(old_line);
    EXPECT_FALSE(dictionary_hasentry(plain, gensym("patchlinecolor"))) << "no own colour";
    object_free(plain);
    t_atom red[4] = {float_atom(1), float_atom(0), float_atom(0), float_atom(1)};
    object_attr_setvalueof(old_line, gensym("patchlinecolor"), 4, red);
    object_attr_setlong(old_line, gensym("hidden"), 1);
    object_attr_setlong(old_line, gensym("disabled"), 1);
    t_dictionary *format = jpatchline_getformatting(old_line);
    // The old cord goes before the new one is made, so the formatting has to stand on its own
    // without pointing into the old line.
    object_free(old_line);
    // The new cord uses outlet 1 and inlet 1 where the old one used 0, so what carries over cannot
    // depend on the ends.
    t_object *line = line_from({O(a), L(1), O(b), L(1)});
    ASSERT_NE(line, nullptr);
    jpatchline_applyformatting(line, format);
    // Freed before the checks: the line must have taken its own copy of the values.
    object_free(format);
    EXPECT_EQ(floats(line, "patchlinecolor"), (std::vector<double>{1, 0, 0, 1}));
    EXPECT_EQ(jpatchline_get_hidden(line), 1);
    EXPECT_EQ(object_attr_getlong(line, gensym("disabled")), 1);
}

TEST_F(PatcherPatchline, ASavedCordWithOneEndMakesNoLine)
{
    t_object *p = new_patcher();
    // One cord lacks its destination and the other its source, while the box they name does exist,
    // so the missing end is the reason for the refusal. A saved cord differs here from line_from,
    // where leaving out the destination makes a pending line.
    t_dictionary *d = dictionary_fromjson(
        R"({"patcher":{"boxes":[{"box":{"vylclass":"listenbox","id":"obj-1"}}],)"
        R"("lines":[{"patchline":{"source":["obj-1",0]}},{"patchline":{"destination":["obj-1",0]}}]}})");
    ASSERT_NE(d, nullptr);
    jpatcher_pastefromdictionary(p, d);
    object_free(d);
    EXPECT_EQ(jpatcher_get_firstline(p), nullptr);
    object_free(p);
}

} // namespace

TEST_F(PatcherPatchline, WhatOnlySomeCordsUseStartsAtItsDefaultAndKeepsWhatIsSet)
{
    // The line just has to hold and return this pointer, so any object will do.
    auto *tap = static_cast<t_object *>(object_new(gensym("nobox"), gensym("linklist")));
    struct Case {
        const char *what;
        // These functions are stored with references to locals such as tap and color_is, so the
        // table must not outlive the test body.
        std::function<void(t_object *)> set, reset;
        std::function<bool(t_object *)> is_default, is_set;
    };
    auto color_is = [this](t_object *line, std::vector<double> want) { return floats(line, "patchlinecolor") == want; };
    const std::vector<Case> cases = {
        {"watchpoint", [&](t_object *l) { object_attr_setobj(l, gensym("wiretap"), tap); },
         [](t_object *l) { object_attr_setobj(l, gensym("wiretap"), nullptr); },
         [](t_object *l) { return jpatchline_get_wiretap(l) == nullptr; },
         [&](t_object *l) { return jpatchline_get_wiretap(l) == tap; }},
        {"type painted", [](t_object *l) { object_attr_setsym(l, gensym("defpaintmethod"), gensym("signal")); },
         [](t_object *l) { object_attr_setsym(l, gensym("defpaintmethod"), gensym("")); },
         [](t_object *l) { return object_attr_getsym(l, gensym("defpaintmethod")) == gensym(""); },
         [](t_object *l) { return object_attr_getsym(l, gensym("defpaintmethod")) == gensym("signal"); }},
        {"straight snap distance", [](t_object *l) { object_attr_setfloat(l, gensym("straightthresh"), 2.5); },
         [](t_object *l) { object_attr_setfloat(l, gensym("straightthresh"), 6.0); },
         [](t_object *l) { return object_attr_getfloat(l, gensym("straightthresh")) == 6.0; },
         [](t_object *l) { return object_attr_getfloat(l, gensym("straightthresh")) == 2.5; }},
        {"pulsing", [](t_object *l) { object_method_long(l, gensym("pulsate"), 1, nullptr); },
         [](t_object *l) { object_method_long(l, gensym("pulsate"), 0, nullptr); },
         [](t_object *l) { return jpatchline_get_pulsate(l) == 0; },
         [](t_object *l) { return jpatchline_get_pulsate(l) == 1; }},
        {"own colour",
         [](t_object *l) {
             t_jrgba red = {1, 0, 0, 1};
             jpatchline_set_color(l, &red);
         },
         [](t_object *l) {
             // There is no call here that takes a colour away: reset writes the value of the
             // patcher's own default. The comparison is exact, so these numbers must change
             // together with that default, as must those in the check below.
             t_jrgba grey = {0.8, 0.8, 0.8, 0.9};
             jpatchline_set_color(l, &grey);
         },
         [&](t_object *l) {
             return color_is(l, {0.8, 0.8, 0.8, 0.9});
         },
         [&](t_object *l) {
             // the other extras keep their defaults beside it
             return color_is(l, {1, 0, 0, 1}) && object_attr_getfloat(l, gensym("straightthresh")) == 6.0;
         }},
    };
    for (const Case &c : cases) {
        t_object *line = line_from({O(a), L(0), O(b), L(0)});
        ASSERT_NE(line, nullptr) << c.what;
        EXPECT_TRUE(c.is_default(line)) << c.what << ": a new cord";
        // Reset comes before anything was set, to cover a cord that has nothing stored for this
        // extra. After that the value is set, put back and set again, so the cord is freed while
        // it still holds one.
        c.reset(line);
        EXPECT_TRUE(c.is_default(line)) << c.what << ": the default set on a cord that had nothing";
        c.set(line);
        EXPECT_TRUE(c.is_set(line)) << c.what;
        c.reset(line);
        EXPECT_TRUE(c.is_default(line)) << c.what << ": back to the default";
        c.set(line);
        // The cord of the round before is already freed, so this delivery can only come from the
        // current one.
        EXPECT_TRUE(delivers(a, b)) << c.what << ": the cord still connects";
        object_free(line); // with what it holds
    }
    // Freed after the loop, since the watchpoint case frees its line while that line still points
    // here. The line does not own the object, so this is its one release.
    object_free(tap);
}

TEST_F(PatcherPatchline, ACordWithoutItsOwnColourShowsItsPatchersColourAsItChanges)
{
    t_object *plain = line_from({O(a), L(0), O(b), L(0)});
    t_object *red = line_from({O(a), L(1), O(b), L(1)});
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(red, nullptr);
    t_jrgba own = {1, 0, 0, 1};
    jpatchline_set_color(red, &own);
    t_atom blue[4];
    // Components 2 and 3 are 1 and the others 0, which is opaque blue: (0, 0, 1, 1).
    for (int k = 0; k < 4; ++k)
        atom_setfloat(blue + k, k == 2 || k == 3 ? 1.0 : 0.0);
    // The patcher's colour changes after both cords exist. A cord that had copied the colour when
    // it was made would fail the next check; the plain one must look it up when asked.
    object_attr_setvalueof(patcher, gensym("default_plcolor"), 4, blue);
    t_jrgba got = {};
    jpatchline_get_color(plain, &got);
    EXPECT_EQ((std::vector<double>{got.red, got.green, got.blue, got.alpha}), (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(floats(plain, "patchlinecolor"), (std::vector<double>{0, 0, 1, 1}));
    // The red cord keeps its own colour through the same change, and the struct is filled anew, so
    // the blue from before cannot hide a failure.
    jpatchline_get_color(red, &got);
    EXPECT_EQ((std::vector<double>{got.red, got.green, got.blue, got.alpha}), (std::vector<double>{1, 0, 0, 1}));
}
