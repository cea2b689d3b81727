// The flat accessors and their shared helpers: colours from the palette
// and from atoms, records through attributes (left alone when the
// attribute is missing or refuses), the box setters' order, the atom
// block helpers, colours and rectangles in dictionaries, and the help and
// file-format entry points.
#include "atom_fixtures.h"
#include "patcher_fixtures.h"
#include "recording_objects.h"

#include <string>
#include <vector>

#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/memory.h"

namespace {

using namespace patchertest;

class Accessors : public PatcherTest {
protected:
    // This static function hides the one of the base class, so it has to call it, and does so
    // before the recording objects are set up.
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        editorsupport::recording_objects_init();
    }
};

// Has the shape of an attribute setter but stores nothing and reports an error. The setter test
// puts it in place of the one for the presentation rectangle.
t_kernel_err refuse(t_object *, t_object *, long, t_atom *)
{
    return KERNEL_ERR_GENERIC;
}

TEST(BoxPalette, NumbersOneToSixteenElseTheFirstColour)
{
    struct Case {
        // Numbers 0, 17 and -3 lie just outside or below the range and must give the same white as
        // number 1, while 16 is the last that has its own colour.
        long number;
        double red, green, blue;
    } cases[] = {{0, 255, 255, 255}, {17, 255, 255, 255}, {-3, 255, 255, 255},
                 {1, 255, 255, 255}, {6, 255, 227, 23},   {16, 255, 138, 215}};
    for (const Case &c : cases) {
        t_jrgba color = {};
        set_jrgba_from_boxcolor_index(c.number, &color);
        // The table holds components from 0 to 255 and the palette gives fractions: green of
        // number 6 is 227 / 255, about 0.89.
        EXPECT_DOUBLE_EQ(color.red, c.red / 255) << c.number;
        EXPECT_DOUBLE_EQ(color.green, c.green / 255) << c.number;
        EXPECT_DOUBLE_EQ(color.blue, c.blue / 255) << c.number;
        EXPECT_EQ(color.alpha, 1) << c.number;
    }
}

TEST(ColourAtoms, MissingComponentsAreZeroAndAMissingAlphaOne)
{
    t_atom two[2] = {float_atom(0.5), float_atom(0.25)};
    // The nines show that all four components are written: two atoms fill red and green, and the
    // other two must still change, to 0 and 1.
    t_jrgba color = {9, 9, 9, 9};
    atomstojrgba(2, two, &color);
    EXPECT_EQ(color.red, 0.5);
    EXPECT_EQ(color.green, 0.25);
    EXPECT_EQ(color.blue, 0);
    EXPECT_EQ(color.alpha, 1);
    // With a count of 0 the null pointer is not read, and the result is opaque black.
    atomstojrgba(0, nullptr, &color);
    EXPECT_EQ(color.red, 0);
    EXPECT_EQ(color.alpha, 1);

    t_atom four[4];
    // The colour is opaque black here, so that is what the four atoms hold. It is overwritten on
    // the next line so that the later set has something visible to change.
    jrgbatoatoms(&color, four);
    color = {0.1, 0.2, 0.3, 0.4};
    EXPECT_EQ(jrgba_attr_set(&color, 2, two), -1) << "fewer than four atoms";
    EXPECT_EQ(color.red, 0.1);
    EXPECT_EQ(jrgba_attr_set(&color, 4, four), 0);
    EXPECT_EQ(color.red, 0);
    EXPECT_EQ(color.alpha, 1);
}

TEST_F(Accessors, RecordsAreLeftAloneWhereNoAttributeGivesThem)
{
    t_object *box = newobject_fromboxtext(patcher, "trec");
    // Values set beforehand make a partial write visible: a getter that fails must leave 1 and 4
    // where they were.
    t_rect rect = {1, 2, 3, 4};
    EXPECT_NE(jpatcher_get_rect(box, &rect), 0) << "a box has no \"rect\"";
    EXPECT_EQ(rect.x, 1);
    EXPECT_EQ(rect.height, 4);
    EXPECT_NE(jpatcher_get_rect(nullptr, &rect), 0);
    EXPECT_NE(jpatcher_get_rect(patcher, nullptr), 0);
    t_pt pt = {7, 8};
    EXPECT_NE(jbox_get_patching_position(patcher, &pt), 0) << "a patcher has no position";
    EXPECT_EQ(pt.x, 7);

    t_rect defrect = {10, 20, 300, 200};
    ASSERT_EQ(jpatcher_set_defrect(patcher, &defrect), 0);
    t_rect back = {};
    ASSERT_EQ(jpatcher_get_defrect(patcher, &back), 0);
    EXPECT_EQ(back.width, 300);
    double gx = 0;
    ASSERT_EQ(jpatcher_set_gridsize(patcher, 12, 9), 0);
    EXPECT_EQ(jpatcher_get_gridsize(patcher, &gx, nullptr), 0) << "either out-argument may be null";
    EXPECT_EQ(gx, 12);
}

