// "script": boxes made, named, connected, moved, sent to, replaced and
// duplicated by their scripting names, with exact argument types and no
// undo steps.
#include "patcher_fixtures.h"
#include "recording_objects.h"

#include <string>
#include <vector>

#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/textfield.h"

namespace {

using namespace patchertest;
using editorsupport::heard_by;

// Each test sends the patcher its "script" message as text and then reads the outcome back through
// the patcher, box and line accessors. What the recorder boxes hear goes to a store outside the
// fixture, so it is emptied before each test.
class Script : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the inherited one of the same name, so the base set-up has to
        // be called explicitly.
        PatcherTest::SetUpTestSuite();
        editorsupport::recording_objects_init();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        editorsupport::heard_messages().clear();
    }

    // "script" with the atoms of the text.
    void script(const char *text)
    {
        // Parsing starts from a zero count and a null pointer. The array it leaves belongs to this
        // helper, which frees it once the message has returned. The result atom is passed as null,
        // so tests judge a command by the patcher's state or the log.
        long argc = 0;
        t_atom *argv = nullptr;
        atom_setparse(&argc, &argv, text);
        object_method_typed(patcher, gensym("script"), argc, argv, nullptr);
        sysmem_freeptr(argv);
    }
    // The lookup is made afresh at each call. Tests use it again after "replace", "delete" or a
    // renaming instead of keeping a box pointer, because the name may by then belong to another
    // box or to none.
    t_object *named(const char *name)
    {
        return jpatcher_getnamedbox(patcher, gensym(name));
    }
    static std::string text_of(t_object *box)
    {
        return textfield_gettext(jbox_get_textfield(box));
    }
    static t_rect rect_of(t_object *box)
    {
        // If the read writes nothing, the fields stay at -1, which matches none of the positions
        // or sizes the tests expect.
        t_rect r = {-1, -1, -1, -1};
        jbox_get_patching_rect(box, &r);
        return r;
    }
    // Two recorders, "a" (two outlets) at 10 10 and "b" at 100 100.
    void two_recorders()
    {
        script("newdefault a 10 10 trec 1 2");
        script("newdefault b 100 100 trec 2 1");
        // A failed ASSERT returns from this helper alone, which is why the helper returns void;
        // the calling test goes on after it.
        ASSERT_NE(named("a"), nullptr);
        ASSERT_NE(named("b"), nullptr);
    }
};

TEST_F(Script, NewdefaultTakesAPositionOfTwoIntsOrTwoFloatsOrNone)
{
    script("newdefault x 10 20 trec 1 2");
    ASSERT_NE(named("x"), nullptr);
    EXPECT_EQ(text_of(named("x")), "trec 1 2");
    EXPECT_EQ(rect_of(named("x")).x, 10);
    EXPECT_EQ(rect_of(named("x")).y, 20);
    EXPECT_EQ(jbox_get_hidden(named("x")), 0);

    // 10.5 has an exact binary form, so the comparison for equality is sound without a tolerance.
    script("newdefault f 10.5 20.5 trec");
    ASSERT_NE(named("f"), nullptr);
    EXPECT_EQ(rect_of(named("f")).x, 10.5);

    script("newdefault y trec");
    ASSERT_NE(named("y"), nullptr);
    EXPECT_EQ(text_of(named("y")), "trec");

    // A name holding blanks and "@" is a name, not more keys.
    script("newdefault \"w @hidden 1\" trec");
    ASSERT_NE(named("w @hidden 1"), nullptr);
    EXPECT_EQ(jbox_get_hidden(named("w @hidden 1")), 0);

    // The five texts cover an int with a float, a float with an int, a single number, a third
    // number where the class name belongs, and a number as the box's name. The count must stay as
    // it was after all of them.
    long before = jpatcher_get_count(patcher);
    for (const char *mixed : {"newdefault z 10 20.5 trec", "newdefault z 10.5 20 trec", "newdefault z 10 trec",
                              "newdefault z 10 20 30", "newdefault 5 trec"})
        script(mixed);
    EXPECT_EQ(jpatcher_get_count(patcher), before) << "mixed or missing types make nothing";

    // "hidden" stands before the command as a prefix; the words after it are read as an ordinary
    // "newdefault".
    script("hidden newdefault h 1 1 trec");
    ASSERT_NE(named("h"), nullptr);
    EXPECT_EQ(jbox_get_hidden(named("h")), 1);
}

