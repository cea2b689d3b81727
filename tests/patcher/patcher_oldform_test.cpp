// The old text form: "#N vpatcher" makes a patcher that stays "#P" until
// its "pop", the box-kind lines make boxes from their old arguments, text
// pasted with the flag fills an open patcher, and an evaluation that
// breaks off before its "pop" leaves nothing bound and nothing leaked.
#include "patcher_fixtures.h"
#include "recording_objects.h"

#include <cstring>
#include <string>

#include "vyl/fontinfo.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/textfield.h"

namespace {

using namespace patchertest;
using editorsupport::heard_by;

class OldForm : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        editorsupport::recording_objects_init();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        editorsupport::heard_messages().clear();
    }
    void TearDown() override
    {
        for (t_object *p : loaded)
            object_free(p);
        loaded.clear();
        PatcherTest::TearDown();
    }

    static t_binbuf *text_of(const std::string &text)
    {
        t_binbuf *b = binbuf_new();
        std::string copy = text;
        char *ptr = &copy[0];
        binbuf_text(b, &ptr, static_cast<long>(copy.size()));
        return b;
    }

    // What an old text file makes, evaluated as the loader evaluates it:
    // with the placeholder arguments "#0" to "#9".
    t_object *load(const std::string &text)
    {
        t_binbuf *b = text_of(text);
        t_atom placeholders[10];
        for (int k = 0; k < 10; ++k)
            atom_setsym(placeholders + k, gensym(("#" + std::to_string(k)).c_str()));
        long mark = jpatcher_oldform_begin();
        jpatcher_oldform_sweep(nullptr);
        auto *result = static_cast<t_object *>(binbuf_loadeval(b, 10, placeholders, nullptr));
        t_object *made = jpatcher_oldform_end(mark, result);
        object_free(b);
        t_object *p = made ? made : result;
        if (p)
            loaded.push_back(p);
        return p;
    }

    void paste(t_object *into, const std::string &text, long flag)
    {
        t_binbuf *b = text_of(text);
        EXPECT_EQ(jpatcher_pastefrombinbuf(into, b, flag), 0);
        object_free(b);
    }

    static std::string text_of_box(t_object *box)
    {
        return textfield_gettext(jbox_get_textfield(box));
    }

    static t_rect rect_of(t_object *box)
    {
        t_rect r = {-1, -1, -1, -1};
        jbox_get_patching_rect(box, &r);
        return r;
    }

    std::vector<t_object *> loaded;
};

const char k_loadbang_into_recorder[] = "#N vpatcher 10 20 410 320;"
                                        "#P newex 20 20 60 196617 tbang;"
                                        "#P newex 20 60 40 196617 trec;"
                                        "#P connect 1 0 0 0;"
                                        "#P pop;";

TEST_F(OldForm, VpatcherMakesALockedHiddenPatcherWhoseLoadBangFiresThroughItsCords)
{
    t_object *p = load(k_loadbang_into_recorder);
    ASSERT_NE(p, nullptr);
    t_rect r;
    ASSERT_EQ(jpatcher_get_defrect(p, &r), 0);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 20);
    EXPECT_EQ(r.width, 400);
    EXPECT_EQ(r.height, 300);
    EXPECT_EQ(jpatcher_get_locked(p), 1);
    EXPECT_EQ(object_attr_getlong(p, gensym("numviews")), 0) << "not shown";
    EXPECT_EQ(object_attr_getlong(p, gensym("importing")), 0) << "\"pop\" ended the import";
    EXPECT_EQ(_sym_(pound_P)->s_thing, nullptr);
    ASSERT_EQ(jpatcher_get_count(p), 2);
    t_object *recorder = jpatcher_getnthobject(p, 0);
    EXPECT_TRUE(heard_by(jbox_get_object(recorder)).empty()) << "nothing fires before the load bang";
    object_method(p, gensym("loadbang"));
    EXPECT_EQ(heard_by(jbox_get_object(recorder)), std::vector<std::string>{"bang"});
}

