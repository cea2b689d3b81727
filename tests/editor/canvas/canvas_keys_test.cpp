// Keys typed on the canvas itself: the held-key bookkeeping behind the key
// objects (repeats, re-presses, nested canvases), the editing keys of an
// unlocked view (arrow moves, walking boxes and cords, Delete, Tab, typing
// into a box), keys while cords are pending, key commands, and the keys of
// parameter-mapping mode.  Synthetic key presses, no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "mouse_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/preferences.h"

namespace {

using namespace canvastest;
using juce::KeyPress;
using juce::ModifierKeys;

// Feeds synthetic key presses straight to the canvas and checks what they do to the selection,
// boxes, cords and undo history. The functions the canvas calls outside itself sit in the static
// PatcherComponent::s_outsideCalls; the fixture fills some of them with recorders that append to
// the vectors below and with answers read from the flags below. A test therefore sets flags,
// presses keys, then reads the vectors. These variables and the list of held keys are shared by
// the tests here, so SetUp empties them before each one.
struct KeyEvent {
    bool down;
    long character, extra, modifiers, keycode, flags;
};
std::vector<KeyEvent> key_events;
// Read afresh at each call of the debuggerHoldsMainLoop hook, so a test can flip it between two
// presses.
bool debugger_holds = false;
// The boxes the objectIsParameter hook answers 1 for; other boxes get 0.
std::set<t_object *> parameter_boxes;
std::vector<std::string> mapping_calls;

long record_down(long character, long extra, long modifiers, long keycode, long flags)
{
    key_events.push_back({true, character, extra, modifiers, keycode, flags});
    return 0;
}
long record_up(long character, long extra, long modifiers, long keycode)
{
    // A release carries no flags, so 0 is stored to fill the field.
    key_events.push_back({false, character, extra, modifiers, keycode, 0});
    return 0;
}

// What the view's "tcmd" was called with.
struct CommandCall {
    long argc;
    // -1 when the command came without arguments, so a missing argument can't pass for a 1 or 2.
    long first;
    t_pt point;
};
std::vector<CommandCall> command_calls;
void *view_tcmd(t_object *, long argc, t_atom *argv, t_pt *point)
{
    // The point is copied out, so the record stays good after the caller's point is gone. argv is
    // read only when argc is above 0.
    command_calls.push_back({argc, argc > 0 ? static_cast<long>(atom_getlong(argv)) : -1, *point});
    return nullptr;
}

// With ch left at 0 the press carries no text, which suits named keys such as the arrows, Tab and
// Escape.
KeyPress key(int code, int mods = 0, juce::juce_wchar ch = 0)
{
    return KeyPress(code, ModifierKeys(mods), ch);
}
// The character serves as key code and as text, so letter('Z') differs from letter('z') without a
// Shift modifier.
KeyPress letter(char c, int mods = 0)
{
    return KeyPress(c, ModifierKeys(mods), c);
}

class CanvasKeysTest : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        key_events.clear();
        command_calls.clear();
        mapping_calls.clear();
        parameter_boxes.clear();
        debugger_holds = false;
        // The held keys are static and outlive a canvas: an 'a' left from an earlier test would be
        // released first when 'a' is pressed here, adding an event.
        PatcherComponent::s_current_keys_down.clear();
        auto &calls = PatcherComponent::s_outsideCalls;
        calls.keydown = record_down;
        calls.keyup = record_up;
        calls.debuggerHoldsMainLoop = [] { return debugger_holds; };
        calls.objectIsParameter = [](t_object *, t_object *box) -> long { return parameter_boxes.count(box); };
        calls.mappingEnabled = [](t_object *, t_symbol *kind, long on) {
            // Symbol name, a space and the number go into one string, so one comparison checks
            // both arguments.
            mapping_calls.push_back(std::string(kind->s_name) + " " + std::to_string(on));
        };
        // The method goes onto the view's class, not the one view, and so outlasts the test; the
        // static flag adds it once per run. The cast is unchecked: view_tcmd's parameters must
        // match what the canvas passes.
        static bool added = false;
        if (!added) {
            class_addmethod(object_class(&view->ob), reinterpret_cast<method>(view_tcmd), "tcmd", ATOMTYPE_CANT, 0);
            added = true;
        }
        set_mode(false, false);
        // The steps of 15 expected in the arrow test come from this grid.
        jpatcher_set_gridsize(patcher, 15, 15);
    }
    void TearDown() override
    {
        // Takes the recorders out again, so that later tests in the same program don't call them.
        PatcherComponent::s_outsideCalls = {};
        PatcherComponent::s_current_keys_down.clear();
        // The typing test switches this preference on for some rows, and it would otherwise stay
        // on.
        preferences_setchar("autoboxedit_patching", 0);
        MouseTest::TearDown();
    }
    // Returns whether the canvas used the key. No window or keyboard focus is involved.
    bool press(const KeyPress &k)
    {
        return canvas->keyPressedFromContentComponent(k);
    }
    // Makes exactly these boxes the selection. Boxes and cords are held in two separate sets, so
    // both are emptied; a cord left selected would change what the next key acts on.
    void select(std::initializer_list<t_object *> boxes)
    {
        canvas->getSelectedBoxSet().deselectAll();
        canvas->getSelectedPatchlineSet().deselectAll();
        for (t_object *b : boxes)
            canvas->getSelectedBoxSet().addToSelection(component(b));
    }
    void select_line(t_object *line)
    {
        canvas->getSelectedBoxSet().deselectAll();
        canvas->getSelectedPatchlineSet().deselectAll();
        canvas->getSelectedPatchlineSet().addToSelection(canvas->patchlineComponentFromLine(line));
    }
    std::vector<t_object *> selected_lines() const
    {
        std::vector<t_object *> out;
        for (auto *s : canvas->getSelectedPatchlineSet().getItemArray())
            out.push_back(s->getObject());
        return out;
    }
    // Walks the patcher's own list rather than the components, so it shows whether a box is really
    // gone from the patcher or back after undo.
    long box_count() const
    {
        long n = 0;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            ++n;
        return n;
    }
    // Sends definecommand with the key, the word patcher and then the rest: define("z",
    // {sym("tcmd"), num(1)}) sends z patcher tcmd 1.
    void define(const char *key, std::vector<t_atom> rest)
    {
        std::vector<t_atom> args(2);
        atom_setsym(&args[0], gensym(key));
        atom_setsym(&args[1], gensym("patcher"));
        args.insert(args.end(), rest.begin(), rest.end());
        object_method_typed(gensym("vyl")->s_thing, gensym("definecommand"), static_cast<long>(args.size()),
                            args.data(), nullptr);
    }
    static t_atom sym(const char *s)
    {
        t_atom a;
        atom_setsym(&a, gensym(s));
        return a;
    }
    static t_atom num(long n)
    {
        t_atom a;
        atom_setlong(&a, n);
        return a;
    }
    // How many times the test view logged this call, matched by its whole name.
    long calls_of(const std::string &what) const
    {
        return std::count(view->calls->begin(), view->calls->end(), what);
    }
};

