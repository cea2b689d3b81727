// The patcher view's commands: dispatch refused during a transaction, an
// owner answering first with "activeview" set only meanwhile, a root-view
// command carried out by the window's view, one refresh for a burst; the
// clipboard enablers over lock, selection and focus, with the selection
// facts gathered once per event; the edit lock, undo and redo, and a new
// object box opened for typing; the settings that the menus tick, the
// zoom steps, the selected boxes' edits and the scaling tools; the
// toolbar visibility rule; the parents menu.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "command_owner.h"
#include "recording_hub.h"
#include "view_fixtures.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/sysmenu.h"
#include "vyl/internal/systemclip.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/localize.h"
#include "vyl/pathobject.h"

namespace {

using namespace viewtest;
using editorsupport::CommandOwner;

// Shared ground for the command tests. A test makes its boxes and view on the fixture's patcher,
// sends commands by name and asks for their enabling, then frees the view itself before TearDown.
class PatcherviewCommands : public ViewTest {
protected:
    // The classes for sysmenu, commands and menus are set up here because the tests below create
    // commands and menus directly.
    void SetUp() override
    {
        ViewTest::SetUp();
        editorsupport::command_owner_init();
        sysmenu_initclass();
        jcommand_initclass();
        jmenu_initclass();
    }
    // The group lookup is global and only one test installs it; clearing it here covers that test
    // even if it ends early.
    void TearDown() override
    {
        vyl::editor::view::set_commandgroup_lookup(nullptr);
        ViewTest::TearDown();
    }
    // Commands are typed messages with an answer.
    static long send(t_object *view, const char *command)
    {
        t_atom rv;
        object_method_typed(view, gensym(command), 0, nullptr, &rv);
        return static_cast<long>(atom_getlong(&rv));
    }
    // Asks the view directly whether a command is enabled. The question has a side effect that
    // several tests depend on: it also brings the command's check mark and menu text up to date.
    static long enabled(t_object *view, const char *command)
    {
        return patcherview_updatecommand(view, gensym(command));
    }
    // Replaces the whole selection, boxes and cords alike. A list left out counts as empty, so
    // select(view, {a}) also drops selected cords and select(view, {}) clears everything.
    static void select(t_object *view, std::vector<t_object *> boxes, std::vector<t_object *> lines = {})
    {
        std::vector<t_atom> b, l;
        for (t_object *o : boxes)
            b.push_back(obj_atom(o));
        for (t_object *o : lines)
            l.push_back(obj_atom(o));
        rec(view)->patchercomponent->setSelectedBoxes(static_cast<long>(b.size()), b.data());
        rec(view)->patchercomponent->setSelectedLines(static_cast<long>(l.size()), l.data());
    }
    // Joins outlet 0 of one box to inlet 0 of the other. What comes back is the patcher's first
    // line, which is the new cord only while the patcher has no other.
    t_object *cord(t_object *from, t_object *to)
    {
        t_atom args[4] = {obj_atom(from), {}, obj_atom(to), {}};
        atom_setlong(args + 1, 0);
        atom_setlong(args + 3, 0);
        t_atom rv;
        object_method_typed(patcher, gensym("connect"), 4, args, &rv);
        return jpatcher_get_firstline(patcher);
    }
};

TEST_F(PatcherviewCommands, AnOwnerAnswersFirstAndSeesTheViewOnlyMeanwhile)
{
    CommandOwner *owner = editorsupport::command_owner_new();
    t_object *view = view_of(patcher, {obj_atom(owner)});
    ASSERT_NE(nullptr, view);
    send(view, "copy");
    ASSERT_EQ(1u, owner->seen->size());
    EXPECT_EQ("copy", owner->seen->at(0).first);
    // The owner notes the active view at the moment it is called; by the next line, after the
    // command, activeview is null again.
    EXPECT_EQ(view, owner->seen->at(0).second);
    EXPECT_EQ(nullptr, owner->activeview);

    // While the controller has a transaction open, nothing reaches anyone.
    t_object *controller = jpatcher_get_controller(patcher);
    jpatchercontroller_begintransaction(controller, "moving");
    t_atom rv;
    object_method_typed(view, gensym("copy"), 0, nullptr, &rv);
    EXPECT_EQ(1u, owner->seen->size());
    // The refused command still answers non-zero, so a sender cannot read the refusal as "not
    // understood"; the proof of refusal is that seen keeps its single entry.
    EXPECT_NE(0, atom_getlong(&rv));
    jpatchercontroller_endtransaction(controller);

    // The owner decides enabling only when it says it did.
    owner->enabled = 1;
    // With decides still 0 the owner's enabled = 1 counts for nothing, and the view's own answer
    // for an empty selection is 0. Setting decides turns the same question to 1.
    EXPECT_EQ(0, enabled(view, "copy"));
    owner->decides = 1;
    EXPECT_EQ(1, enabled(view, "copy"));
    EXPECT_EQ(nullptr, owner->activeview);
    // The view goes first because it was made with a reference to the owner.
    object_free(view);
    object_free(owner);
}

TEST_F(PatcherviewCommands, ABurstOfCommandsRefreshesTheStatesOnce)
{
    t_object *view = view_of(patcher);
    const long before = command_updates(view);
    for (const char *name : {"copy", "clr", "dup", "paste", "command"})
        send(view, name);
    // Five commands were sent; a refresh for each would give before + 5 here.
    EXPECT_EQ(before + 1, command_updates(view));
    object_free(view);
}

TEST_F(PatcherviewCommands, ARootViewCommandIsCarriedOutByTheWindowsView)
{
    CommandOwner *owner = editorsupport::command_owner_new();
    t_object *root = recorded_view();
    // The owner is put on the root view only. The tab has none, so anything the owner sees must
    // have come by way of the root.
    rec(root)->owner = &owner->ob;
    // The tab shares the root's window through "jwind", and that is the link by which a root-view
    // command finds its way.
    t_object *tab = view_of(patcher, {sym_atom("jwind"), obj_atom(rec(root)->wind)});
    ASSERT_NE(nullptr, tab);
    send(tab, "showsidebarsearch");
    ASSERT_EQ(1u, owner->seen->size());
    EXPECT_EQ(root, owner->seen->at(0).second);
    // A command without the flag stays with the view that got it.
    send(tab, "copy");
    EXPECT_EQ(1u, owner->seen->size());
    object_free(tab);
    // The owner was put in by hand, so it is taken out by hand before the root view and then the
    // owner are freed.
    rec(root)->owner = nullptr;
    object_free(root);
    object_free(owner);
}

TEST_F(PatcherviewCommands, ShowParametersNeedsAHubAndAsksItForItsWindow)
{
    t_object *view = recorded_view();
    EXPECT_EQ(0, enabled(view, "showparameters")) << "no parameter hub";
    EXPECT_EQ(0, patcherview_showparameters_enable(view));
    // The hub arrives only after both enablers have answered 0, so the change to 1 below is due to
    // it alone.
    editorsupport::RecordingHub *hub = editorsupport::install_recording_hub(patcher, true);
    ASSERT_NE(nullptr, hub);
    EXPECT_EQ(1, enabled(view, "showparameters"));
    send(view, "showparameters");
    EXPECT_EQ(1, hub->windows_shown);
    object_free(view);
}

TEST_F(PatcherviewCommands, ClipboardEnablersFollowLockAndSelection)
{
    t_object *a = box("tui", 10, 10);
    t_object *b = box("tui", 80, 10);
    t_object *line = cord(a, b);
    ASSERT_NE(nullptr, line);
    t_object *view = bare_view();
    struct Case {
        const char *what;
        bool locked;
        std::vector<t_object *> boxes, lines;
        long copy, cut, clr, dup, paste;
    };
    // The numbers stand for copy, cut, clr, dup and paste, and copycompressed is held to the copy
    // column. Cords alone can be cleared but not copied, cut or duplicated. Paste is 0 in every
    // row, since a selection does not enable it.
    const Case cases[] = {
        {"locked, two boxes", true, {a, b}, {}, 0, 0, 0, 0, 0},
        {"unlocked, two boxes", false, {a, b}, {}, 1, 1, 1, 1, 0},
        {"unlocked, cords only", false, {}, {line}, 0, 0, 1, 0, 0},
        {"unlocked, nothing", false, {}, {}, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        object_attr_setlong(patcher, gensym("locked"), c.locked);
        select(view, c.boxes, c.lines);
        EXPECT_EQ(c.copy, enabled(view, "copy"));
        EXPECT_EQ(c.copy, enabled(view, "copycompressed"));
        EXPECT_EQ(c.cut, enabled(view, "cut"));
        EXPECT_EQ(c.clr, enabled(view, "clr"));
        EXPECT_EQ(c.dup, enabled(view, "dup"));
        EXPECT_EQ(c.paste, enabled(view, "paste"));
    }
    object_free(view);
}

// The clipboard hook is a plain function pointer, so its lambda cannot capture a local. The text
// lives in a static that both the lambda and the test reach through this function.
std::string &clipboard_text()
{
    static std::string text;
    return text;
}

TEST_F(PatcherviewCommands, PasteIsEnabledByPatcherTextOrBoxesOnTheClipboard)
{
    t_systemclip_hooks hooks{};
    // Hands out a fresh block on each call, so the static string itself is not given away. The
    // length leaves out the terminator, but the copy includes it: "hello" reports 5 and copies 6
    // bytes.
    hooks.get_text = [](long *length) {
        *length = static_cast<long>(clipboard_text().size());
        char *copy = sysmem_newptr(static_cast<t_ptr_int>(clipboard_text().size() + 1));
        std::memcpy(copy, clipboard_text().c_str(), clipboard_text().size() + 1);
        return copy;
    };
    systemclip_sethooks(&hooks);
    t_object *view = bare_view();
    object_attr_setlong(patcher, gensym("locked"), 0);
    struct Case {
        const char *text;
        bool locked;
        long paste;
    };
    // Plain text is no patcher: only old-form patcher text and patcher JSON
    // paste as boxes.
    const Case cases[] = {{"", false, 0},
                          {"hello", false, 0},
                          {"#P newex 10 10 50 196617 print;", false, 1},
                          {"{\"boxes\": []}", false, 1},
                          {"#P newex 10 10 50 196617 print;", true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        clipboard_text() = c.text;
        // The last row repeats the old-form text of the third with the lock on, so the lock alone
        // turns the answer from 1 to 0.
        object_attr_setlong(patcher, gensym("locked"), c.locked);
        EXPECT_EQ(c.paste, enabled(view, "paste"));
    }
    // The hooks struct is a local of this test, so it is taken out before it goes out of scope.
    systemclip_sethooks(nullptr);
    object_free(view);
}

TEST_F(PatcherviewCommands, ClearRemovesTheSelectionAsOneEdit)
{
    t_object *a = box("tui", 10, 10);
    t_object *b = box("tui", 80, 10);
    t_object *kept = box("tui", 150, 10);
    t_object *line = cord(a, b);
    t_object *view = bare_view();
    object_attr_setlong(patcher, gensym("locked"), 0);
    // The box and the cord are held in separate selections, yet a single "clr" has to remove both.
    // b stays although the cord ended there.
    select(view, {a}, {line});
    send(view, "clr");
    // Compared as a set, since which boxes are left matters here and their order does not.
    std::set<t_object *> left;
    for (t_object *o = jpatcher_get_firstobject(patcher); o; o = jbox_get_nextobject(o))
        left.insert(o);
    EXPECT_EQ((std::set<t_object *>{b, kept}), left);
    EXPECT_EQ(nullptr, jpatcher_get_firstline(patcher));
    object_free(view);
}

TEST_F(PatcherviewCommands, TheEditLockTogglesThePatcherWhateverTheMenuSends)
{
    t_object *view = bare_view();
    object_attr_setlong(patcher, gensym("locked"), 1);
    // A toggle item sends its new check state, which may disagree with the
    // patcher's lock: the command turns the lock over either way.
    for (long sent : {1, 1, 0}) {
        // From a locked start the lock goes 1 to 0, 0 to 1 and 1 to 0 while 1, 1 and 0 are sent. A
        // command that simply stored the sent value would fail at the first step, where 1 meets 1.
        const char before = object_attr_getchar(patcher, gensym("locked"));
        t_atom state, rv;
        atom_setlong(&state, sent);
        object_method_typed(view, gensym("locked"), 1, &state, &rv);
        EXPECT_NE(before, object_attr_getchar(patcher, gensym("locked")));
        EXPECT_EQ(object_attr_getchar(patcher, gensym("locked")), object_attr_getchar(view, gensym("locked")))
            << "the view follows its patcher";
    }
    // The three turns leave the patcher unlocked, and the lock command is still offered.
    EXPECT_EQ(1, enabled(view, "locked"));
    object_free(view);
}

// The menus ask a view in a window through its "updatecommand"; the
// items that turn the view's settings over carry their check marks, which
// follow the view whatever was chosen last: the edit lock (the item reads
// "Edit", ticked while unlocked), the grid, snapping and presentation.
TEST_F(PatcherviewCommands, SettingsTurnOverAndTheirCheckMarksFollowTheView)
{
    struct Toggle {
        const char *command, *attribute;
    };
    // Pairs the command a menu sends with the view attribute it turns over; the names differ, so
    // the loop needs both.
    const Toggle toggles[] = {{"showgrid", "grid"},
                              {"snaptogrid", "gridsnap"},
                              {"snaptoboxes", "snaptoobjects"},
                              {"presentationmode", "presentation"}};
    // The commands have to be registered first, because their check marks are read back from them
    // by name.
    for (const char *name : {"locked", "showgrid", "snaptogrid", "snaptoboxes", "presentationmode"})
        jcommand_new(gensym(name), gensym(name), gensym("owner"), nullptr, nullptr, nullptr, nullptr, gensym(""), 3, 0,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    t_object *view = bare_view();
    // Starts from -1, which is neither ticked nor unticked, so a lookup that leaves s alone fails
    // against 0 as well as 1.
    auto state = [](const char *name) {
        long s = -1;
        jmenu_command_getstate(gensym(name), &s);
        return s;
    };
    // Goes through the view's "updatecommand" message instead of the direct call that enabled()
    // makes. The answer is a number returned as a pointer, hence the two casts.
    auto asked = [&](const char *name) {
        t_atom_long handled = 0;
        return static_cast<long>(
            reinterpret_cast<t_ptr_int>(object_method(view, gensym("updatecommand"), gensym(name), &handled)));
    };
    for (long locked : {1, 0, 1}) {
        object_attr_setlong(patcher, gensym("locked"), locked);
        EXPECT_EQ(1, asked("locked"));
        // The sense is reversed, as the item reads "Edit": locked 1 gives an unticked 0, locked 0
        // a ticked 1. asked() must run first, since it is what updates the mark.
        EXPECT_EQ(locked ? 0 : 1, state("locked")) << "locked " << locked;
    }
    for (const Toggle &t : toggles) {
        // Two turns take each setting there and back, so the mark is seen both on and off whatever
        // the view started with. The sent value stays 1 throughout, which rules out a command that
        // just stores it.
        for (int turn = 0; turn < 2; ++turn) {
            const char before = object_attr_getchar(view, gensym(t.attribute));
            t_atom sent, rv;
            atom_setlong(&sent, 1); // whatever the item's stale check says
            object_method_typed(view, gensym(t.command), 1, &sent, &rv);
            EXPECT_NE(before, object_attr_getchar(view, gensym(t.attribute))) << t.command;
            EXPECT_EQ(1, asked(t.command)) << t.command;
            EXPECT_EQ(object_attr_getchar(view, gensym(t.attribute)) ? 1 : 0, state(t.command)) << t.command;
        }
    }
    object_free(view);
}

// Zoom in and out walk the view's zoom steps and stop at the ends.
TEST_F(PatcherviewCommands, ZoomInAndOutStepThroughTheZoomTable)
{
    t_object *view = bare_view();
    // The factor is a floating-point number, so it is rounded to whole percent before comparing;
    // 1.25 becomes 125.
    auto percent = [&] { return std::lround(patcherview_get_zoomfactor(view) * 100); };
    ASSERT_EQ(100, percent());
    const long up[] = {125, 150, 200, 300, 400};
    for (long step : up) {
        EXPECT_EQ(1, enabled(view, "zoomin"));
        send(view, "zoomin");
        EXPECT_EQ(step, percent());
    }
    EXPECT_EQ(0, enabled(view, "zoomin")) << "400 % is the last step";
    // Sent although it is disabled, to show that the command itself also stops at the last step.
    send(view, "zoomin");
    EXPECT_EQ(400, percent());
    // A factor off the table moves to the nearest step in the chosen direction: 90 goes down to
    // 75, not on to 50.
    patcherview_set_zoomfactor(view, 0.9); // between two steps
    send(view, "zoomout");
    EXPECT_EQ(75, percent());
    // The walk down ends at 25, where zoomout is disabled as zoomin was at 400.
    for (long step : {50, 25}) {
        send(view, "zoomout");
        EXPECT_EQ(step, percent());
    }
    EXPECT_EQ(0, enabled(view, "zoomout"));
    object_free(view);
}

// The Object and Arrange menus' edits of the selected boxes: each is one
// undoable edit of the patcher controller, enabled only in an unlocked
// view with boxes selected.
TEST_F(PatcherviewCommands, TheSelectedBoxesEditsAreUndoableAndNeedASelection)
{
    t_object *a = box("tui", 10, 10), *b = box("tui", 60, 10);
    t_object *view = bare_view();
    object_attr_setlong(patcher, gensym("locked"), 0);
    struct Edit {
        const char *command, *attribute;
        long value;
    };
    // Commands come in pairs that set an attribute and clear it again, so a ends the loop with
    // every attribute at 0. b is not selected and must read 0 at each step.
    const Edit edits[] = {{"hide", "hidden", 1},         {"show", "hidden", 0},
                          {"ignoreclick", "ignoreclick", 1}, {"respondtoclick", "ignoreclick", 0},
                          {"includebg", "background", 1}, {"excludebg", "background", 0},
                          {"addtopresentation", "presentation", 1}, {"removefrompresentation", "presentation", 0}};
    EXPECT_EQ(0, enabled(view, "hide")) << "nothing selected";
    select(view, {a});
    for (const Edit &e : edits) {
        EXPECT_EQ(1, enabled(view, e.command)) << e.command;
        send(view, e.command);
        EXPECT_EQ(e.value, object_attr_getlong(a, gensym(e.attribute))) << e.command;
        EXPECT_EQ(0, object_attr_getlong(b, gensym(e.attribute))) << e.command << ": only the selection";
    }
    // hidden is 0 after the loop, "hide" makes it 1 and a single undo must bring back 0.
    send(view, "hide");
    send(view, "undo");
    EXPECT_EQ(0, object_attr_getlong(a, gensym("hidden"))) << "one undo takes the edit back";
    // Selected afresh, so the next commands do not depend on what undo did to the selection.
    select(view, {a});
    send(view, "sendtoback");
    // The patcher's list runs from back to front. With a at the back b comes second, and with a at
    // the front b comes first. The conditional keeps an empty patcher from being walked.
    EXPECT_EQ(b, jpatcher_get_firstobject(patcher) ? jbox_get_nextobject(jpatcher_get_firstobject(patcher)) : nullptr)
        << "the box sent to the back is first";
    send(view, "bringtofront");
    EXPECT_EQ(b, jpatcher_get_firstobject(patcher)) << "brought to the front it is last again";
    // The selection is left alone, so only the lock can account for the 0.
    object_attr_setlong(patcher, gensym("locked"), 1);
    EXPECT_EQ(0, enabled(view, "hide")) << "a locked view edits no boxes";
    object_free(view);
}

// The Edit menu's two scaling tools: offered in an unlocked view with
// boxes selected, each shows its tool around them and is checked while it
// shows; the other command swaps the tool, the same one hides it, and a
// locked view refuses even a command sent by name.
TEST_F(PatcherviewCommands, TheScalingCommandsShowSwapAndHideTheToolAndTickWhileItShows)
{
    for (const char *name : {"scaleobjects", "scalespacing"})
        jcommand_new(gensym(name), gensym(name), gensym("owner"), nullptr, nullptr, nullptr, nullptr, gensym(""), 3, 0,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    auto ticked = [](const char *name) {
        long s = -1;
        jmenu_command_getstate(gensym(name), &s);
        return s;
    };
    t_object *a = box("tui", 10, 10), *b = box("tui", 80, 40);
    t_object *view = bare_view();
    vyl::editor::PatcherComponent *canvas = rec(view)->patchercomponent;
    object_attr_setlong(patcher, gensym("locked"), 0);
    EXPECT_EQ(0, enabled(view, "scaleobjects")) << "nothing selected";
    // Disabled commands can still be sent by name; without a selection this one must leave the
    // canvas with no scaling tool.
    send(view, "scaleobjects");
    EXPECT_EQ(nullptr, canvas->getScalingComponent());
    select(view, {a, b});
    struct ScaleStep {
        const char *command;
        bool objects, spacing;
    } steps[] = {{"scaleobjects", true, false}, {"scalespacing", false, true}, {"scalespacing", false, false}};
    // Traced: scaleobjects shows the object tool, scalespacing puts the spacing tool in its place,
    // and a second scalespacing hides it, leaving both flags false.
    for (const ScaleStep &step : steps) {
        SCOPED_TRACE(step.command);
        EXPECT_EQ(1, enabled(view, step.command));
        send(view, step.command);
        EXPECT_EQ(step.objects, canvas->isScaleActive());
        EXPECT_EQ(step.spacing, canvas->isScaleSpaceActive());
        // Asked for their side effect, not their answers: asking updates the check marks that the
        // next two lines read.
        enabled(view, "scaleobjects");
        enabled(view, "scalespacing");
        EXPECT_EQ(step.objects ? 1 : 0, ticked("scaleobjects"));
        EXPECT_EQ(step.spacing ? 1 : 0, ticked("scalespacing"));
    }
    object_attr_setlong(patcher, gensym("locked"), 1);
    EXPECT_EQ(0, enabled(view, "scaleobjects")) << "a locked view scales nothing";
    // The steps ended with the tool hidden, so a null component here means the locked view did not
    // show it again.
    send(view, "scaleobjects");
    EXPECT_EQ(nullptr, canvas->getScalingComponent());
    object_free(view);
}

TEST_F(PatcherviewCommands, UndoAndRedoFollowTheControllersHistoryAndNameItsEdits)
{
    for (const char *name : {"undo", "redo"})
        jcommand_new(gensym(name), gensym(name), gensym("owner"), nullptr, nullptr, nullptr, nullptr, gensym(""), 0, 0,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    // The menu's items are named by command and keep this order, so label(0) is undo and label(1)
    // is redo.
    t_atom names[2];
    atom_setsym(names, gensym("undo"));
    atom_setsym(names + 1, gensym("redo"));
    t_jmenu *menu = jmenu_new(gensym("undotest"), gensym("Edit"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              0, 0, 2, names);
    // Reads the text from the native menu and not from the command, so it sees what a user would.
    // The text changes only when the command's enabling is asked for, so call enabled() first.
    auto label = [&](long index) {
        auto *item = static_cast<t_jmenuitem *>(linklist_getindex(menu->items, index));
        char text[SYSMENU_TEXT_MAX + 1] = "";
        sysmenu_gettext(item->parent->native, item->index, text);
        return std::string(text);
    };
    t_object *a = box("tui", 10, 10);
    t_object *view = bare_view();
    object_attr_setlong(patcher, gensym("locked"), 0);
    // Making the box and unlocking the patcher leave no history: both commands are off and the
    // item reads a bare "Undo".
    EXPECT_EQ(0, enabled(view, "undo"));
    EXPECT_EQ(0, enabled(view, "redo"));
    EXPECT_EQ("Undo", label(0));
    select(view, {a});
    send(view, "clr");
    ASSERT_EQ(0, jpatcher_get_count(patcher));
    EXPECT_EQ(1, enabled(view, "undo"));
    EXPECT_EQ(0, enabled(view, "redo"));
    EXPECT_EQ("Undo " + std::string(jpatchercontroller_topundoname(jpatcher_get_controller(patcher))), label(0));
    // If the edit's name were empty, both sides of the comparison above would be "Undo " and still
    // match; this line rules that out.
    EXPECT_NE("Undo ", label(0)) << "the edit has a name";
    send(view, "undo");
    EXPECT_EQ(1, jpatcher_get_count(patcher)) << "undo brings the cleared box back";
    // The clear was the only edit, so taking it back empties the undo side and fills the redo
    // side.
    EXPECT_EQ(0, enabled(view, "undo"));
    EXPECT_EQ(1, enabled(view, "redo"));
    EXPECT_EQ("Redo " + std::string(jpatchercontroller_topredoname(jpatcher_get_controller(patcher))), label(1));
    send(view, "redo");
    EXPECT_EQ(0, jpatcher_get_count(patcher)) << "redo clears it again";
    object_free(view);
    object_free(menu);
}

// With the interface's element labels read, an edit shows by its label,
// not by the key it was made under.
TEST_F(PatcherviewCommands, TheEditMenuNamesADeletionByItsLabel)
{
    jcommand_new(gensym("undo"), gensym("undo"), gensym("owner"), nullptr, nullptr, nullptr, nullptr, gensym(""), 0, 0,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    t_atom name;
    atom_setsym(&name, gensym("undo"));
    t_jmenu *menu = jmenu_new(gensym("undolabels"), gensym("Edit"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              0, 0, 1, &name);
    char folder_name[MAX_PATH_CHARS];
    t_pathid folder = 0;
    // The program shares its precompiled headers: the folder is found from
    // this file's place in the tree, not from a definition of its own.
    const std::string here = __FILE__;
    // Cuts the path at its last "/tests/": "/a/tests/editor/view/x.cpp" gives "/a/interfaces".
    // That folder must be in the tree the test was built from.
    const std::string interfaces = here.substr(0, here.rfind("/tests/")) + "/interfaces";
    ASSERT_EQ(path_frompathname(interfaces.c_str(), &folder, folder_name), 0);
    char file[] = "vylelements.json";
    // The labels must be read before the menu text is refreshed, or the item would show the edit's
    // key.
    ASSERT_EQ(localize_interface_fromfile(file, static_cast<short>(folder)), 0);
    t_object *a = box("tui", 10, 10);
    t_object *view = bare_view();
    object_attr_setlong(patcher, gensym("locked"), 0);
    select(view, {a});
    send(view, "clr");
    // Asked only to have the item's text written anew; the answer is not needed.
    enabled(view, "undo");
    auto *item = static_cast<t_jmenuitem *>(linklist_getindex(menu->items, 0));
    char text[SYSMENU_TEXT_MAX + 1] = "";
    sysmenu_gettext(item->parent->native, item->index, text);
    EXPECT_STREQ("Undo Delete", text);
    // The labels are shared by the whole program, so they are dropped again and other tests see
    // the plain keys.
    localize_clear();
    object_free(view);
    object_free(menu);
}

TEST_F(PatcherviewCommands, NewObjectBoxOpensAnEmptyObjectBoxForTyping)
{
    t_object *view = bare_view();
    object_attr_setlong(patcher, gensym("locked"), 0);
    EXPECT_EQ(1, enabled(view, "newobjectbox"));
    EXPECT_EQ(nullptr, object_attr_getobj(view, gensym("editbox")));
    send(view, "newobjectbox");
    // This test makes no boxes of its own, so the first object can only be the one the command
    // made.
    t_object *made = jpatcher_get_firstobject(patcher);
    ASSERT_NE(nullptr, made);
    // Symbols are unique per name, so comparing the pointers compares the class names.
    EXPECT_EQ(gensym("newobj"), object_classname(made));
    // An empty object box wraps a placeholder object; it is still opened.
    EXPECT_EQ(made, object_attr_getobj(view, gensym("editbox")));
    t_atom rv;
    // Ending the edit must clear "editbox" again, which also leaves no box open for typing when
    // the view is freed.
    object_method_typed(view, gensym("endeditbox"), 0, nullptr, &rv);
    EXPECT_EQ(nullptr, object_attr_getobj(view, gensym("editbox")));
    object_free(view);
}

TEST_F(PatcherviewCommands, TheSelectionFactsAreGatheredOncePerEvent)
{
    t_object *a = box("tui", 10, 10);
    t_object *view = bare_view();
    object_attr_setlong(patcher, gensym("locked"), 0);
    select(view, {a});
    const long before = rec(view)->selinfofills;
    eventcontext_begin(EVENTCONTEXT_CLASS_UI, 0x100, 0, nullptr);
    // Four rounds of five commands ask twenty times inside one event, yet the facts may be
    // gathered only once: before + 1.
    for (int k = 0; k < 4; ++k)
        for (const char *name : {"copy", "cut", "clr", "dup", "transform_object"})
            enabled(view, name);
    eventcontext_end();
    EXPECT_EQ(before + 1, rec(view)->selinfofills);
    EXPECT_EQ(1, rec(view)->selinfo.boxcount);
    EXPECT_EQ(1, rec(view)->selinfo.sameclass);
    // Outside any event the facts are gathered afresh each time.
    select(view, {});
    // The last facts still said one box; an answer of 0 shows they were gathered again after the
    // selection was emptied.
    EXPECT_EQ(0, enabled(view, "copy"));
    object_free(view);
}

// The groups as pairs of group and command. The lookup is a plain function that gets only the two
// names, so its data has to be reachable from outside the test.
std::set<std::pair<std::string, std::string>> &groups()
{
    static std::set<std::pair<std::string, std::string>> g;
    return g;
}

// Answers 1 if the command belongs to the group and 0 if not, an unknown group included.
long group_lookup(t_symbol *group, t_symbol *command)
{
    return groups().count({group->s_name, command->s_name}) ? 1 : 0;
}

TEST_F(PatcherviewCommands, AnIncludedToolbarItemShowsAHiddenCommandOnlyWithExclusions)
{
    // "lock" is hidden by its group and "grid" is left out by default; "zoom" is in no group, so
    // only the patcher's own exclusion can affect it.
    groups() = {{"patchereditor_hidden", "lock"}, {"default_excluded", "grid"}};
    vyl::editor::view::set_commandgroup_lookup(group_lookup);
    t_object *view = bare_view();
    object_method(patcher, gensym("includetoolbaritem"), gensym("lock"));
    // The last argument says whether exclusions apply. Including "lock" on the patcher shows it
    // with 1, but with 0 the hidden group still wins.
    EXPECT_EQ(1, patcherview_toolbarcommandvisible(view, gensym("lock"), 1));
    EXPECT_EQ(0, patcherview_toolbarcommandvisible(view, gensym("lock"), 0));
    // "grid" goes the other way: its exclusion counts only with 1, so with 0 it shows.
    EXPECT_EQ(0, patcherview_toolbarcommandvisible(view, gensym("grid"), 1));
    EXPECT_EQ(1, patcherview_toolbarcommandvisible(view, gensym("grid"), 0));
    object_method(patcher, gensym("excludetoolbaritem"), gensym("zoom"));
    // An exclusion made on the patcher follows the same rule as the default one, hiding the item
    // with 1 and not with 0.
    EXPECT_EQ(0, patcherview_toolbarcommandvisible(view, gensym("zoom"), 1));
    EXPECT_EQ(1, patcherview_toolbarcommandvisible(view, gensym("zoom"), 0));
    object_free(view);
}

struct MenuItem {
    t_atom_long value;
    t_atom_long enabled;
};

// Copies value and enabling out of the menu in item order, so the result can be read without
// touching the menu's own items.
std::vector<MenuItem> items_of(t_jmenu *menu)
{
    std::vector<MenuItem> out;
    for (t_atom_long i = 0; i < linklist_getsize(menu->items); ++i) {
        auto *item = static_cast<t_jmenuitem *>(linklist_getindex(menu->items, i));
        out.push_back({item->value, item->enabled});
    }
    return out;
}

TEST_F(PatcherviewCommands, TheParentsMenuListsTheChainFromTheTop)
{
    t_jmenu *menu = jmenu_new(gensym("parentstest"), gensym("Parents"), nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, 0, 0, 0, nullptr);
    ASSERT_NE(nullptr, menu);
    t_jcommand *command =
        jcommand_new(gensym("parentstest_cmd"), gensym("Parent"), gensym("owner"), nullptr, nullptr, nullptr, nullptr,
                     gensym(""), 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, command);
    t_object *view = bare_view();
    // The view fills the menu it is given, which was made with no items, so whatever is found
    // there afterwards came from this call.
    object_method(view, gensym("listparents"), menu, command);
    std::vector<MenuItem> top = items_of(menu);
    // For the fixture's patcher the chain is a single entry, and it is disabled. The size is
    // asserted first because top[0] is read next.
    ASSERT_EQ(1u, top.size());
    EXPECT_EQ(0, top[0].enabled);
    object_free(view);
    object_free(menu);
}

} // namespace
