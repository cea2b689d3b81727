// The patcher controller: transactions and their nesting, the 200 ms rule
// that joins an edit to the one just before it, cancelling, the view's
// selection cleared before a replay, replays that record nothing, and the
// records of box creation and removal that bring boxes back with their
// ids and stacking order.
#include "editing_fixtures.h"

#include <functional>

#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/objectcollection.h"
#include "vyl/internal/qelem.h"
#include "temp_home.h"
#include "vyl/preferences.h"

namespace {

using namespace editingtest;

// Adds readers to the shared editing fixture so that tests can compare plain values: ids in list
// order, a box's left edge, and the number of steps the history gives back.
class PatcherController : public EditingTest {
protected:
    // The walk starts at the patcher's first object, so the front of the result is the head of the
    // box list, where a new box lands.
    std::vector<std::string> order() const
    {
        std::vector<std::string> ids;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            ids.push_back(jbox_get_id(b)->s_name);
        return ids;
    }
    static double x_of(t_object *b)
    {
        return rect_of(b).x;
    }
    // This is not a plain query: it undoes until the controller answers non-zero, so afterwards
    // the whole undo stack is spent and the boxes hold their earliest recorded values. Several
    // tests read a position right after it for that reason. Inside an open transaction undo is
    // refused, and the count would be 0.
    long undo_steps()
    {
        long n = 0;
        while (jpatchercontroller_undo(controller) == 0)
            ++n;
        return n;
    }
};

TEST_F(PatcherController, EveryPatcherHasItsController)
{
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(object_classname(controller), gensym("jpatchercontroller"));
    t_object *other = new_patcher();
    EXPECT_NE(jpatcher_get_controller(other), controller);
    object_free(other);
}

TEST_F(PatcherController, EditsCloserThan200MsUnderOneNameUndoAsOne)
{
    // Each case makes two moves and differs in the time between them. At 199 the second move comes
    // at 5199 and still joins the first, giving one step; at 250 it comes at 5250 and stands as a
    // second one.
    struct Case {
        double gap;
        long steps;
    } cases[] = {{150, 1}, {199, 1}, {250, 2}};
    for (const Case &c : cases) {
        t_object *a = box("obj-a", 0);
        // Every patcher has a controller of its own, so this has to be fetched again after the
        // previous round replaced the patcher; the old pointer would not see this round's edits.
        controller = jpatcher_get_controller(patcher);
        at(5000);
        move(a, 10, 0);
        at(5000 + c.gap);
        move(a, 20, 0);
        EXPECT_EQ(undo_steps(), c.steps) << c.gap << " ms apart";
        EXPECT_EQ(x_of(a), 0) << "undo restores the first rectangle";
        // The next round sets the clock back to 5000 and makes "obj-a" again, so it needs a new
        // patcher with an empty history rather than the one just undone.
        object_free(patcher);
        patcher = new_patcher();
    }
}

// Joining looks at the name and time of the top command alone. The two ways to spoil it are tried
// in turn: another command lying above the earlier edit, and the earlier edit having been undone.
TEST_F(PatcherController, OnlyTheTopOfTheUndoStackCanBeReopened)
{
    t_object *a = box("obj-a", 0), *b = box("obj-b", 100);
    at(5000);
    move(a, 10, 0);
    at(5050);
    // Only 100 ms separate the two moves, but the hint edit goes on top of the first under another
    // name. The second move therefore cannot reach the first, and three steps result instead of
    // two.
    set_hint(b, "between");
    at(5100);
    move(a, 20, 0);
    EXPECT_EQ(undo_steps(), 3) << "an edit of another name in between";

    at(6000);
    move(a, 30, 0);
    // The undo takes the move to 30 off the undo stack and puts the box back at 0. The move to 40
    // follows 50 ms after it under the same name, yet has to be a command of its own whose old
    // position is 0.
    jpatchercontroller_undo(controller);
    at(6050);
    move(a, 40, 0);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(x_of(a), 0) << "the undone edit was not reopened";
}

// A joined edit adds no undo step, so counting steps cannot show that the history changed. The
// serial number can: it rises even though the move at 5100 went into the command made at 5000.
TEST_F(PatcherController, AReopenedCommandIsPushedAgainWithANewSerialNumber)
{
    t_object *a = box("obj-a", 0);
    at(5000);
    move(a, 10, 0);
    const t_atom_long first = jpatchercontroller_topserialnumber(controller);
    at(5100);
    move(a, 20, 0);
    EXPECT_GT(jpatchercontroller_topserialnumber(controller), first);
}

TEST_F(PatcherController, ANestedBeginCountsALevelAndKeepsTheOuterName)
{
    // With no transaction open, the current one counts as empty, and ending or cancelling answers
    // -1 instead of touching the history.
    EXPECT_TRUE(jpatchercontroller_currenttransactionisempty(controller));
    EXPECT_EQ(jpatchercontroller_endtransaction(controller), -1);
    EXPECT_EQ(jpatchercontroller_canceltransaction(controller, 1), -1);
    t_object *a = box("obj-a", 0);
    jpatchercontroller_begintransaction(controller, "outer");
    jpatchercontroller_begintransaction(controller, "inner");
    move(a, 10, 0);
    // Two begins need two ends. This one only goes back to the outer level, so the transaction is
    // still open and holds the move; the next one closes it and pushes a single command named
    // "outer".
    EXPECT_EQ(jpatchercontroller_endtransaction(controller), 0);
    EXPECT_TRUE(jpatchercontroller_insidetransaction(controller));
    EXPECT_FALSE(jpatchercontroller_currenttransactionisempty(controller));
    EXPECT_EQ(jpatchercontroller_endtransaction(controller), 0);
    EXPECT_FALSE(jpatchercontroller_insidetransaction(controller));
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "outer");
    EXPECT_EQ(undo_steps(), 1);
}