TEST_F(Script, NewSendsTheCreationMessageAndNamesWhatItMade)
{
    // What follows the name is a whole creation message, "newex 30 40 50 196617 trec 1 1", so the
    // 30 checked below is the x in that message.
    script("new n newex 30 40 50 196617 trec 1 1");
    ASSERT_NE(named("n"), nullptr);
    EXPECT_EQ(text_of(named("n")), "trec 1 1");
    EXPECT_EQ(rect_of(named("n")).x, 30);
    script("hidden new hn newex 30 40 50 196617 trec");
    ASSERT_NE(named("hn"), nullptr);
    EXPECT_EQ(jbox_get_hidden(named("hn")), 1);
    // A binding sits on the symbol itself, which the whole process shares. One left behind by
    // "script new" would still be there for later code that uses the symbol.
    EXPECT_EQ(_sym_(pound_P)->s_thing, nullptr) << "\"#P\" as it was";

    LogCapture log;
    // "setbglock 1" is a message that creates no box, so there is nothing to give the name to and
    // the lookup must find null.
    script("new bad setbglock 1");
    EXPECT_EQ(named("bad"), nullptr) << "nothing was made";
}

TEST_F(Script, ConnectMakesOneLineAndPostsWhatItCannotMake)
{
    two_recorders();
    LogCapture log;
    script("connect a 1 b 1");
    script("connect a 1 b 1");
    EXPECT_EQ(jpatcher_getpatchline(patcher, named("a"), 1, named("b"), 1) != nullptr, true);
    // The first line having no successor proves there is exactly one, although the same connect
    // was sent twice.
    EXPECT_EQ(jpatchline_get_nextline(jpatcher_get_firstline(patcher)), nullptr) << "one line";
    EXPECT_FALSE(log.holds("can't make connection")) << "the second finds the line there";

    // "a" has outlets 0 and 1, so 5 lies past the end, and -1 below lies before the start. The
    // post repeats both names and both numbers.
    script("connect a 5 b 0");
    EXPECT_TRUE(log.holds("script connect: can't make connection (a 5 -> b 0)"));
    script("connect a -1 b 0");
    EXPECT_TRUE(log.holds("script connect: can't make connection (a -1 -> b 0)"));

    script("hidden connect a 0 b 0");
    t_object *hidden = jpatcher_getpatchline(patcher, named("a"), 0, named("b"), 0);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(jpatchline_get_hidden(hidden), 1);

    script("disconnect a 0 b 0");
    EXPECT_EQ(jpatcher_getpatchline(patcher, named("a"), 0, named("b"), 0), nullptr);
    script("disconnect a 0 b 0");
    EXPECT_TRUE(log.holds("script disconnect: connection not found"));

    // One line is left here: a 1 to b 1 stayed, while the hidden a 0 to b 0 was made and removed.
    // An unknown name and a float as outlet must leave the count at 1.
    long lines = 0;
    for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
        ++lines;
    script("connect a 0 nobody 0");
    script("connect a 0.5 b 0");
    long after = 0;
    for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
        ++after;
    EXPECT_EQ(after, lines);
}