// ---- Held keys ----

TEST_F(CanvasKeysTest, EachPhysicalKeyIsAnnouncedOnceAndReleasedBeforeARepress)
{
    const KeyPress a = letter('a');
    press(a);
    press(a.withRepeat(true));
    press(a.withRepeat(true));
    ASSERT_EQ(key_events.size(), 1u); // the repeats add nothing
    EXPECT_TRUE(key_events[0].down);
    EXPECT_EQ(key_events[0].character, 'a');
    // Not marked as a repeat, so it counts as a new press: the held 'a' goes up and then down
    // again, which takes the events from 1 to 3.
    press(a.withRepeat(false, 7)); // pressed again before its release was seen
    ASSERT_EQ(key_events.size(), 3u);
    EXPECT_FALSE(key_events[1].down);
    EXPECT_TRUE(key_events[2].down);
    EXPECT_EQ(key_events[2].extra, 7); // the press's extra value is passed on
    // The second press replaced the first in the list, so one release will be enough.
    EXPECT_EQ(PatcherComponent::s_current_keys_down.size(), 1);

    // Released: no key is down any more, so each held key goes up, the
    // later-pressed first.
    press(letter('b'));
    key_events.clear();
    // No real key is down in a synthetic run, so the canvas finds both held keys released.
    canvas->keyStateChangedFromContentComponent(false);
    ASSERT_EQ(key_events.size(), 2u);
    EXPECT_EQ(key_events[0].character, 'b');
    EXPECT_EQ(key_events[1].character, 'a');
    EXPECT_FALSE(key_events[0].down || key_events[1].down);
    EXPECT_TRUE(PatcherComponent::s_current_keys_down.isEmpty());
}