TEST_F(PatcherController, ATransactionWithOnlyUndoRecordsLeavesNoTrace)
{
    t_object *a = box("obj-a", 0);
    at(5000);
    move(a, 10, 0);
    // Records the old rectangle only: dropped, and the last end time stays
    // at 5000, so the edit at 5250 does not join the first.
    at(5150);
    jpatchercontroller_begintransaction(controller, "other");
    t_atom target = atom_of(a);
    // Saving the rectangles adds an undo record but no redo record, and a transaction that has
    // nothing to redo is not pushed. The top name checked below is therefore still that of the
    // first move.
    jpatchercontroller_dosaveboxrects(controller, nullptr, gensym("patching_rect"), 1, &target);
    jpatchercontroller_endtransaction(controller);
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "setboxrect");
    // The time chosen tells the two outcomes apart: 5250 is 250 ms after the first move and makes
    // a second step, but it would be only 100 ms after 5150 if the dropped transaction had counted
    // as the last end.
    at(5250);
    move(a, 20, 0);
    EXPECT_EQ(undo_steps(), 2);
}

TEST_F(PatcherController, CancellingWithUndoRevertsTheRecordedPart)
{
    t_object *a = box("obj-a", 0);
    // The order of the passes matters. Cancelling with 1 puts the box back at 0, so the second
    // pass also starts from 0 and its 70 shows that cancelling with 0 left the move in place. The
    // other way round, the reverting pass would start at 70 and return there.
    for (char undo : {1, 0}) {
        jpatchercontroller_begintransaction(controller, "drag");
        move(a, 70, 0);
        EXPECT_EQ(jpatchercontroller_canceltransaction(controller, undo), 0);
        EXPECT_FALSE(jpatchercontroller_insidetransaction(controller));
        EXPECT_EQ(x_of(a), undo ? 0 : 70);
        EXPECT_FALSE(jpatchercontroller_canundo(controller)) << "nothing is pushed";
    }
}

// Cancelling has to take back only what was added since the command was reopened. The box goes
// from 20 to 10, not to 0, and the command returns to the undo stack with its old serial number
// and its old record, which the last undo uses.
TEST_F(PatcherController, CancellingAReopenedCommandGivesTheEarlierEditItsHistoryBack)
{
    t_object *a = box("obj-a", 0);
    at(5000);
    move(a, 10, 0);
    const t_atom_long serial = jpatchercontroller_topserialnumber(controller);
    at(5100);
    // The name has to be the one a move pushes, and the time within 200 ms of it; otherwise a new
    // transaction would begin and no earlier command would be reopened.
    jpatchercontroller_begintransaction(controller, "setboxrect");
    move(a, 20, 0);
    jpatchercontroller_canceltransaction(controller, 1);
    EXPECT_EQ(x_of(a), 10) << "the earlier edit stays applied";
    EXPECT_EQ(jpatchercontroller_topserialnumber(controller), serial);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(x_of(a), 0);
}

// The start-up names an edit begun by an interface command after the
// command's label.
TEST_F(PatcherController, TheStartUpNamesTransactionsByTheCommandsLabels)
{
    jcommand_initclass();
    // Gives the command symbol a label to be found by. No hooks are installed in this test, so the
    // name "Snip" has to come from the lookup that is already in place.
    jcommand_new(gensym("snip_for_test"), gensym("Snip"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    t_object *a = box("obj-a", 0);
    at(5000);
    jpatchercontroller_begintransaction_command(controller, gensym("snip_for_test"));
    set_hint(a, "snipped");
    jpatchercontroller_endtransaction(controller);
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "Snip");
}

TEST_F(PatcherController, TransactionsAreNamedByTheirInterfaceTexts)
{
    // Each hook knows a single symbol and answers null for the rest, so that both a found text and
    // the fallback for a missing one can be tried for each way of beginning a transaction.
    t_jpatchercontroller_hooks hooks = {};
    hooks.command_label = [](t_symbol *s) -> const char * { return s == gensym("cut") ? "Cut" : nullptr; };
    hooks.menu_label = [](t_symbol *s) -> const char * { return s == gensym("arrange") ? "Arrange" : nullptr; };
    hooks.lookup_string = [](t_symbol *, t_symbol *key) -> const char * {
        return key == gensym("setboxrect") ? "Move" : nullptr;
    };
    // The fallbacks differ. An unknown command gives an empty name, an unknown menu leaves the
    // command's label alone with no space before it, and an unknown localized key is used as the
    // name itself, as with "insertobject".
    struct Case {
        std::function<void()> begin;
        const char *name;
    } cases[] = {
        {[&] { jpatchercontroller_begintransaction_command(controller, gensym("cut")); }, "Cut"},
        {[&] { jpatchercontroller_begintransaction_command(controller, gensym("nosuch")); }, ""},
        {[&] { jpatchercontroller_begintransaction_submenu_command(controller, gensym("arrange"), gensym("cut")); },
         "Arrange Cut"},
        {[&] { jpatchercontroller_begintransaction_submenu_command(controller, gensym("nosuch"), gensym("cut")); },
         "Cut"},
        {[&] { jpatchercontroller_begintransaction_localized(controller, gensym("setboxrect")); }, "Move"},
        {[&] { jpatchercontroller_begintransaction_localized(controller, gensym("insertobject")); }, "insertobject"},
    };
    t_object *a = box("obj-a", 0);
    jpatchercontroller_set_hooks(&hooks);
    double t = 5000;
    for (const Case &c : cases) {
        // A step of 1000 ms puts each case well past the joining limit, so each one is pushed as a
        // command of its own.
        at(t += 1000);
        c.begin();
        // Without an edit that can be redone the transaction would be dropped, and the name read
        // below would be that of the case before.
        set_hint(a, c.name);
        jpatchercontroller_endtransaction(controller);
        EXPECT_STREQ(jpatchercontroller_topundoname(controller), c.name);
    }
    jpatchercontroller_begintransaction(controller, "x");
    // Renaming works on the open transaction: it answers 0 here and replaces "x" by "Move", while
    // the same call after the end answers -1.
    EXPECT_EQ(jpatchercontroller_renametransaction_localized(controller, gensym("setboxrect")), 0);
    set_hint(a, "renamed");
    jpatchercontroller_endtransaction(controller);
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "Move");
    EXPECT_EQ(jpatchercontroller_renametransaction_localized(controller, gensym("setboxrect")), -1);
    // The hooks are set without naming a controller, so they would stay in force for the tests
    // that follow if they were not taken out here.
    jpatchercontroller_set_hooks(nullptr);
}