TEST_F(Accessors, BoxSettersSetThePresentationFirstAndStopWhereItFails)
{
    t_class *c = box_class("refusingbox");
    // The setter is replaced for the whole class, so the test uses a class of its own and leaves
    // the other box classes as they are.
    object_method(class_attr_get(c, _sym_(presentation_rect)), _sym_(setmethod), _sym_(set), as_method(refuse));
    t_object *box = make_text("@vylclass refusingbox @patching_rect 5 6 40 20");
    ASSERT_NE(box, nullptr);
    t_rect wanted = {50, 60, 70, 80};
    // The presentation rectangle is tried first and refused, so the call returns an error before
    // it reaches the patching rectangle, whose x is still the 5 from the box text.
    EXPECT_NE(jbox_set_rect(box, &wanted), 0);
    t_rect patching = {};
    ASSERT_EQ(jbox_get_patching_rect(box, &patching), 0);
    EXPECT_EQ(patching.x, 5) << "the patching rectangle is untouched";

    t_object *plain = newobject_fromboxtext(patcher, "trec");
    ASSERT_EQ(jbox_set_rect(plain, &wanted), 0);
    // Element 0 receives the patching rectangle and element 1 the presentation rectangle; both
    // must hold the wanted values after one call.
    t_rect both[2] = {};
    jbox_get_patching_rect(plain, both);
    jbox_get_presentation_rect(plain, both + 1);
    EXPECT_EQ(both[0].x, 50);
    EXPECT_EQ(both[1].y, 60);
    EXPECT_EQ(jbox_get_rect_for_view(plain, nullptr, both), 0) << "no view: the patching rectangle";
    EXPECT_EQ(both[0].width, 70);
}

TEST_F(Accessors, PatcherAccessorsGoThroughTheAttributes)
{
    EXPECT_EQ(jpatcher_set_title(patcher, gensym("A Title")), 0);
    EXPECT_EQ(jpatcher_get_title(patcher), gensym("A Title"));
    EXPECT_EQ(jpatcher_get_fileversion(patcher), 1);
    EXPECT_EQ(jpatcher_get_currentfileversion(), 1);
    EXPECT_EQ(jpatcher_get_vylclass(patcher), gensym("jpatcher"));
    EXPECT_TRUE(jpatcher_is_patcher(patcher));
    EXPECT_TRUE(jpatcher_is_box_namespace(patcher));
    EXPECT_EQ(jpatcher_get_title(nullptr), gensym("")) << "the empty symbol for no object";
    // The top patcher sits in no box, so the answer is null; the subpatcher below has one, and
    // both ways of asking must return it.
    EXPECT_EQ(jpatcher_get_box_loadsafe(patcher), nullptr);
    t_object *sub = make_subpatcher(patcher, "S");
    EXPECT_EQ(jpatcher_get_box_loadsafe(sub), jpatcher_get_box(sub));
    EXPECT_NE(jpatcher_get_box(sub), nullptr);
    EXPECT_EQ(jpatcher_get_parentclass(sub), gensym("jpatcher"));
}

TEST(AtomBlocks, CopyAndReallocateKeepCountsAndReportFailures)
{
    t_atom source[3] = {long_atom(1), long_atom(2), long_atom(3)};
    t_atom *copy = nullptr;
    ASSERT_EQ(atom_copyargv(3, source, &copy), 0);
    EXPECT_EQ(atom_getlong(copy + 2), 3);
    // A null source or a null destination gives -1. The copy made before is still in use
    // afterwards, so a failing call must not have dropped it.
    EXPECT_EQ(atom_copyargv(3, nullptr, &copy), -1);
    EXPECT_EQ(atom_copyargv(3, source, nullptr), -1);
    // The count goes in as the current number of atoms and comes back as the new one, here 3 to 8
    // and then 0. Block pointer and count are both passed by address because a resize may change
    // either.
    long size = 3;
    ASSERT_EQ(jpatcher_atomrealloc(8, &size, &copy), 0);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(atom_getlong(copy + 1), 2) << "a larger block keeps what it held";
    EXPECT_EQ(jpatcher_atomrealloc(0, &size, &copy), 0);
    EXPECT_EQ(size, 0);
    sysmem_freeptr(copy);
}