// Both canvases get the same press, as when a key travels outward, and one announcement must
// result. If the inner one announced it too, the outer one's press would count as a re-press,
// giving an up and a second down, and downs would be 2.
TEST_F(CanvasKeysTest, NestedCanvasLeavesTheKeyObjectsToItsOuterCanvas)
{
    PatcherComponent inner(patcher, &view->ob);
    canvas->addChildComponent(inner);
    inner.keyPressedFromContentComponent(letter('k'));
    canvas->keyPressedFromContentComponent(letter('k'));
    long downs = std::count_if(key_events.begin(), key_events.end(), [](const KeyEvent &e) { return e.down; });
    EXPECT_EQ(downs, 1);
    canvas->removeChildComponent(&inner);
}

// The key must be missing from the held list as well as from the events; if it were kept, its
// release could be announced without a press before it.
TEST_F(CanvasKeysTest, HeldKeysAreNotKeptWhileTheDebuggerHoldsTheLoop)
{
    debugger_holds = true;
    press(letter('a'));
    EXPECT_TRUE(key_events.empty());
    EXPECT_TRUE(PatcherComponent::s_current_keys_down.isEmpty());
}

// ---- Editing keys ----

TEST_F(CanvasKeysTest, ArrowStepIsOneOrTheGridByGridsnapAndShift)
{
    // One key with its modifiers, and the move it should give in canvas units, y growing
    // downwards.
    struct Row {
        bool gridsnap;
        int mods;
        int code;
        double dx, dy;
    };
    // Shift reverses the Snap to Grid setting: snap on gives 15 and with Shift 1, snap off gives 1
    // and with Shift 15.
    const Row rows[] = {
        {true, SHIFT, KeyPress::rightKey, 1, 0}, {true, 0, KeyPress::rightKey, 15, 0},
        {false, 0, KeyPress::leftKey, -1, 0},    {false, SHIFT, KeyPress::upKey, 0, -15},
        {true, 0, KeyPress::downKey, 0, 15},     {false, 0, KeyPress::downKey, 0, 1},
    };
    for (const Row &row : rows) {
        view->gridsnap = row.gridsnap;
        juce::Point<double> d = canvas->arrowKeyMoveDelta(key(row.code, row.mods));
        EXPECT_EQ(d, juce::Point<double>(row.dx, row.dy)) << row.gridsnap << " " << row.mods << " " << row.code;
    }
    // With a box selected an arrow is one whole move, used; with only
    // cords selected it is not.
    t_object *a = box("tui", 50, 50), *b = box("tui", 50, 150);
    select({a});
    EXPECT_TRUE(press(key(KeyPress::rightKey)));
    // The press has both begun and ended the move, so no gesture stays open waiting for the key's
    // release.
    EXPECT_FALSE(canvas->getGestures().boxMove.isMoving());
    select_line(connect(a, 0, b, 0));
    EXPECT_FALSE(press(key(KeyPress::rightKey)));
}

TEST_F(CanvasKeysTest, DeleteRemovesBoxesAndCordsAsOneUndoStep)
{
    t_object *a = box("tui", 50, 50), *b = box("tui", 50, 150);
    t_object *cord = connect(a, 0, b, 0);
    t_object *controller = jpatcher_get_controller(patcher);
    select({a});
    // Added after select, which empties the cord selection.
    canvas->getSelectedPatchlineSet().addToSelection(canvas->patchlineComponentFromLine(cord));

    debugger_holds = true;
    // While the debugger holds the loop the key still counts as used, but nothing is removed.
    EXPECT_TRUE(press(key(KeyPress::deleteKey)));
    EXPECT_EQ(box_count(), 2);
    debugger_holds = false;

    EXPECT_TRUE(press(key(KeyPress::backspaceKey)));
    EXPECT_EQ(box_count(), 1);
    EXPECT_EQ(jpatcher_get_firstline(patcher), nullptr);
    ASSERT_TRUE(jpatchercontroller_canundo(controller));
    jpatchercontroller_undo(controller);
    EXPECT_EQ(box_count(), 2);
    EXPECT_NE(jpatcher_get_firstline(patcher), nullptr);
    // One undo brought back box and cord together. That nothing is left to undo also shows that
    // making them above recorded no step.
    EXPECT_FALSE(jpatchercontroller_canundo(controller));
}