TEST_F(Script, SendFormsTheMessageFromItsFirstAtom)
{
    two_recorders();
    // The recorders' messages are kept by the object inside the box, so the box has to be turned
    // into its object before asking what was heard.
    t_object *a = jbox_get_object(named("a"));
    for (const char *text : {"send a 1 2 3", "send a 4", "send a 2.5", "send a foo 1", "send a", "send nobody 1"})
        script(text);
    // Six sends give four messages. A leading number with more atoms becomes "list", a lone number
    // becomes "int" or "float", and a leading symbol is the message name itself. A send with no
    // atoms and one to an unknown name deliver nothing.
    EXPECT_EQ(heard_by(a), (std::vector<std::string>{"list 1 2 3", "int 4", "float 2.5", "foo 1"}));
}

TEST_F(Script, NthAndClassNameTheBoxesTheyFind)
{
    for (const char *text : {"trec 1 1", "trec 2 2", "trec 1 1"})
        newobject_fromboxtext(patcher, text);
    t_object *back = jpatcher_getnthobject(patcher, 0);
    t_object *second = jpatcher_getnthobject(patcher, 1);
    // "nth" counts from 1 while jpatcher_getnthobject counts from 0, so "trec 2" is the box at
    // index 1, the one with the text "trec 2 2". Asking for 0 names no box.
    script("nth x trec 2");
    EXPECT_EQ(named("x"), second) << "counted from the back";
    script("nth zero trec 0");
    EXPECT_EQ(named("zero"), nullptr);
    // Two boxes have the text "trec 1 1"; the name goes to the one further back, at index 0.
    script("class c trec 1 1");
    EXPECT_EQ(named("c"), back);
    // A name another box has moves to the box named now.
    script("nth c trec 2");
    EXPECT_EQ(named("c"), second);
    EXPECT_EQ(jbox_get_varname(back), gensym(""));
}

TEST_F(Script, MovingSizingAndPlacingByAnotherBox)
{
    two_recorders();
    // The size is set first because the mode 1 "offsetfrom" below measures from the far corner of
    // "a". With "a" at 10 10 and 60 by 30, offsets 5 0 put "b" at 10+60+5 = 75 and 10+30+0 = 40.
    // Mode 0 measures from the near corner: 5 7 gives 15 and 17.
    script("size a 60 30");
    script("move b 200 250");
    script("offset b -10 5");
    EXPECT_EQ(rect_of(named("b")).x, 190);
    EXPECT_EQ(rect_of(named("b")).y, 255);
    script("offsetfrom b a 1 5 0");
    t_rect a = rect_of(named("a")), b = rect_of(named("b"));
    EXPECT_EQ(a.width, 60);
    EXPECT_EQ(b.x, a.x + a.width + 5);
    EXPECT_EQ(b.y, a.y + a.height);
    script("offsetfrom b a 0 5 7");
    EXPECT_EQ(rect_of(named("b")).x, a.x + 5);
    EXPECT_EQ(rect_of(named("b")).y, a.y + 7);
    script("move b 1.5 2");
    EXPECT_EQ(rect_of(named("b")).x, a.x + 5) << "a float where an int is asked moves nothing";

    script("hide a");
    EXPECT_EQ(jbox_get_hidden(named("a")), 1);
    script("show a");
    EXPECT_EQ(jbox_get_hidden(named("a")), 0);
    // The patcher's object order runs from back to front, so the rearmost box is the first object
    // and the frontmost is the last.
    script("sendtoback b");
    EXPECT_EQ(jpatcher_get_firstobject(patcher), named("b"));
    script("bringtofront b");
    EXPECT_EQ(jpatcher_get_lastobject(patcher), named("b"));
    script("delete a");
    EXPECT_EQ(named("a"), nullptr);
    EXPECT_EQ(jpatcher_get_count(patcher), 1);
}