TEST_F(OldForm, AnObjectBoxLineGivesPositionWidthFontAndTextAndKeepsPlaceholders)
{
    t_object *p = load("#N vpatcher 0 0 200 200;"
                       "#P newex 30 40 60 196617 trec $1 x;"
                       "#P newex 70 80 55 196617 nosuchclass 1 2;"
                       "#P message 90 100 50 196617 hello;"
                       "#P pop;");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(jpatcher_get_count(p), 3);
    t_object *recorder = jpatcher_getnthobject(p, 2);
    t_object *unknown = jpatcher_getnthobject(p, 1);
    t_object *message = jpatcher_getnthobject(p, 0);

    EXPECT_EQ(text_of_box(recorder), "trec #1 x") << "\"$1\" stays as the placeholder \"#1\"";
    EXPECT_EQ(rect_of(recorder).x, 30);
    EXPECT_EQ(rect_of(recorder).y, 40);
    EXPECT_EQ(rect_of(recorder).width, 60);
    EXPECT_EQ(jbox_get_fontname(recorder), fontinfo_getname(3)) << "font number 3 of 196617";
    EXPECT_DOUBLE_EQ(jbox_get_fontsize(recorder), fontinfo_getsize(9)) << "size code 9 of 196617";

    // The object box of a class that is not there keeps its text, as an
    // object box that wraps a placeholder.
    EXPECT_EQ(object_classname(unknown), gensym("newobj"));
    EXPECT_EQ(text_of_box(unknown), "nosuchclass 1 2");
    EXPECT_EQ(reinterpret_cast<t_jbox *>(unknown)->b_bogus, 1);
    EXPECT_EQ(rect_of(unknown).x, 70);
    EXPECT_EQ(rect_of(unknown).y, 80);

    // A box kind whose class is not there is a placeholder 100 by 20.
    EXPECT_EQ(object_classname(message), gensym("juibogus"));
    t_rect r = rect_of(message);
    EXPECT_EQ(r.x, 90);
    EXPECT_EQ(r.y, 100);
    EXPECT_EQ(r.width, 100);
    EXPECT_EQ(r.height, 20);
}

TEST_F(OldForm, SubpatchersNestByBracketsAndOneLeftWithoutItsBoxIsFreed)
{
    LogCapture log;
    t_object *p = load("#N vpatcher 0 0 300 300;"
                       "#N vpatcher 10 10 200 200;"
                       "#P newex 5 5 40 196617 trec;"
                       "#P pop;"
                       "#P newobj 50 50 40 196617 p sub;"
                       "#N vpatcher 10 10 200 200;"
                       "#P newex 5 5 40 196617 trec;"
                       "#P pop;"
                       "#P pop;");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(jpatcher_get_count(p), 1) << "the second subpatcher had no box line";
    t_object *sub = jbox_get_object(jpatcher_getnthobject(p, 0));
    ASSERT_TRUE(jpatcher_is_patcher(sub));
    EXPECT_EQ(jpatcher_get_count(sub), 1);
    EXPECT_EQ(jpatcher_getparentpatcher(sub), p);
    EXPECT_TRUE(log.holds("subpatcher of old text without a box: left out"));
}

TEST_F(OldForm, TextWithoutItsPopLeavesNothingBound)
{
    t_object *p = load("#N vpatcher 0 0 100 100; #P newex 5 5 40 196617 trec;");
    ASSERT_NE(p, nullptr) << "the patcher is what the text made";
    EXPECT_EQ(jpatcher_get_count(p), 1);
    EXPECT_EQ(_sym_(pound_P)->s_thing, nullptr);
    EXPECT_EQ(object_attr_getlong(p, gensym("importing")), 0);

    paste(patcher, "#N vpatcher 0 0 100 100; #N vpatcher 0 0 50 50; #P newex 5 5 40 196617 trec;", 1);
    EXPECT_EQ(_sym_(pound_P)->s_thing, nullptr);
    EXPECT_EQ(gensym("#PO")->s_thing, nullptr);
    EXPECT_EQ(gensym("patcher")->s_thing, nullptr);

    // A scripted creation message that is the patcher's own "pop" ends its
    // import: nothing stays bound to it.
    t_object *popped = load("#N vpatcher 0 0 1 1; #P script new P pop;");
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(_sym_(pound_P)->s_thing, nullptr);
    EXPECT_EQ(object_attr_getlong(popped, gensym("importing")), 0);
}