// An end with 1 closes the edit without pushing it and leaves the box at 30, like cancelling a
// transaction without undo. An end with 0 pushes the command under the name given at the begin.
TEST_F(PatcherController, TheWrapperDropsACancelledEditWithoutRevertingIt)
{
    t_object *a = box("obj-a", 0);
    jpatchercontroller_wrapper_begin(controller, gensym("mapping"));
    move(a, 30, 0);
    jpatchercontroller_wrapper_end(controller, 1);
    EXPECT_EQ(x_of(a), 30);
    EXPECT_FALSE(jpatchercontroller_canundo(controller));
    jpatchercontroller_wrapper_begin(controller, gensym("mapping"));
    move(a, 40, 0);
    jpatchercontroller_wrapper_end(controller, 0);
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "mapping");
}

TEST_F(PatcherController, UndoClearsTheViewsSelectionFirstAndReplaysRecordNothing)
{
    auto *view = static_cast<SelectionView *>(object_alloc(selection_view_class()));
    extra.push_back(&view->ob);
    t_object *a = box("obj-a", 0);
    move(a, 10, 0);
    set_hint(a, "changed");
    // The view is attached after both edits, so they are not made through it and the selections
    // looked at below come from the undo.
    jpatchercontroller_setpatcherview(controller, &view->ob);
    t_undoable_command *top = top_command();
    // A replay that recorded its own changes would make these lists longer. Their sizes are kept
    // so that they can be compared once the hint edit on top has been undone.
    const t_atom_long dos = linklist_getsize(top->c_do), undos = linklist_getsize(top->c_undo);
    EXPECT_EQ(jpatchercontroller_undo(controller), 0);
    // Cleared first; then the undone edit selects the box it touched.
    ASSERT_GE(selections().size(), 3u);
    EXPECT_EQ(std::vector<std::string>(selections().begin(), selections().begin() + 2),
              (std::vector<std::string>{"selectedboxes:0", "selectedlines:0"}));
    // Only the start of the entry is compared, because the number after the colon is not what this
    // check is about.
    EXPECT_EQ(selections()[2].rfind("selectedboxes:", 0), 0u);
    EXPECT_EQ(hint_of(a), "");
    EXPECT_EQ(linklist_getsize(top->c_do), dos);
    EXPECT_EQ(linklist_getsize(top->c_undo), undos);
    EXPECT_FALSE(jpatchercontroller_insidetransaction(controller));
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "setboxrect");
    // Redo takes the hint command back from the redo stack, which is then empty, and returns it to
    // the undo stack. The two original edits are still the only steps, so the count below is 2 and
    // a further undo answers -1.
    EXPECT_EQ(jpatchercontroller_redo(controller), 0);
    EXPECT_EQ(hint_of(a), "changed");
    EXPECT_FALSE(jpatchercontroller_canredo(controller)) << "the redo did not push a new command";
    EXPECT_EQ(undo_steps(), 2);
    EXPECT_EQ(jpatchercontroller_undo(controller), -1);
    jpatchercontroller_setpatcherview(controller, nullptr);
}

TEST_F(PatcherController, NoUndoOrRedoRunsWhileATransactionIsOpen)
{
    t_object *a = box("obj-a", 0);
    at(5000);
    move(a, 10, 0);
    at(9000);
    jpatchercontroller_begintransaction(controller, "drag");
    move(a, 30, 0);
    // The open "drag" has already moved the box from 10 to 30, so undoing the finished move
    // underneath it would take the edits back in the wrong order. Both calls answer -1 and leave
    // the box at 30; once the transaction ends, both steps can be undone down to 0.
    EXPECT_EQ(jpatchercontroller_undo(controller), -1);
    EXPECT_EQ(jpatchercontroller_redo(controller), -1);
    EXPECT_EQ(x_of(a), 30);
    jpatchercontroller_endtransaction(controller);
    EXPECT_EQ(undo_steps(), 2);
    EXPECT_EQ(x_of(a), 0);
}