TEST_F(Script, ReplaceKeepsTheIdNameAndCordsOfTheBox)
{
    two_recorders();
    script("connect a 0 b 0");
    // The id is taken before the replacement, as the old box is gone afterwards. Symbols are
    // unique per name, so comparing the pointers compares the ids.
    t_symbol *id = jbox_get_id(named("b"));
    script("replace b newex 0 0 40 196617 trec 3 1");
    ASSERT_NE(named("b"), nullptr);
    EXPECT_EQ(text_of(named("b")), "trec 3 1");
    EXPECT_EQ(jbox_get_id(named("b")), id);
    EXPECT_EQ(rect_of(named("b")).x, 100) << "in the old box's place";
    EXPECT_NE(jpatcher_getpatchline(patcher, named("a"), 0, named("b"), 0), nullptr);
    EXPECT_EQ(jpatcher_get_count(patcher), 2);
}

TEST_F(Script, AReplaceWhoseCreationReplacesTheBoxItselfChangesNothingMore)
{
    two_recorders();
    // The creation message of the outer replace is itself a replace of "a". By the time it
    // returns, the box the outer command set out to replace no longer exists, so the outer command
    // must neither delete nor rename the new one. The count stays at 2.
    script("replace a script replace a newex 0 0 40 196617 trec 2 2");
    ASSERT_NE(named("a"), nullptr);
    EXPECT_EQ(text_of(named("a")), "trec 2 2") << "the inner replace";
    EXPECT_EQ(jpatcher_get_count(patcher), 2);
    // Here the creation message deletes "b" and makes nothing, so no box takes the name and "a"
    // alone remains.
    script("replace b script delete b");
    EXPECT_EQ(named("b"), nullptr);
    EXPECT_EQ(jpatcher_get_count(patcher), 1);
}

TEST_F(Script, DuplicateCopiesTheBoxesAndLeavesNoUndoStep)
{
    two_recorders();
    script("connect a 0 b 0");
    t_object *controller = jpatcher_get_controller(patcher);
    ASSERT_EQ(jpatchercontroller_canundo(controller), 0);
    // The unknown name and the number are passed over, so two copies join the two originals and
    // make 4.
    script("duplicate a b nobody 3");
    ASSERT_EQ(jpatcher_get_count(patcher), 4);
    EXPECT_EQ(jpatchercontroller_canundo(controller), 0);
    long lines = 0;
    for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
        ++lines;
    EXPECT_EQ(lines, 2) << "the cord between the two is copied with them";
    // The copy of "a" is sought by position, 10+15 = 25 on both axes, so the test does not depend
    // on where the copies come in the box order.
    bool moved = false;
    for (long k = 0; k < jpatcher_get_count(patcher); ++k) {
        t_rect r = rect_of(jpatcher_getnthobject(patcher, k));
        moved = moved || (r.x == 25 && r.y == 25);
    }
    EXPECT_TRUE(moved) << "the copy of a lies 15 right of and 15 below it";
}

TEST_F(Script, ArgumentsAreCheckedByExactType)
{
    t_atom atoms[3];
    atom_setsym(atoms, gensym("a"));
    atom_setlong(atoms + 1, 1);
    atom_setfloat(atoms + 2, 2.5);
    EXPECT_TRUE(
        jpatcher_script_validate_args(3, atoms, 3, long(ATOMTYPE_SYM), long(ATOMTYPE_LONG), long(ATOMTYPE_FLOAT)));
    // The count of types may be smaller than that of the atoms, but the second atom is an int and
    // is not accepted as a float. The next call fails for the opposite reason: two types are asked
    // of one atom.
    EXPECT_FALSE(jpatcher_script_validate_args(3, atoms, 2, long(ATOMTYPE_SYM), long(ATOMTYPE_FLOAT)));
    EXPECT_FALSE(jpatcher_script_validate_args(1, atoms, 2, long(ATOMTYPE_SYM), long(ATOMTYPE_LONG)));
    EXPECT_TRUE(jpatcher_script_validate_args(0, nullptr, 0));

    // Nothing that does not fit reaches a box.
    for (const char *text : {"", "5", "hidden", "hidden 5", "nosuchcommand a", "move", "send 5 1"})
        script(text);
    EXPECT_EQ(jpatcher_get_count(patcher), 0);
}

} // namespace