TEST_F(CanvasKeysTest, CommandAndOptionArrowsWalkBoxesAndCords)
{
    // Three boxes in a column and one to the side. Two cords end at far, out and side, which gives
    // Left and Right something to step between.
    t_object *top = box("tui", 100, 50), *below = box("tui", 100, 150), *far = box("tui", 100, 300);
    t_object *right = box("tui", 300, 150);
    t_object *in = connect(top, 0, below, 0), *out = connect(below, 0, far, 0);
    t_object *side = connect(right, 0, far, 0);

    select({top});
    EXPECT_TRUE(press(key(KeyPress::downKey, COMMAND)));
    EXPECT_EQ(selected(), std::vector<t_object *>{below});
    select({far});
    // With nowhere to go the key is reported as unused and the selection stays.
    EXPECT_FALSE(press(key(KeyPress::downKey, COMMAND))); // nothing below
    EXPECT_EQ(selected(), std::vector<t_object *>{far});

    select({below});
    // From a box, Option with Up goes to the cord coming in and with Down to the cord going out;
    // the box itself is deselected.
    EXPECT_TRUE(press(key(KeyPress::upKey, OPTION)));
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(selected_lines(), std::vector<t_object *>{in});
    select({below});
    EXPECT_TRUE(press(key(KeyPress::downKey, OPTION)));
    EXPECT_EQ(selected_lines(), std::vector<t_object *>{out});

    select_line(out);
    // From a cord, Up goes on to the box it starts from, so repeated presses climb the patch by
    // box and cord in turn.
    EXPECT_TRUE(press(key(KeyPress::upKey, OPTION)));
    EXPECT_EQ(selected(), std::vector<t_object *>{below});
    EXPECT_TRUE(selected_lines().empty());

    // Left and Right step among the cords of the same two boxes' ends,
    // stopping at either end of the list.
    select_line(out);
    // Three presses are more than two cords need, so the end is reached whichever cord was first.
    // The order in the list isn't assumed, hence either cord is accepted as last.
    for (int k = 0; k < 3; ++k)
        press(key(KeyPress::rightKey, OPTION));
    t_object *last = selected_lines().at(0);
    EXPECT_TRUE(last == side || last == out);
    press(key(KeyPress::leftKey, OPTION));
    press(key(KeyPress::leftKey, OPTION));
    press(key(KeyPress::leftKey, OPTION));
    EXPECT_EQ(selected_lines().size(), 1u);
    EXPECT_NE(selected_lines()[0], last);

    EXPECT_TRUE(press(key(KeyPress::tabKey)));
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(selected_lines().empty());
}

TEST_F(CanvasKeysTest, PendingCordsSwallowKeysButZoomAndEscapeAbandons)
{
    t_object *a = box("tui", 50, 50), *b = box("tui", 50, 150);
    // Makes an existing cord the pending one, which puts the canvas in its cord-making state
    // without a mouse drag.
    canvas->getGestures().cordMaking.adopt(connect(a, 0, b, 0));
    define("z", {sym("tcmd"), num(2)});
    EXPECT_TRUE(press(letter('q'))); // swallowed
    EXPECT_TRUE(command_calls.empty());
    EXPECT_TRUE(press(letter('z'))); // reaches its key command
    EXPECT_EQ(command_calls.size(), 1u);
    EXPECT_TRUE(press(key(KeyPress::escapeKey)));
    EXPECT_FALSE(canvas->getGestures().cordMaking.isActive());
    // Here Escape went to the pending cord alone. With nothing pending it calls finddoneclicked,
    // as the key command test checks.
    EXPECT_EQ(calls_of("finddoneclicked"), 0);
}

TEST_F(CanvasKeysTest, ReturnOrALetterBeginsTypingIntoTheOneSelectedBox)
{
    t_object *b = box("ttext", 50, 50, 80, 20);
    // Lets the box's text be edited in an unlocked view, the mode these rows run in.
    object_attr_setchar(jbox_get_textfield(b), gensym("editwhenunlocked"), 1);
    struct Row {
        bool autoedit;
        KeyPress key;
        bool edits;
    };
    // A plain letter starts editing only with the preference on, Return does so with it off, and
    // Command with a letter or Escape doesn't even with it on.
    const Row rows[] = {
        {false, letter('x'), false},
        {true, letter('x'), true},
        {false, key(KeyPress::returnKey), true},
        {true, letter('x', COMMAND), false},
        {true, key(KeyPress::escapeKey), false},
    };
    for (const Row &row : rows) {
        preferences_setchar("autoboxedit_patching", row.autoedit);
        // Done anew for each row, since beginning to edit empties the selection.
        select({b});
        bool used = press(row.key);
        BoxComponent *c = component(b);
        EXPECT_EQ(c->isEditing(), row.edits) << row.autoedit << " " << row.key.getTextDescription();
        if (row.edits) {
            EXPECT_TRUE(used);
            EXPECT_TRUE(selected().empty());
            // The letter that opens the editor must also be typed into it, not lost. Return has no
            // such text to look for.
            if (row.key.getTextCharacter() == 'x') {
                EXPECT_EQ(c->getTextfieldComponent()->getEditor()->getText(), "x");
            }
            // Closes the editor, so the next row's isEditing check speaks only for its own key.
            c->endEdit();
        }
    }
}