// Objects the pasted text makes through "#N" that no box takes belong to
// no one: they are freed (the sanitizer build sees any left) and named.
TEST_F(OldForm, ObjectsPastedTextMakesOutsideAnyBoxAreFreedAndNamed)
{
    struct Case {
        const char *text;
        long boxes;
        const char *said; // null: nothing is said
    };
    const Case cases[] = {
        {"#N trec;", 0, "old text made objects outside any box (trec): left out"},
        {"#N trec 1; #N trec 2;", 0, "old text made objects outside any box (trec, trec): left out"},
        {"#N trec; #P newex 5 5 40 196617 trec;", 1, "old text made objects outside any box (trec): left out"},
        // An object box the creator makes without a patcher is no one's box.
        {"#N newobj 10 10 50 196617 a;", 0, "old text made objects outside any box (newobj): left out"},
        {"#N vpatcher 0 0 100 100; #P newex 5 5 40 196617 trec; #P pop;", 1, nullptr},
    };
    t_object *const creator = _sym_(pound_N)->s_thing;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        LogCapture log;
        paste(patcher, c.text, 1);
        EXPECT_EQ(jpatcher_get_count(patcher), c.boxes);
        if (c.said)
            EXPECT_TRUE(log.holds(c.said));
        else
            EXPECT_FALSE(log.holds("outside any box"));
        EXPECT_EQ(_sym_(pound_N)->s_thing, creator) << "the creator is back in its place";
    }
}

// A loaded file of old text frees what "#N" made outside any box as the
// paste does, except what the file answers: a file whose one object is
// the one it makes keeps it.
TEST_F(OldForm, ObjectsALoadedFileMakesOutsideAnyBoxAreFreedButNotItsOwnObject)
{
    t_object *const creator_before = _sym_(pound_N)->s_thing;
    {
        LogCapture log;
        t_object *p = load("#N trec; #N vpatcher 0 0 100 100; #P newex 5 5 40 196617 trec; #P pop;");
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(jpatcher_is_patcher(p));
        EXPECT_EQ(jpatcher_get_count(p), 1);
        EXPECT_TRUE(log.holds("old text made objects outside any box (trec): left out"));
    }
    LogCapture log;
    t_object *own = load("#N trec;");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(object_classname(own), gensym("trec"));
    EXPECT_FALSE(log.holds("outside any box"));
    EXPECT_EQ(_sym_(pound_N)->s_thing, creator_before) << "the creator is back in its place";
}

// A file loaded while a box is built (an abstraction) hands its first
// object the box as its own; made by "#N" and taken by no box, it is
// still no one's and is freed.
TEST_F(OldForm, AnObjectMadeFirstInABoxThatTakesAnotherIsFreed)
{
    t_object *box = make_text("@vylclass newobj @text trec @patching_rect 0 0 40 20");
    ASSERT_NE(box, nullptr);
    t_symbol *building = _sym_(pound_B), *fresh = gensym("##fresh_#B##");
    t_object *const was = building->s_thing;
    building->s_thing = box; // as the box does while it makes its object
    fresh->s_thing = reinterpret_cast<t_object *>(1);
    LogCapture log;
    t_object *p = load("#N trec; #N vpatcher 0 0 100 100; #P pop;");
    building->s_thing = was;
    fresh->s_thing = nullptr;
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(jpatcher_is_patcher(p));
    EXPECT_TRUE(log.holds("old text made objects outside any box (trec): left out"));
}

// An old "newobj" line of pasted text wraps only what the text made: the
// object its caller made last (the clipboard, when pasting) stays its own.
TEST_F(OldForm, PastedTextNeverWrapsWhatItsCallerMade)
{
    LogCapture log;
    auto *mine = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("trec"), 0, nullptr));
    ASSERT_NE(mine, nullptr);
    paste(patcher, "#P newobj 5 5 40 196617 trec;", 1);
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        EXPECT_NE(jbox_get_object(b), mine);
    object_free(mine); // once: no box frees it again
}

TEST_F(OldForm, TextPastedWithTheFlagAddsToTheOpenPatcher)
{
    t_object *before = newobject_fromboxtext(patcher, "trec");
    paste(patcher, "#N vpatcher 0 0 100 100; #P newex 5 5 40 196617 trec 1 2; #P pop;", 1);
    ASSERT_EQ(jpatcher_get_count(patcher), 2) << "no patcher of its own";
    EXPECT_EQ(jpatcher_getnthobject(patcher, 1), before);
    EXPECT_EQ(text_of_box(jpatcher_getnthobject(patcher, 0)), "trec 1 2");
    EXPECT_EQ(gensym("#PO")->s_thing, nullptr);
    EXPECT_EQ(_sym_(pound_P)->s_thing, nullptr);

    // Without the flag the text's "vpatcher" makes a patcher of its own,
    // which pasted text has no place for.
    LogCapture log;
    paste(patcher, "#N vpatcher 0 0 100 100; #P newex 5 5 40 196617 trec; #P pop;", 0);
    EXPECT_EQ(jpatcher_get_count(patcher), 2);
}