TEST_F(PatcherController, TheNewobjectsRecordNamesEachBoxsPlaceInTheStackingOrder)
{
    // New boxes go to the head of the box list.
    t_object *c = box("obj-c", 100), *b = box("obj-b", 50), *a = box("obj-a", 0);
    ASSERT_EQ(order(), (std::vector<std::string>{"obj-a", "obj-b", "obj-c"}));
    // Turns argument k of a record into a short text. The box's own dictionary lies under "box" in
    // the argument, and its place is either "orderbefore" with the id of the box that follows it,
    // or "orderfront" when there is no such entry.
    auto place = [](t_invocation *i, long k) {
        t_object *inner = nullptr;
        dictionary_getdictionary(static_cast<t_dictionary *>(atom_getobj(i->i_argv + k)), gensym("box"), &inner);
        auto *d = reinterpret_cast<t_dictionary *>(inner);
        t_symbol *id = nullptr, *before = nullptr;
        t_atom_long front = 0;
        dictionary_getsym(d, gensym("id"), &id);
        if (dictionary_getsym(d, gensym("orderbefore"), &before) == KERNEL_ERR_NONE)
            return std::string(id->s_name) + " before " + before->s_name;
        dictionary_getlong(d, gensym("orderfront"), &front);
        return std::string(id->s_name) + " front " + std::to_string(front);
    };
    t_atom ab[2] = {atom_of(a), atom_of(b)};
    t_invocation *lines = nullptr;
    t_invocation *i = jpatchercontroller_create_newobjects_invocation(controller, 16, 2, ab, &lines);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(lines, nullptr);
    // The flags come first and are followed by one dictionary for each box: 1 + 2 = 3 arguments.
    ASSERT_EQ(i->i_argc, 3);
    EXPECT_EQ(atom_getlong(i->i_argv), 16);
    // Working from the end of the list means that the box named as a place exists when it is
    // needed: "obj-c" was never removed, "obj-b" goes before it, and only then does "obj-a" go
    // before "obj-b". The reverse order would name a box not made yet.
    EXPECT_EQ(place(i, 1), "obj-b before obj-c") << "walked from the last box";
    EXPECT_EQ(place(i, 2), "obj-a before obj-b");
    // The record was made for the caller and has not been put into any command, so the test frees
    // it.
    object_free(i);
    t_atom justc = atom_of(c);
    // "obj-c" is the last box and has none after it to name, so its record carries "orderfront"
    // instead.
    i = jpatchercontroller_create_newobjects_invocation(controller, 0, 1, &justc, nullptr);
    EXPECT_EQ(place(i, 1), "obj-c front 1");
    object_free(i);
    // With no boxes there is no record at all, rather than one holding the flags alone.
    EXPECT_EQ(jpatchercontroller_create_newobjects_invocation(controller, 0, 0, nullptr, nullptr), nullptr);
}

TEST_F(PatcherController, RemovedBoxesComeBackWithTheirIdsAndPlaces)
{
    t_object *c = box("obj-c", 100), *b = box("obj-b", 50);
    box("obj-a", 0);
    set_hint(b, "kept");
    const std::string before = saved_form();
    // The two boxes are neighbours, so the place of "obj-b" depends on "obj-c", which has to be
    // made again first. Their pointers are not used after the removal, since undo makes boxes
    // rather than reviving these.
    t_atom bc[2] = {atom_of(b), atom_of(c)};
    EXPECT_EQ(jpatchercontroller_removeobjects(controller, 2, bc), 0);
    EXPECT_EQ(order(), std::vector<std::string>{"obj-a"});
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "removeobjects");
    jpatchercontroller_undo(controller);
    EXPECT_EQ(order(), (std::vector<std::string>{"obj-a", "obj-b", "obj-c"}));
    EXPECT_EQ(saved_form(), before);
    // Redo has to remove the boxes that the undo made, and the undo after it has to make them once
    // more. Comparing the saved form again shows that nothing is lost on the second trip.
    jpatchercontroller_redo(controller);
    EXPECT_EQ(order(), std::vector<std::string>{"obj-a"});
    jpatchercontroller_undo(controller);
    EXPECT_EQ(saved_form(), before);
}

// A box read with entries nothing here reads comes back with them: undo
// gives back the saved document exactly.
TEST_F(PatcherController, ARemovedBoxComesBackWithItsUnreadEntries)
{
    t_object *b = make_text("@vylclass ebox @id obj-u @patching_rect 5 5 40 20 @laterkey 7 x @otherkey q");
    ASSERT_NE(b, nullptr);
    const std::string before = saved_form();
    // Equal saved forms would prove nothing if the unread key had been lost on reading, so its
    // presence is checked before the box is removed.
    ASSERT_NE(before.find("laterkey"), std::string::npos);
    t_atom one = atom_of(b);
    EXPECT_EQ(jpatchercontroller_removeobjects(controller, 1, &one), 0);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(saved_form(), before);
    jpatchercontroller_redo(controller);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(saved_form(), before);
}