// ---- Key commands ----

TEST_F(CanvasKeysTest, KeyCommandsCallTheViewWithTheSnappedMousePoint)
{
    define("z", {sym("tcmd"), num(1)});
    define("n", {sym("nothing")});
    view->gridsnap = 1;
    EXPECT_TRUE(press(letter('z')));
    ASSERT_EQ(command_calls.size(), 1u);
    // Only what follows the message name is counted: tcmd 1 arrives as the single argument 1.
    EXPECT_EQ(command_calls[0].argc, 1);
    EXPECT_EQ(command_calls[0].first, 1);
    // A key press carries no position, so the expected point is built from the pointer's present
    // place by the same steps: round, convert to canvas coordinates, snap. The comparison is
    // exact, so a pointer moved between the press and this line would fail it.
    juce::Point<float> s = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    t_pt expected = {0, 0};
    canvas->screenToCanvas(juce::roundToInt(s.x), juce::roundToInt(s.y), expected.x, expected.y);
    jpatcher_snappointtogrid(patcher, &expected.x, &expected.y);
    EXPECT_EQ(command_calls[0].point.x, expected.x);
    EXPECT_EQ(command_calls[0].point.y, expected.y);

    EXPECT_TRUE(press(letter('Z'))); // found through the other case
    EXPECT_EQ(command_calls.size(), 2u);
    EXPECT_FALSE(press(letter('Z').withRepeat(true))); // not for a repeat
    EXPECT_FALSE(press(letter('n')));                  // "nothing" is ignored
    EXPECT_EQ(command_calls.size(), 2u);

    // Outside "box" patchers only a few commands run.
    object_method(patcher, gensym("setclassnamespace"), gensym("dsp.gen"));
    EXPECT_FALSE(press(letter('z')));
    // Back to the ordinary namespace, so the Escape check below isn't made in the restricted one.
    object_method(patcher, gensym("setclassnamespace"), gensym("box"));

    // Nothing is pending or being edited, so Escape is reported as unused although the view is
    // told once.
    EXPECT_FALSE(press(key(KeyPress::escapeKey)));
    EXPECT_EQ(calls_of("finddoneclicked"), 1);
}

// ---- Parameter mapping ----

TEST_F(CanvasKeysTest, MappingModeKeysDriveTheLearnTarget)
{
    view->ismappingenabled = 1;
    // In this mode Tab counts as used even when there is no box to go to.
    EXPECT_TRUE(press(key(KeyPress::tabKey))); // no parameter box: nothing changes
    EXPECT_EQ(canvas->learningFocusBox.getComponent(), nullptr);

    t_object *lower = box("tui", 20, 200), *topRight = box("tui", 300, 40), *topLeft = box("tui", 40, 40);
    box("tui", 150, 120); // not a parameter
    parameter_boxes = {lower, topRight, topLeft};
    // Tab goes by rows, top to bottom, then left to right: lower has the smallest x, 20, but comes
    // last because its y is 200. The fourth entry is the wrap back to the start.
    const std::vector<t_object *> order = {topLeft, topRight, lower, topLeft};
    for (t_object *expected : order) {
        press(key(KeyPress::tabKey));
        ASSERT_NE(canvas->learningFocusBox.getComponent(), nullptr);
        EXPECT_EQ(canvas->learningFocusBox->box, expected);
    }
    press(key(KeyPress::tabKey, SHIFT));
    EXPECT_EQ(canvas->learningFocusBox->box, lower); // back, wrapping

    EXPECT_TRUE(press(letter('m')));
    // Just one event: the Tab presses before it weren't announced to the key objects.
    ASSERT_EQ(key_events.size(), 1u);
    EXPECT_EQ(key_events[0].flags, 1); // observers only
    // With Command held the key is left unused, so others can still take it.
    EXPECT_FALSE(press(letter('m', COMMAND)));
    EXPECT_TRUE(press(key(KeyPress::escapeKey)));
    // Escape switched mapping off with a single call, its number being 0.
    EXPECT_EQ(mapping_calls, std::vector<std::string>{" 0"});
}

} // namespace