// Every object made by class is announced as the newest, patch lines and
// boxes too: an old "newobj" line wraps only what no one holds.
TEST_F(OldForm, AnObjectBoxNeverHoldsWhatIsHeldElsewhere)
{
    LogCapture log;
    t_object *p = load("#N vpatcher 0 0 100 100;"
                       "#P newex 5 5 40 196617 trec;"
                       "#P newex 5 50 40 196617 trec;"
                       "#P connect 1 0 0 0;"
                       "#P newobj 5 90 40 196617 p x;"
                       "#P pop;");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(jpatcher_get_count(p), 3);
    t_object *box = jpatcher_getnthobject(p, 0);
    EXPECT_EQ(reinterpret_cast<t_jbox *>(box)->b_bogus, 1) << "the newest object was the patch line";
    EXPECT_NE(jpatcher_get_firstline(p), nullptr);
    EXPECT_TRUE(log.holds("can't be wrapped in an object box"));

    // A line that frees itself (no outlet 5) leaves no newest object behind.
    t_object *q = load("#N vpatcher 0 0 100 100;"
                       "#P newex 5 5 40 196617 trec;"
                       "#P newex 5 50 40 196617 trec;"
                       "#P connect 1 5 0 0;"
                       "#P newobj 5 90 40 196617 p x;"
                       "#P pop;");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(jpatcher_get_firstline(q), nullptr);
    EXPECT_EQ(reinterpret_cast<t_jbox *>(jpatcher_getnthobject(q, 0))->b_bogus, 1);

    // A box whose text is "vpatcher" in text pasted before any "vpatcher"
    // line would take the patcher pasted into.
    paste(patcher, "#P newex 1 1 40 196617 vpatcher 1 1 2 2;", 1);
    ASSERT_EQ(jpatcher_get_count(patcher), 1);
    EXPECT_EQ(reinterpret_cast<t_jbox *>(jpatcher_getnthobject(patcher, 0))->b_bogus, 1);

    // Typed on its own the word makes a patcher that ends with its box.
    t_object *typed = newobject_fromboxtext(patcher, "vpatcher 0 0 50 50");
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(jpatcher_is_patcher(jbox_get_object(typed)));
    EXPECT_EQ(jpatcher_get_box(jbox_get_object(typed)), typed);
    EXPECT_EQ(_sym_(pound_P)->s_thing, nullptr);
}

TEST_F(OldForm, ObjectNameNoClickAndLineColourNameTheLastMade)
{
    t_object *p = load("#N vpatcher 0 0 100 100;"
                       "#P newex 5 5 40 196617 trec 1 1;"
                       "#P objectname first;"
                       "#P noclick;"
                       "#P newex 5 50 40 196617 trec;"
                       "#P connect 1 0 0 0;"
                       "#P lcolor 6;"
                       "#P pop;");
    ASSERT_NE(p, nullptr);
    t_object *first = jpatcher_getnthobject(p, 1);
    EXPECT_EQ(jbox_get_varname(first), gensym("first"));
    EXPECT_EQ(jbox_get_ignoreclick(first), 1);
    t_jrgba line_color, palette;
    jpatchline_get_color(jpatcher_get_firstline(p), &line_color);
    set_jrgba_from_boxcolor_index(6, &palette);
    EXPECT_EQ(line_color.red, palette.red);
    EXPECT_EQ(line_color.green, palette.green);

    // The background colour of old documents: 0 to 255, or a colour list.
    t_jrgba bg = {};
    paste(p, "#P brgb 255 51;", 0);
    jpatcher_get_bgcolor(p, &bg);
    EXPECT_EQ(bg.red, 1);
    EXPECT_EQ(bg.green, 0.2);
    EXPECT_EQ(bg.blue, 0) << "a missing component is 0";
    paste(p, "#P brgba 0.5;", 0);
    jpatcher_get_bgcolor(p, &bg);
    EXPECT_EQ(bg.red, 0.5);
    EXPECT_EQ(bg.alpha, 1);
}

} // namespace