// A document that carries its edit history under "undo" reopens with the
// same undo and redo stacks, in the same order, through the JSON text.
TEST_F(PatcherController, ADocumentsHistoryComesBackWithIt)
{
    t_object *b = box("obj-a", 0);
    for (const char *name : {"one", "two", "three"}) {
        jpatchercontroller_begintransaction(controller, name);
        set_hint(b, name);
        jpatchercontroller_endtransaction(controller);
        // Names rather than time keep the commands apart here. "one" and "two" both have three
        // letters, so the clock is set to 5000 after each, and "two" and "three" are recorded at
        // the same moment without joining.
        at(2000.0 + 1000.0 * static_cast<double>(std::string(name).size()));
    }
    // Undoing one step leaves commands on both stacks, so that the redo side is written and read
    // back as well.
    jpatchercontroller_undo(controller);
    ASSERT_STREQ(jpatchercontroller_topundoname(controller), "two");
    ASSERT_STREQ(jpatchercontroller_topredoname(controller), "three");

    // The patcher's "undo" entry holds the history's own "undo" object.
    t_dictionary *history = dictionary_new();
    ASSERT_EQ(undomanager_appendtodictionary(manager(), history, 1), 0);
    t_dictionary *keys = dictionary_new();
    dictionary_appenddictionary(keys, gensym("undo"), reinterpret_cast<t_object *>(history));
    t_dictionary *document = dictionary_new();
    dictionary_appenddictionary(document, gensym("patcher"), reinterpret_cast<t_object *>(keys));
    const std::string text = json_of(document);
    // Only the outermost dictionary is freed, as appending handed the inner ones over to it. The
    // JSON text was taken before and does not depend on them.
    object_free(document);
    t_object *reopened = read_patcher(text);
    ASSERT_NE(reopened, nullptr);
    t_object *other = jpatcher_get_controller(reopened);
    EXPECT_STREQ(jpatchercontroller_topundoname(other), "two");
    EXPECT_STREQ(jpatchercontroller_topredoname(other), "three");
    t_undoable_command *top = vyl::editing::top_undo(vyl::editing::as_controller(other)->c_undomanager);
    ASSERT_NE(top, nullptr);
    EXPECT_GT(linklist_getsize(top->c_do), 0);
    // The text was written by one controller and read for another. The records must point to the
    // one that read them, or undoing in the reopened patcher would change the first one.
    EXPECT_EQ(entry(top->c_do, 0)->i_receiver, other) << "the records are sent to the reading controller";
    EXPECT_EQ(entry(top->c_do, 0)->i_selector, gensym("setattr"));
    jpatchercontroller_undo(other);
    EXPECT_STREQ(jpatchercontroller_topundoname(other), "one");
    object_free(reopened);

    t_dictionary *none = dictionary_new();
    // A dictionary without the entry is refused with -1 and the stacks are kept, so "two" is still
    // the next command to undo.
    EXPECT_EQ(jpatchercontroller_restoreundofromdictionary(controller, none), -1) << "no \"undo\": nothing changes";
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "two");
    object_free(none);
}

TEST_F(PatcherController, MadeBoxesGoOnUndoAndComeBackOnRedo)
{
    box("obj-a", 0);
    t_dictionary *d = dictionary_fromtext("@vylclass ebox @id obj-n @patching_rect 5 5 40 20");
    t_dictionary *wrapper = dictionary_new();
    // Boxes are handed over in the form used by the records: a dictionary whose "box" entry holds
    // the box's own keys.
    dictionary_appenddictionary(wrapper, gensym("box"), &d->d_ob);
    t_object *dicts[1] = {&wrapper->d_ob};
    EXPECT_EQ(jpatchercontroller_newobjects(controller, 0, 1, dicts), 0);
    // The call does not take the dictionaries over, so the wrapper is freed here together with the
    // box dictionary inside it. The later redo must work without them.
    object_free(wrapper);
    EXPECT_EQ(order(), (std::vector<std::string>{"obj-n", "obj-a"}));
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "insertobject");
    const std::string made = saved_form();
    jpatchercontroller_undo(controller);
    EXPECT_EQ(order(), std::vector<std::string>{"obj-a"});
    jpatchercontroller_redo(controller);
    // Equal saved forms mean that the box made by redo has the same id, rectangle and place at the
    // head of the list as the first one.
    EXPECT_EQ(saved_form(), made);
}

TEST_F(PatcherController, BoxesMadeWithTheRecentFlagJoinTheRecentListOfTheNamespace)
{
    TempHome home; // the save writes the simple preferences
    t_symbol *name_space = object_attr_getsym(patcher, gensym("classnamespace"));
    // The plain case has to come first. It expects "ebox" to be missing from the list (-1), and
    // the list would already hold it at index 0 if the flagged case had run before.
    for (long flags : {0L, 2048L}) {
        std::string text = "@vylclass ebox @id obj-" + std::to_string(flags) + " @patching_rect 5 5 40 20";
        t_dictionary *d = dictionary_fromtext(text.c_str());
        t_dictionary *wrapper = dictionary_new();
        dictionary_appenddictionary(wrapper, gensym("box"), &d->d_ob);
        t_object *dicts[1] = {&wrapper->d_ob};
        jpatchercontroller_newobjects(controller, flags, 1, dicts);
        object_free(wrapper);
        t_atomarray *recent = objectcollection_getlist(objectcollection_lookup(name_space, gensym("newobj")),
                                                       gensym("recent"));
        EXPECT_EQ(objectcollection_getindex(recent, gensym("ebox")), flags ? 0 : -1) << flags;
    }
    sched_dequeue();
}