TEST(GeometryInDictionaries, ColoursRectanglesAndPointsComeBackOrTheDefault)
{
    t_dictionary *d = dictionary_new();
    t_jrgba color = {0.1, 0.2, 0.3, 0.4}, fallback = {1, 1, 1, 1}, out = {};
    t_rect rect = {1, 2, 3, 4}, rect_out = {};
    t_pt pt = {5, 6}, pt_out = {};
    dictionary_appendjrgba(d, gensym("c"), &color);
    dictionary_appendtrect(d, gensym("r"), &rect);
    // A point is stored as two values, which the rectangle getter further down uses as an entry
    // that is too short.
    dictionary_appendtpt(d, gensym("p"), &pt);
    EXPECT_EQ(dictionary_getdefjrgba(d, gensym("c"), &out, &fallback), 0);
    EXPECT_EQ(out.alpha, 0.4);
    // This getter reports the missing key and fills in the default all the same, unlike the
    // rectangle getter below, which leaves its output alone when it fails.
    EXPECT_NE(dictionary_getdefjrgba(d, gensym("missing"), &out, &fallback), 0);
    EXPECT_EQ(out.red, 1) << "the default for a missing key";
    EXPECT_EQ(dictionary_gettrect(d, gensym("r"), &rect_out), 0);
    EXPECT_EQ(rect_out.height, 4);
    EXPECT_EQ(dictionary_gettpt(d, gensym("p"), &pt_out), 0);
    EXPECT_EQ(pt_out.y, 6);
    rect_out = {9, 9, 9, 9};
    EXPECT_EQ(dictionary_gettrect(d, gensym("p"), &rect_out), -1) << "two values where four are needed";
    EXPECT_EQ(rect_out.x, 9);
    object_free(d);
}

TEST_F(Accessors, HelpOfANameWithoutAHelpFileIsPosted)
{
    LogCapture log;
    classname_openhelp("xyz");
    EXPECT_TRUE(log.holds("no help file found for xyz"));
    // The box itself is not what help is looked up for: jbox_get_object gives the object inside
    // it, and the message names that object's class.
    object_openhelp(jbox_get_object(newobject_fromboxtext(patcher, "trec")));
    EXPECT_TRUE(log.holds("no help file found for trec"));
    EXPECT_EQ(openhelp(), -1);
    EXPECT_EQ(openrefpage(), -1);
}

TEST_F(Accessors, TheFileFormatOfPatchersGoesToTheApplicationObject)
{
    t_object *box = newobject_fromboxtext(patcher, "trec");
    t_object *app = gensym("vyl")->s_thing;
    // The symbol "vyl" stands for the application through its s_thing. Pointing it at a recording
    // object for one call catches the message, and the old value goes back directly afterwards so
    // that later code does not reach the box.
    gensym("vyl")->s_thing = jbox_get_object(box);
    jpatcher_registerfileformats();
    gensym("vyl")->s_thing = app;
    EXPECT_EQ(editorsupport::heard_by(jbox_get_object(box)), std::vector<std::string>{"fileformat .json JSON"});
}

TEST(Versions, FallbackVersionAndDictionaryVersions)
{
    t_dictionary *fallback = jpatcher_fallback_version();
    EXPECT_EQ(compact_json(reinterpret_cast<t_object *>(fallback)),
              R"({"major":5,"minor":0,"revision":0,"architecture":"x86"})");
    t_dictionary *d = dictionary_fromjson(R"({"appversion":{"major":8,"modernui":1}})");
    EXPECT_EQ(jpatcher_dictionary_modernui(d), 1);
    EXPECT_EQ(jpatcher_dictionary_modernui(fallback), 0) << "no \"appversion\"";
    // The next check relies on "#PD" being unbound, so a value left by another test must end this
    // one here.
    ASSERT_EQ(gensym("#PD")->s_thing, nullptr);
    EXPECT_EQ(jpatcher_dictionary_modernui(nullptr), 1) << "nothing being loaded";
    // With a null argument the version functions look at the dictionary bound to "#PD". The major
    // version 8 is read from there, and "modernui" as well.
    gensym("#PD")->s_thing = reinterpret_cast<t_object *>(d);
    EXPECT_EQ(jpatcher_dictionary_version(), 8);
    EXPECT_EQ(jpatcher_dictionary_modernui(nullptr), 1);
    // Unbound before the dictionary is freed at the end, or the symbol would point at freed
    // memory.
    gensym("#PD")->s_thing = nullptr;
    // Earlier calls in the same process may have raised the counter, so only the step of one is
    // checked and not a value.
    t_atom_long first = jpatcher_inc_vylsendcontext();
    EXPECT_EQ(jpatcher_inc_vylsendcontext(), first + 1);
    object_free(d);
    object_free(fallback);
}

} // namespace
