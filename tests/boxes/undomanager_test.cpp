// The undo manager: stacks, serial numbers that are never reused, the
// saved state and the patcher's modified state that follows from it, and
// what is visible while an undo list runs.
#include "editing_fixtures.h"

#include "temp_home.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/path.h"

namespace {

using namespace editingtest;

// While an undo runs: what the manager says of itself.
struct Inside {
    // The start value is neither 0 nor 1, so the checks for 1 can pass only if the probe really
    // ran during the undo.
    long undo = -1, either = -1;
    t_undoable_command *current = nullptr;
};

Inside &seen()
{
    static Inside s;
    return s;
}

// An object whose one method runs as part of an undo list. The manager pointer is borrowed, and
// the test must set it before the undo starts.
struct Probe {
    t_object ob;
    t_undomanager *manager;
};

void probe_look(Probe *x)
{
    // The answers are copied while the undo is still running, because the manager gives different
    // ones once it has finished.
    seen() = {undomanager_insideundo(x->manager), undomanager_inside_undo_or_redo(x->manager),
              undomanager_currentcommand(x->manager)};
}

t_class *probe_class()
{
    static t_class *c = [] {
        t_class *made = class_new("testundoprobe", nullptr, nullptr, sizeof(Probe), nullptr, 0);
        class_addmethod(made, as_method(probe_look), "look", 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class UndoManager : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        // This manager stands apart from the patcher: the stack tests use it directly, while the
        // tests of the modified state go through the patcher's controller and its own history.
        um = undomanager_new(nullptr);
    }
    void TearDown() override
    {
        object_free(um);
        EditingTest::TearDown();
    }
    // A command with one do and one undo record (both "nothing" to nobody).
    static t_undoable_command *named(const char *name)
    {
        t_undoable_command *c = undoable_command_new(name);
        // With no receiver, running the record calls nothing, so these commands serve only to move
        // between the stacks.
        undoable_command_add_do_invocation(c, invocation_new(nullptr, gensym("x"), 0, nullptr), nullptr, nullptr);
        return c;
    }
    t_undomanager *um = nullptr;
};

TEST_F(UndoManager, UndoMovesTheTopCommandToTheRedoStackAndAPushClearsIt)
{
    t_undoable_command *a = named("A");
    undomanager_pushundoablecommand(um, a);
    undomanager_pushundoablecommand(um, named("B"));
    EXPECT_EQ(undomanager_topserialnumber(um), 2);
    EXPECT_EQ(undomanager_undo(um), 0);
    // With B undone, A is on top again and its serial number, 1, is the one reported.
    EXPECT_EQ(undomanager_topserialnumber(um), a->c_serialnumber);
    EXPECT_STREQ(undomanager_topundoname(um), "A");
    EXPECT_STREQ(undomanager_topredoname(um), "B");
    EXPECT_TRUE(undomanager_canredo(um));
    undomanager_pushundoablecommand(um, named("C"));
    EXPECT_FALSE(undomanager_canredo(um));
    EXPECT_STREQ(undomanager_topredoname(um), "");
    // C gets 3 although only two commands are on the stack: the number B had is not given out
    // again.
    EXPECT_EQ(undomanager_topserialnumber(um), 3);
}

TEST_F(UndoManager, SerialNumbersKeepGrowingAfterAnUndo)
{
    t_undoable_command *a = named("A");
    undomanager_pushundoablecommand(um, a);
    EXPECT_EQ(a->c_serialnumber, 1);
    undomanager_undo(um);
    EXPECT_EQ(undomanager_topserialnumber(um), 0) << "the saved serial number of an empty stack";
    t_undoable_command *b = named("B");
    // The push empties the redo stack that held A, so `a` is not read after this point. B gets 2,
    // not the 1 that A had, and the redo below finds nothing.
    undomanager_pushundoablecommand(um, b);
    EXPECT_EQ(b->c_serialnumber, 2);
    EXPECT_EQ(undomanager_redo(um), -1);
    EXPECT_EQ(undomanager_undo(um), 0);
    EXPECT_EQ(undomanager_redo(um), 0);
    EXPECT_EQ(undomanager_topserialnumber(um), 2);
}

TEST_F(UndoManager, EmptyStacksAnswerEmptyNamesAndNoCategory)
{
    EXPECT_EQ(undomanager_undo(um), -1);
    EXPECT_EQ(undomanager_redo(um), -1);
    EXPECT_STREQ(undomanager_topundoname(um), "");
    EXPECT_EQ(undomanager_topundocategory(um), gensym(""));
    EXPECT_EQ(undomanager_topredocategory(um), gensym(""));
    // A null command must be ignored, leaving the stack empty.
    undomanager_pushundoablecommand(um, nullptr);
    EXPECT_FALSE(undomanager_canundo(um));
    t_undoable_command *c = named("snap");
    undoable_command_set_category(c, gensym("snapshotlist"));
    undomanager_pushundoablecommand(um, c);
    EXPECT_EQ(undomanager_topundocategory(um), gensym("snapshotlist"));
    // The category belongs to the command, so it must be readable from the redo side once the
    // command has moved there.
    undomanager_undo(um);
    EXPECT_EQ(undomanager_topredocategory(um), gensym("snapshotlist"));
}

TEST_F(UndoManager, WhileAnUndoRunsTheManagerSaysSoAndNamesTheCommand)
{
    auto *probe = static_cast<Probe *>(object_alloc(probe_class()));
    probe->manager = um;
    extra.push_back(&probe->ob);
    t_undoable_command *c = named("look");
    // The probe sits in the undo list, so it is called in the middle of undomanager_undo and not
    // before or after it.
    undoable_command_add_undo_invocation(c, invocation_new(&probe->ob, gensym("look"), 0, nullptr), nullptr,
                                         nullptr);
    undomanager_pushundoablecommand(um, c);
    undomanager_undo(um);
    EXPECT_EQ(seen().undo, 1);
    EXPECT_EQ(seen().either, 1);
    EXPECT_EQ(seen().current, c);
    // Both flags and the current command must be reset when the undo returns, otherwise later
    // edits would seem to come from inside it.
    EXPECT_FALSE(undomanager_insideundo(um));
    EXPECT_FALSE(undomanager_inside_undo_or_redo(um));
    EXPECT_EQ(undomanager_currentcommand(um), nullptr);
}

// ---- The patcher's modified state. ----

TEST_F(UndoManager, UndoingBackToTheSavedStateMakesThePatcherCleanAgain)
{
    t_object *a = box("obj-a", 0);
    EXPECT_EQ(jpatcher_getdirty(patcher), 0);
    move(a, 50, 0);
    EXPECT_EQ(jpatcher_getdirty(patcher), 1);
    EXPECT_EQ(object_attr_getlong(patcher, gensym("dirty")), 1) << "the attribute reads the same";
    jpatchercontroller_undo(controller);
    // The top serial number is back to 0, the saved one for a patcher with no save since it was
    // made, and that equality is what makes it clean. The redo brings back a different number, so
    // the patcher is modified again.
    EXPECT_EQ(jpatchercontroller_topserialnumber(controller), 0);
    EXPECT_EQ(jpatcher_getdirty(patcher), 0);
    jpatchercontroller_redo(controller);
    EXPECT_EQ(jpatcher_getdirty(patcher), 1);
}

TEST_F(UndoManager, APatcherSavedAfterAnEditIsCleanUntilTheHistoryMovesAway)
{
    TempHome home;
    t_pathid here = 0;
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(home.folder("songs").c_str(), &here, name), 0);
    t_object *a = box("obj-a", 0);
    move(a, 10, 0);
    move(a, 20, 0);
    // Saving with both moves in place makes this point of the history the clean one. Going back
    // from it must then count as a modification, even though the patcher has moved closer to its
    // original form.
    ASSERT_EQ(jpatcher_saveto(patcher, nullptr, "song.vylpat", static_cast<short>(here), 0), 0);
    EXPECT_EQ(jpatcher_getdirty(patcher), 0);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(jpatcher_getdirty(patcher), 1);
    jpatchercontroller_redo(controller);
    EXPECT_EQ(jpatcher_getdirty(patcher), 0) << "redone back to the saved state";
}

TEST_F(UndoManager, AnEditInASubpatcherMakesTheOuterPatcherModified)
{
    t_object *inner = make_subpatcher(patcher, "S");
    ASSERT_NE(inner, nullptr);
    t_object *b = make_text("@vylclass ebox @id obj-b @patching_rect 0 0 40 20", inner);
    t_atom target = atom_of(b);
    t_rect r = {30, 30, 40, 20};
    // The edit goes to the inner patcher's controller and is recorded there. The outer top serial
    // number stays 0, so the outer modified state cannot be worked out from the outer history
    // alone.
    jpatchercontroller_setboxrect(jpatcher_get_controller(inner), 1, &target, gensym("patching_rect"), &r);
    EXPECT_EQ(jpatcher_getdirty(inner), 1);
    EXPECT_EQ(jpatcher_getdirty(patcher), 1);
    EXPECT_EQ(jpatchercontroller_topserialnumber(controller), 0) << "the outer history is untouched";
}

} // namespace