// A view stand-in whose selection a test sets; its canvas starts at
// (100, 200) on the screen.
struct ChosenView {
    // The object header must be the first member, because the pointer is used as a t_object. Each
    // count stands beside the array it describes, and at most two entries fit.
    t_object ob;
    long boxcount;
    t_atom boxes[2];
    long linecount;
    t_atom lines[2];
};

// Subtracts the canvas origin, so the screen point (138, 232) becomes (38, 32) on the canvas.
void chosen_screentocanvas(ChosenView *, t_atom_long sx, t_atom_long sy, double *x, double *y)
{
    *x = double(sx - 100);
    *y = double(sy - 200);
}

// Where the test puts the pointer, on the screen.
int s_pointer_x = 0, s_pointer_y = 0;
// A plain function passed as the mouse hook cannot capture a test's locals, so the position is
// kept in variables at file level.
void test_pointer(int *x, int *y)
{
    *x = s_pointer_x;
    *y = s_pointer_y;
}

t_class *chosen_view_class()
{
    // The static local makes and registers the class on the first call only; later calls return
    // the same class.
    static t_class *c = [] {
        t_class *made = class_new("testchosenview", nullptr, nullptr, sizeof(ChosenView), nullptr, 0);
        // The attribute reads the count and the array straight from the struct through their
        // offsets, so a test changes the selection by writing to the fields.
        class_addattr(made, attr_offset_array_new("selectedboxes", gensym("atom"), 2, 0, nullptr, nullptr,
                                                  offsetof(ChosenView, boxcount), offsetof(ChosenView, boxes)));
        class_addattr(made, attr_offset_array_new("selectedlines", gensym("atom"), 2, 0, nullptr, nullptr,
                                                  offsetof(ChosenView, linecount), offsetof(ChosenView, lines)));
        // Its arguments include pointers to doubles, which atoms cannot carry, so the method is
        // registered as untyped and must be called with exactly this signature.
        class_addmethod(made, as_method(chosen_screentocanvas), "screentocanvas", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// "createobject" answers the box it made; with one box selected before,
// the upper of the two feeds the lower, and one undo takes both away.
TEST_F(PatcherController, ANewBoxIsConnectedToTheOneSelectedBefore)
{
    auto *view = static_cast<ChosenView *>(object_alloc(chosen_view_class()));
    jpatchercontroller_setpatcherview(controller, &view->ob);
    struct Case {
        // The chosen box stands at y = 30. A new box at 100 is below it and is fed by it, while
        // one at -50 is above and feeds it.
        double new_y;
        bool new_feeds;
    } cases[] = {{100, false}, {-50, true}};
    for (const Case &c : cases) {
        t_object *chosen = box("obj-s", 0, 30);
        view->boxcount = 1;
        atom_setobj(view->boxes, chosen);
        view->linecount = 0;
        t_dictionary *keys = dictionary_fromtext(
            ("@vylclass ebox @id obj-n @patching_rect 0 " + std::to_string(c.new_y) + " 40 20").c_str());
        t_object *made = jpatchercontroller_createobject(controller, keys, 1024);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(order().front(), jbox_get_id(made)->s_name);
        t_object *cord = jpatcher_get_firstline(patcher);
        ASSERT_NE(cord, nullptr) << c.new_y;
        EXPECT_EQ(jpatchline_get_box1(cord), c.new_feeds ? made : chosen);
        EXPECT_EQ(jpatchline_get_box2(cord), c.new_feeds ? chosen : made);
        EXPECT_EQ(jpatchline_get_outletnum(cord), 0);
        EXPECT_EQ(jpatchline_get_inletnum(cord), 0);
        EXPECT_STREQ(jpatchercontroller_topundoname(controller), "insertobject");
        jpatchercontroller_undo(controller);
        EXPECT_EQ(order(), std::vector<std::string>{"obj-s"});
        EXPECT_EQ(jpatcher_get_firstline(patcher), nullptr);
        jpatchercontroller_redo(controller);
        EXPECT_NE(jpatcher_get_firstline(patcher), nullptr) << "redo makes the cord again";
        std::vector<t_atom> all;
        // The redo made new objects, so the boxes are collected from the list instead of using the
        // earlier pointers. Removing them all takes the cord along and leaves an empty patcher for
        // the next round, which uses the same ids.
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            all.push_back(atom_of(b));
        jpatchercontroller_removeobjects(controller, static_cast<long>(all.size()), all.data());
        ASSERT_EQ(jpatcher_get_firstline(patcher), nullptr);
    }
    // Two boxes selected: nothing to connect.
    t_object *a = box("obj-a", 0, 0), *b = box("obj-b", 100, 0);
    view->boxcount = 2;
    atom_setobj(view->boxes, a);
    atom_setobj(view->boxes + 1, b);
    // The box is still made when two are selected; only the connecting is left out. Null keys, in
    // contrast, give no box at all.
    EXPECT_NE(jpatchercontroller_createobject(controller, dictionary_fromtext("@vylclass ebox @id obj-m"), 1024),
              nullptr);
    EXPECT_EQ(jpatcher_get_firstline(patcher), nullptr);
    EXPECT_EQ(jpatchercontroller_createobject(controller, nullptr, 0), nullptr);
    // Detached before it is freed, so that the controller is not left with a pointer to a dead
    // view.
    jpatchercontroller_setpatcherview(controller, nullptr);
    object_free(view);
}

// By the pointer: over the selected box's upper half the new box goes
// above it and feeds the inlet nearest the pointer, else below it, fed by
// the nearest outlet; the two ends line up and the gap is the smaller of
// the vertical grid and 10.
TEST_F(PatcherController, ByThePointerANewBoxGoesAboveOrBelowTheSelectedOneAndLinesUp)
{
    vylapp_initclass();
    preferences_setchar("autoconnectusesmouseposition", 1);
    jpatchercontroller_set_mouse_hook(test_pointer);
    auto *view = static_cast<ChosenView *>(object_alloc(chosen_view_class()));
    jpatchercontroller_setpatcherview(controller, &view->ob);
    t_atom grid[2];
    // The horizontal and vertical grid differ, so a mix-up would show. The vertical 6 is smaller
    // than 10 and becomes the gap.
    atom_setfloat(grid, 15);
    atom_setfloat(grid + 1, 6);
    object_attr_setvalueof(patcher, gensym("gridsize"), 2, grid);
    // Gives the horizontal position of one inlet or outlet as an offset within its box, which is
    // what the alignment check below needs.
    auto io_x = [&](t_object *b, long index, long isoutlet) {
        t_rect r{};
        jbox_ioplacement(reinterpret_cast<t_jbox *>(b), &view->ob, index, &r, nullptr, isoutlet);
        return r.x;
    };
    struct Case {
        // On the canvas the pointers are (38, 32) and (2, 48), and the chosen box spans y 30 to
        // 50. The first is in the upper half near inlet 1, the second in the lower half near
        // outlet 0.
        int pointer_x, pointer_y;
        bool above;
        long index;
    } cases[] = {{100 + 38, 200 + 32, true, 1}, {100 + 2, 200 + 48, false, 0}};
    for (const Case &c : cases) {
        t_object *chosen = box("obj-s", 0, 30);
        view->boxcount = 1;
        atom_setobj(view->boxes, chosen);
        view->linecount = 0;
        s_pointer_x = c.pointer_x;
        s_pointer_y = c.pointer_y;
        t_object *made = jpatchercontroller_createobject(
            controller, dictionary_fromtext("@vylclass ebox @id obj-n @patching_rect 300 300 40 20"), 1024);
        ASSERT_NE(made, nullptr);
        const t_rect r = rect_of(made);
        // The 300 in the dictionary must be overridden. Above, the top is 30 - 20 - 6 = 4, so the
        // new box ends 6 over the chosen one; below, it is 30 + 20 + 6 = 56.
        EXPECT_EQ(r.y, c.above ? 30 - 20 - 6 : 30 + 20 + 6) << c.above;
        // The chosen box has its left edge at 0, so its port offset is also a canvas position.
        // Taking away the new box's own port offset gives the left edge that puts both ends on one
        // vertical line.
        EXPECT_EQ(r.x,
                  c.above ? io_x(chosen, c.index, 0) - io_x(made, 0, 1) : io_x(chosen, c.index, 1) - io_x(made, 0, 0));
        t_object *cord = jpatcher_get_firstline(patcher);
        ASSERT_NE(cord, nullptr);
        EXPECT_EQ(jpatchline_get_box1(cord), c.above ? made : chosen);
        EXPECT_EQ(jpatchline_get_outletnum(cord), c.above ? 0 : c.index);
        EXPECT_EQ(jpatchline_get_inletnum(cord), c.above ? c.index : 0);
        std::vector<t_atom> all;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            all.push_back(atom_of(b));
        jpatchercontroller_removeobjects(controller, static_cast<long>(all.size()), all.data());
    }
    // The mouse hook and the preference do not belong to this patcher, so both are put back for
    // the tests that follow.
    jpatchercontroller_set_mouse_hook(nullptr);
    preferences_setchar("autoconnectusesmouseposition", 0);
    jpatchercontroller_setpatcherview(controller, nullptr);
    object_free(view);
}

TEST_F(PatcherController, PatcherAttributeChangesInOneCommandUndoToTheFirstValue)
{
    auto grid = [&] {
        double v[2] = {0, 0};
        object_attr_getdouble_array(patcher, gensym("gridsize"), 2, v);
        return v[0];
    };
    const double before = grid();
    jpatchercontroller_begintransaction(controller, "grid");
    for (double size : {5.0, 10.0, 20.0}) {
        t_atom v[2];
        atom_setfloat(v, size);
        atom_setfloat(v + 1, size);
        jpatchercontroller_setpatcherattr(controller, gensym("gridsize"), 2, v);
    }
    jpatchercontroller_endtransaction(controller);
    t_undoable_command *top = top_command();
    // The three settings share one redo record, holding 20, and one undo record, holding the size
    // from before the first. Undo therefore skips 5 and 10 and goes straight back.
    EXPECT_EQ(linklist_getsize(top->c_do), 1);
    EXPECT_EQ(linklist_getsize(top->c_undo), 1);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(grid(), before);
    jpatchercontroller_redo(controller);
    EXPECT_EQ(grid(), 20.0);
}

// Settings of one attribute on one box merge even when they give different
// numbers of values: the command redoes to the last and undoes to the first.
TEST_F(PatcherController, AttributeSettingsOfDifferentLengthsMerge)
{
    t_object *b = box("obj-a", 0);
    set_hint(b, "before");
    at(5000.0);
    t_atom target = atom_of(b);
    jpatchercontroller_begintransaction(controller, "hints");
    // The middle setting gives two values and its neighbours one, so merging has to replace the
    // whole list of values and not just overwrite the first.
    for (std::vector<const char *> values : {std::vector<const char *>{"eleven"}, {"twelve", "zero"}, {"thirteen"}}) {
        std::vector<t_atom> atoms(values.size());
        for (size_t k = 0; k < values.size(); ++k)
            atom_setsym(&atoms[k], gensym(values[k]));
        jpatchercontroller_setattr(controller, 1, &target, gensym("hint"), -1, static_cast<long>(atoms.size()),
                                   atoms.data());
    }
    jpatchercontroller_endtransaction(controller);
    t_undoable_command *top = top_command();
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(linklist_getsize(top->c_do), 1);
    EXPECT_EQ(linklist_getsize(top->c_undo), 1);
    t_invocation *redo = entry(top->c_do, 0);
    // The record has the number of values at index 2 and the values from index 3. A count of 1
    // shows that "zero" from the two-value setting was not left behind.
    ASSERT_EQ(atom_getlong(redo->i_argv + 2), 1);
    EXPECT_EQ(atom_getsym(redo->i_argv + 3), gensym("thirteen"));
    jpatchercontroller_undo(controller);
    EXPECT_EQ(hint_of(b), "before");
    jpatchercontroller_redo(controller);
    EXPECT_EQ(hint_of(b), "thirteen");
}

TEST_F(PatcherController, AttributeEditsNameCordsByMoniker)
{
    t_object *a = box("obj-a", 0), *b = box("obj-b", 100);
    jpatcher_connectobj(patcher, a, 0, b, 1, 0, nullptr, 0);
    t_object *cord = jpatcher_get_firstline(patcher);
    ASSERT_NE(cord, nullptr);
    t_atom target = atom_of(cord), on;
    atom_setlong(&on, 1);
    jpatchercontroller_setattr(controller, 1, &target, gensym("hidden"), -1, 1, &on);
    EXPECT_EQ(object_attr_getlong(cord, gensym("hidden")), 1);
    t_invocation *undo = entry(top_command()->c_undo, 0);
    // With a single value at index 3, the target follows at index 4. For a cord it is a dictionary
    // that the patcher can resolve, not a pointer that would go stale once the cord is removed.
    ASSERT_TRUE(atomisdictionary(undo->i_argv + 4));
    EXPECT_EQ(jpatcher_objectformoniker(patcher, static_cast<t_object *>(atom_getobj(undo->i_argv + 4))), cord);
    // Removing the cord and undoing that makes a new cord, hidden as it
    // was, that the recorded moniker names again.
    t_atom gone = atom_of(cord);
    jpatchercontroller_removelines(controller, 1, &gone);
    EXPECT_EQ(jpatcher_get_firstline(patcher), nullptr);
    jpatchercontroller_undo(controller);
    // The removed cord is gone and undo made another, so the pointer has to be fetched again
    // before it is read.
    cord = jpatcher_get_firstline(patcher);
    ASSERT_NE(cord, nullptr);
    EXPECT_EQ(object_attr_getlong(cord, gensym("hidden")), 1);
    // This undoes the earlier "hidden" edit, recorded while the first cord existed. It reaches the
    // new cord because the moniker is looked up again at replay.
    jpatchercontroller_undo(controller);
    EXPECT_EQ(object_attr_getlong(cord, gensym("hidden")), 0);
}

TEST_F(PatcherController, EditsAnswerMinusOneForTooFewAtoms)
{
    t_atom one;
    atom_setlong(&one, 0);
    for (const char *selector : {"setboxrect", "newobjects", "removeobjects", "setattr"}) {
        // The message handlers are called directly with raw atoms, so that their own check of the
        // argument count is what answers.
        t_atom_long (*call)(t_jpatchercontroller *, t_symbol *, long, t_atom *) =
            std::string(selector) == "setboxrect"   ? vyl::editing::msg_setboxrect
            : std::string(selector) == "newobjects" ? vyl::editing::msg_newobjects
            : std::string(selector) == "setattr"    ? vyl::editing::msg_setattr
                                                    : vyl::editing::msg_removeobjects;
        auto *x = vyl::editing::as_controller(controller);
        EXPECT_EQ(call(x, gensym(selector), 0, nullptr), -1) << selector;
        // "newobjects" is tried with no atoms only, since a single atom would be its flags with no
        // box after them.
        if (std::string(selector) != "newobjects") {
            EXPECT_EQ(call(x, gensym(selector), 1, &one), -1) << selector;
        }
    }
    // An edit that was refused must not leave a command behind, not even an empty one.
    EXPECT_FALSE(jpatchercontroller_canundo(controller));
}

} // namespace
