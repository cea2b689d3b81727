// The mouse on boxes: which presses reach a box's object and which the
// editor keeps, how clicks select boxes and groups and begin editing,
// what the object hears (points, modifiers, multi-touch records, the
// wheel, context clicks, keys and focus), the user gesture of a press, and
// objects that free their own box in the middle of a gesture.
#include <gtest/gtest.h>

#include "mouse_fixtures.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/usergesture.h"
#include "vyl/modifierkeys.h"
#include "vyl/preferences.h"
#include "vyl/textfield.h"

namespace {

using namespace canvastest;
using editorsupport::press_heard;

// The tests send presses, drags and releases to a canvas and compare two records: the messages the
// test objects heard and the state left in the canvas, such as the selection, the running text
// edit and the open transaction. Most tests run a table of cases in one view, so each case makes
// its own boxes, clears what was heard and undoes the modes it set. A press must be followed by
// its release, because many decisions, such as beginning an edit or taking a box out of the
// selection, fall only there.
class BoxMouse : public MouseTest {
protected:
    static t_pt centre_of(t_object *b)
    {
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(b, &r);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void set_autolock(bool on)
    {
        view->autolockunselected = on;
        // The flag is written straight into the view, so the canvas has to be told to look at its
        // state again.
        canvas->updateVisibilityOfContent(false);
    }
    // A box with a text field that is edited in an unlocked view.
    t_object *text_box(double x, double y)
    {
        t_object *b = box("ttext", x, y, 60, 20);
        object_attr_setchar(jbox_get_textfield(b), gensym("editwhenunlocked"), 1);
        return b;
    }
    void group(std::vector<t_object *> boxes)
    {
        // Made in the view under test, whose clicks then treat the boxes as one.
        patcherview_creategroup_withboxes(&view->ob, static_cast<long>(boxes.size()), boxes.data());
    }
};

TEST_F(BoxMouse, WhichPressesReachTheObject)
{
    // One press per row. "pending" means that a cord is being made when the press comes, which
    // keeps it from the object even with Command held on a box that wants interaction.
    struct Row {
        const char *what;
        const char *vylclass;
        bool locked, autolock, ignoreclick, selected, pending;
        int flags;
        bool reaches;
    };
    const Row rows[] = {
        {"locked", "tpress", true, false, false, false, false, 0, true},
        {"unlocked plain", "tpress", false, false, false, false, false, 0, false},
        {"unlocked Command", "tpress", false, false, false, false, false, COMMAND, true},
        {"Command but ignoreclick", "tpress", false, false, true, false, false, COMMAND, false},
        {"wants interaction", "tpressuse", false, false, false, false, false, 0, true},
        {"wants it, cords pending", "tpressuse", false, false, false, false, true, COMMAND, false},
        {"auto-lock unselected", "tpress", false, true, false, false, false, 0, true},
        {"auto-lock with Shift", "tpress", false, true, false, false, false, SHIFT, false},
        {"auto-lock with Option", "tpress", false, true, false, false, false, OPTION, false},
        {"auto-lock but selected", "tpress", false, true, false, true, false, 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        t_object *b = box(row.vylclass, 100, 100, 60, 40);
        t_object *other = box("tpress", 300, 300);
        // The cord is there for the pending row, which needs a real one to adopt.
        t_object *cord = connect(b, 0, other, 0);
        set_mode(row.locked, false);
        set_autolock(row.autolock);
        if (row.ignoreclick)
            object_attr_setchar(b, gensym("ignoreclick"), 1);
        if (row.selected)
            canvas->getSelectedBoxSet().addToSelection(component(b));
        if (row.pending)
            canvas->getGestures().cordMaking.adopt(cord);
        // Dropped here so that messages from setting up the row are not counted.
        press_heard().clear();
        down(b, centre_of(b), row.flags);
        EXPECT_EQ(row.reaches ? 1 : 0, heard_of(b, "mousedown"));
        // The flag follows whether the object got the press, in a locked view as well, and falls
        // back to 0 at the release.
        EXPECT_EQ(row.reaches, view->unlockedinteraction != 0); // until the release
        up(b, centre_of(b), row.flags);
        EXPECT_EQ(0, view->unlockedinteraction);
        EXPECT_EQ(row.reaches ? 1 : 0, heard_of(b, "mouseup"));
        EXPECT_FALSE(canvas->insideMouseDown);
        // In the pending row the click also ends the making of the cord, so the next row starts
        // without one.
        EXPECT_FALSE(canvas->getGestures().cordMaking.isActive());
        EXPECT_FALSE(transaction_open());
        // The view is shared by the rows, so the mode has to go off again; the next row would
        // otherwise inherit it.
        set_autolock(false);
        object_free(b);
        object_free(other);
    }
}

TEST_F(BoxMouse, ASecondPlainClickOnASelectedBoxEditsAtTheRelease)
{
    // The edit begins only for a plain press on a box already selected, released where it was
    // pressed. A move makes it a drag, and Option or Command give the click another meaning.
    struct Row {
        const char *what;
        int flags;
        bool moves;
        bool edits;
    };
    const Row rows[] = {
        {"plain", 0, false, true},
        {"moved", 0, true, false},
        {"Option", OPTION, false, false},
        {"Command", COMMAND, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        t_object *b = text_box(100, 100);
        t_pt at = centre_of(b);
        click(b, at);
        ASSERT_EQ(std::vector<t_object *>{b}, selected());
        EXPECT_EQ(nullptr, canvas->getGestures().textEdit.getBox()); // the first click only selects
        down(b, at, row.flags);
        if (row.moves)
            drag(b, {at.x + 10, at.y}, row.flags);
        // Still no edit while the button is down, because the press may yet turn into a drag.
        EXPECT_EQ(nullptr, canvas->getGestures().textEdit.getBox());
        up(b, row.moves ? t_pt{at.x + 10, at.y} : at, row.flags, 1, row.moves);
        EXPECT_EQ(row.edits ? component(b) : nullptr, canvas->getGestures().textEdit.getBox());
        // The edit must be over before its box is freed and the next row begins.
        if (BoxComponent *edited = canvas->getGestures().textEdit.getBox())
            edited->endEdit();
        EXPECT_FALSE(canvas->movingOrSizingBoxes());
        object_free(b);
    }
}

TEST_F(BoxMouse, ShiftAddsAtThePressWithTheGroupAndRemovesAtTheRelease)
{
    t_object *a = box("tpress", 20, 20), *b = box("tpress", 120, 20), *c = box("tpress", 220, 20);
    t_object *d = box("tpress", 320, 20);
    group({b, c});
    click(a, centre_of(a));
    down(b, centre_of(b), SHIFT);
    EXPECT_EQ((std::vector<t_object *>{a, b, c}), selected()); // at the press, with its group
    up(b, centre_of(b), SHIFT);
    // By now b is selected, and a Shift release on a selected box normally removes it; the canvas
    // has to remember that this very press added it.
    EXPECT_EQ((std::vector<t_object *>{a, b, c}), selected()); // the release keeps what the press added
    down(a, centre_of(a), SHIFT);
    EXPECT_EQ((std::vector<t_object *>{a, b, c}), selected()); // a selected box waits for the release
    up(a, centre_of(a), SHIFT);
    // Box a is in no group, so it goes alone and b and c stay.
    EXPECT_EQ((std::vector<t_object *>{b, c}), selected());
    click(d, centre_of(d), 0, 3); // a triple click selects the box alone
    EXPECT_EQ(std::vector<t_object *>{d}, selected());
    // Again with two boxes selected, to show that the triple click also drops the others.
    canvas->getSelectedBoxSet().addToSelection(component(a));
    click(d, centre_of(d), 0, 3);
    EXPECT_EQ(std::vector<t_object *>{d}, selected());
}

TEST_F(BoxMouse, ADoubleClickOnAGroupedBoxSelectsItAloneAndLaterClicksSingleBoxes)
{
    t_object *a = box("tpress", 20, 20), *b = box("tpress", 120, 20), *c = box("tpress", 220, 20);
    group({a, b});
    click(a, centre_of(a));
    EXPECT_EQ((std::vector<t_object *>{a, b}), selected());
    // Emptied first, so that what is selected next comes from the double click alone.
    canvas->getSelectedBoxSet().deselectAll();
    juce::MouseEvent twice = press_event(component(a), centre_of(a), LEFT, 2);
    EXPECT_FALSE(canvas->mouseDoubleClick(twice, component(a)));
    EXPECT_EQ(std::vector<t_object *>{a}, selected());
    // The canvas remembers the box picked out of its group. While it does, a click on b selects b
    // alone; the click on c, outside the group, ends that.
    EXPECT_EQ(component(a), canvas->getGroupIndividualSelection());
    click(b, centre_of(b));
    EXPECT_EQ(std::vector<t_object *>{b}, selected());
    click(c, centre_of(c)); // outside the group: whole groups again
    click(a, centre_of(a));
    EXPECT_EQ((std::vector<t_object *>{a, b}), selected());
}

// The box's hit test names the inlet or outlet; the canvas decides.
TEST_F(BoxMouse, InletsAndOutletsWhenCordsAreHiddenAndWhileEditing)
{
    t_object *a = box("tpress", 100, 100, 60, 30);
    // Hands the canvas a chosen hit directly, so the press need not land on the few pixels of an
    // inlet.
    auto press_io = [&](t_hittestresult hit) {
        juce::MouseEvent e = press_event(component(a), centre_of(a), LEFT, 1);
        EXPECT_FALSE(canvas->mouseDown(e, component(a), hit, 0, true, false));
        canvas->mouseUp(e, component(a));
    };
    canvas->getPatchlineLayer()->setVisible(false);
    press_io(HITTEST_INLET);
    EXPECT_EQ(std::vector<t_object *>{a}, selected()); // taken for the body
    // With the cords hidden an inlet cannot start one, so the hit itself is changed to the body
    // before it is recorded.
    EXPECT_EQ(HITTEST_CONTENT, canvas->previousMouseDownHit);
    canvas->getPatchlineLayer()->setVisible(true);
    t_object *edited = text_box(300, 100);
    // Two clicks are needed: the first selects the box, the release of the second begins the edit.
    click(edited, centre_of(edited));
    click(edited, centre_of(edited));
    ASSERT_EQ(component(edited), canvas->getGestures().textEdit.getBox());
    juce::MouseEvent e = press_event(component(a), centre_of(a), LEFT, 1);
    canvas->mouseDown(e, component(a), HITTEST_OUTLET, 0, true, false);
    EXPECT_EQ(nullptr, canvas->getGestures().textEdit.getBox()); // ended before the cord starts
    EXPECT_TRUE(selected().empty());
    // With the cords visible the outlet stays an outlet, and the press selects nothing.
    EXPECT_EQ(HITTEST_OUTLET, canvas->mouseDownHit);
    canvas->mouseUp(e, component(a));
}

TEST_F(BoxMouse, EditMenuCommandsGoToTheTextOfTheBoxBeingEdited)
{
    t_object *edited = text_box(300, 100);
    click(edited, centre_of(edited));
    click(edited, centre_of(edited));
    ASSERT_EQ(component(edited), canvas->getGestures().textEdit.getBox());
    juce::TextEditor *editor = component(edited)->getTextfieldComponent()->getEditor();
    ASSERT_NE(editor, nullptr);
    // Counted before the commands: the box being edited is there to be cut too, so a command sent
    // to the canvas would lower the number.
    const long boxes = jpatcher_get_count(patcher);
    struct Case {
        const char *what;
        void (*command)(PatcherComponent *);
        const char *left;
    } cases[] = {
        {"cut", [](PatcherComponent *c) { c->menu_cut(); }, ""},
        {"clear", [](PatcherComponent *c) { c->menu_clear(); }, ""},
        {"copy", [](PatcherComponent *c) { c->menu_copy(false); }, "hello world"},
    };
    for (const Case &c : cases) {
        // Put back for each case, because cut and clear leave the field empty.
        editor->setText("hello world", false);
        editor->selectAll();
        c.command(canvas.get());
        EXPECT_EQ(editor->getText().toStdString(), c.left) << c.what;
        EXPECT_EQ(jpatcher_get_count(patcher), boxes) << c.what << ": the box itself stays";
        EXPECT_EQ(component(edited), canvas->getGestures().textEdit.getBox()) << c.what;
    }
}

TEST_F(BoxMouse, WhatTheObjectHearsOfAPress)
{
    t_object *plain = box("tpress", 100, 100, 60, 40), *touch = box("tpresstouch", 300, 100, 60, 40);
    set_mode(true, false);
    click(plain, {110, 115}, SHIFT);
    // Exactly two messages, so the press is not reported in a second form as well.
    ASSERT_EQ(2u, press_heard().size());
    const editorsupport::PressHeard &h = press_heard()[0];
    EXPECT_EQ("mousedown", h.selector);
    // Points are relative to the box: a press at 110, 115 on a box placed at 100, 100 is heard as
    // 10, 15.
    EXPECT_DOUBLE_EQ(10, h.x);
    EXPECT_DOUBLE_EQ(15, h.y);
    // Compared for equality, so a stray modifier bit would fail as well.
    EXPECT_EQ(MODIFIER_SHIFT | MODIFIER_LEFTBUTTON, h.modifiers);
    EXPECT_EQ("mouseup", press_heard()[1].selector);
    press_heard().clear();
    down(touch, {320, 110});
    EXPECT_TRUE(usergesture_isopen(gensym("boxmouse"))); // from the first press to the last release
    up(touch, {320, 110});
    EXPECT_FALSE(usergesture_isopen(gensym("boxmouse")));
    // The box that takes several pointers hears the mouse only as mt_ messages, without the plain
    // pair.
    ASSERT_EQ(2u, press_heard().size());
    EXPECT_EQ("mt_mousedown", press_heard()[0].selector);
    EXPECT_EQ(1, press_heard()[0].type); // the mouse
    EXPECT_EQ(0, press_heard()[0].index);
    EXPECT_DOUBLE_EQ(20, press_heard()[0].x);
    EXPECT_DOUBLE_EQ(10, press_heard()[0].y);
    EXPECT_FLOAT_EQ(1.0f, float(press_heard()[0].pressure));
    EXPECT_EQ("mt_mouseup", press_heard()[1].selector);
}

TEST_F(BoxMouse, ContextClicksInALockedView)
{
    // The right button and Control both ask for the box's context menu. Control with Option asks
    // for help instead, but only when the preference allows help in locked patchers; otherwise it
    // counts as a context click.
    struct Row {
        int flags;
        bool help;
        bool sent;
    };
    const Row rows[] = {{RIGHT, false, true},
                        {CONTROL, false, true},
                        {CONTROL | OPTION, true, false},
                        {CONTROL | OPTION, false, true},
                        {0, false, false}};
    t_object *b = box("tpress", 100, 100);
    set_mode(true, false);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.flags);
        preferences_setlong("helpinlockedpatchers", row.help);
        press_heard().clear();
        click(b, centre_of(b), row.flags);
        EXPECT_EQ(row.sent ? 1 : 0, heard_of(b, "boxcontextmenu"));
        // The object hears the press in every row, whether or not the menu message is sent.
        EXPECT_EQ(1, heard_of(b, "mousedown"));
        // Left set, it would carry over from one row's context click to the next.
        canvas->contextClickToggle = false;
    }
    preferences_setlong("helpinlockedpatchers", 0);
}

TEST_F(BoxMouse, TheWheelGoesToTheObjectLockedOrWhenItWantsInteraction)
{
    t_object *plain = box("tpress", 100, 100), *use = box("tpressuse", 300, 100);
    juce::MouseWheelDetails wheel{0.0f, 0.5f, false, false, false};
    auto roll = [&](t_object *b) {
        component(b)->mouseWheelMove(press_event(component(b), centre_of(b), 0, 1), wheel);
    };
    roll(plain);
    roll(use);
    EXPECT_EQ(0, heard_of(plain, "mousewheel"));
    // In an unlocked view the object that wants interaction hears the wheel under another selector
    // than in a locked one.
    EXPECT_EQ(1, heard_of(use, "mousewheeldirect"));
    set_mode(true, false);
    roll(plain);
    EXPECT_EQ(1, heard_of(plain, "mousewheel"));
}

TEST_F(BoxMouse, KeysTheirReleasesAndTheKeyFilter)
{
    t_object *b = box("tpress", 100, 100);
    set_mode(true, false);
    BoxComponent *c = component(b);
    EXPECT_FALSE(c->keyPressed(juce::KeyPress('a', 0, 'a'))); // not consumed: on to the canvas
    EXPECT_FALSE(c->keyPressed(juce::KeyPress('b', 0, 'b')));
    // No release is delivered after the focus has gone, so the box itself ends the keys still
    // held, the last one pressed first: a, b down, then b, a up.
    c->focusLost(juce::Component::focusChangedDirectly);
    std::vector<std::pair<std::string, double>> got;
    for (const auto &h : press_heard())
        got.push_back({h.selector, h.x});
    EXPECT_EQ((std::vector<std::pair<std::string, double>>{{"key", 'a'}, {"key", 'b'}, {"keyup", 'b'}, {"keyup", 'a'}}),
              got);
    // The test object now answers that it used the key, and that answer becomes the return value
    // of keyPressed().
    editorsupport::press_key_answer() = 1;
    EXPECT_TRUE(c->keyPressed(juce::KeyPress('c', 0, 'c')));
    juce::KeyPress key('q', juce::ModifierKeys::shiftModifier, 'Q');
    // The key is passed by reference and the object may rewrite it: Q comes back as x, in the text
    // character and in the key code.
    EXPECT_TRUE(c->keyPressedFilter(key));
    EXPECT_EQ('x', key.getTextCharacter());
    EXPECT_EQ('x', key.getKeyCode());
    set_mode(false, false);
    press_heard().clear();
    EXPECT_FALSE(c->keyPressed(juce::KeyPress('d', 0, 'd'))); // an unlocked view keeps its keys
    EXPECT_TRUE(press_heard().empty());
}

TEST_F(BoxMouse, AnObjectFreeingItsBoxLeavesNoGestureBehind)
{
    struct Row {
        const char *selector;
        bool locked;
    };
    const Row rows[] = {{"mousedown", true}, {"mousedown", false}, {"mouseup", true}, {"mouseup", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.selector) + (row.locked ? " locked" : " unlocked"));
        set_mode(row.locked, false);
        t_object *b = box("tpress", 100, 100);
        long boxes = jpatcher_get_count(patcher);
        // Frees the box from inside its own message, while the canvas is still in the middle of
        // handling the press or the release.
        editorsupport::press_hook() = [&](t_object *heard, const std::string &s) {
            if (heard == b && s == row.selector)
                object_free(heard);
        };
        t_pt at = centre_of(b);
        // An unlocked view passes the press on to this object only with Command held.
        down(b, at, row.locked ? 0 : COMMAND);
        // Sent even when the press has already freed the box, as the user's button comes up
        // regardless.
        up(b, at, row.locked ? 0 : COMMAND);
        // The hook refers to variables of this row, so it must be gone before they are.
        editorsupport::press_hook() = nullptr;
        EXPECT_EQ(nullptr, component(b));
        EXPECT_FALSE(canvas->insideMouseDown);
        EXPECT_EQ(0, view->unlockedinteraction);
        EXPECT_FALSE(transaction_open());
        EXPECT_FALSE(usergesture_isopen(gensym("boxmouse")));
        // One box less, no more: the release did not delete or restore anything.
        EXPECT_EQ(boxes - 1, jpatcher_get_count(patcher));
    }
    // A script frees a pressed box whose release would begin its edit.
    set_mode(false, false);
    t_object *b = text_box(100, 100);
    long boxes = jpatcher_get_count(patcher);
    t_pt at = centre_of(b);
    click(b, at);
    down(b, at);
    // The first click selected the box, so this press has armed an edit that waits for the
    // release.
    ASSERT_TRUE(canvas->getGestures().textEdit.editsAtRelease());
    object_free(b);
    // The box is gone, so the release is sent without one; it must drop the waiting edit instead
    // of starting it on a freed box.
    up(at);
    EXPECT_FALSE(canvas->insideMouseDown);
    EXPECT_FALSE(canvas->getGestures().textEdit.editsAtRelease());
    EXPECT_EQ(nullptr, canvas->getGestures().textEdit.getBox());
    EXPECT_FALSE(transaction_open());
    EXPECT_EQ(boxes - 1, jpatcher_get_count(patcher));
}

} // namespace
