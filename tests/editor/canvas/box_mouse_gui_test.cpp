// On a display, through the toolkit's own event dispatch: the patcher's box
// listeners hear the mouse on a box (but not its double clicks), a
// "mousedragdelta" box hears nothing of a drag without motion and finds
// the X pointer back where it pressed, and a focused box of a locked view
// edits its plain text field and gives the focus back to the canvas on an
// Escape its object does not use; a second pointer pressed on a box that
// takes one reaches nothing.
#include <gtest/gtest.h>

#include "mouse_fixtures.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/modifierkeys.h"
#include "vyl/textfield.h"

namespace {

using namespace canvastest;
using editorsupport::press_heard;

class BoxMouseGui : public MouseOnDesktopTest {
protected:
    void SetUp() override
    {
        MouseOnDesktopTest::SetUp();
        run_for(300);
    }
    juce::Point<float> in_peer(t_pt p)
    {
        int x = 0, y = 0;
        canvas->canvasToComponentPosition(canvas.get(), p.x, p.y, x, y);
        return {float(x), float(y)};
    }
    void send(juce::MouseInputSource::InputSourceType type, t_pt p, int flags, int touchIndex = 0)
    {
        time += 20;
        canvas->getPeer()->handleMouseEvent(type, in_peer(p), juce::ModifierKeys(flags), 1.0f, 0.0f, time, {},
                                            touchIndex);
    }
    juce::int64 time = juce::Time::currentTimeMillis();
};

const auto mouse = juce::MouseInputSource::InputSourceType::mouse;

TEST_F(BoxMouseGui, BoxListenersHearTheMouseOnABoxButNotItsDoubleClicks)
{
    t_object *b = box("tpress", 100, 100, 60, 40);
    t_object *listener = editorsupport::box_listener_new();
    jpatcher_addboxlistener(patcher, listener);
    view->locked = 1;
    canvas->updateVisibilityOfContent(false);
    for (int k = 0; k < 2; ++k) {
        send(mouse, {110, 120}, LEFT | SHIFT);
        send(mouse, {110, 120}, SHIFT);
    }
    long downs = 0, ups = 0;
    for (const editorsupport::PressHeard &h : press_heard()) {
        if (h.selector == "boxmousedown" && h.object == b) {
            ++downs;
            EXPECT_DOUBLE_EQ(10, h.x);
            EXPECT_DOUBLE_EQ(20, h.y);
            EXPECT_TRUE(h.modifiers & MODIFIER_LEFTBUTTON);
        }
        ups += h.selector == "boxmouseup";
        EXPECT_NE("boxmousedoubleclick", h.selector);
    }
    EXPECT_EQ(2, downs);
    EXPECT_EQ(2, ups);
    EXPECT_EQ(1, heard_of(b, "mousedoubleclick")); // the object hears it, the listeners do not
    jpatcher_removeboxlistener(patcher, listener);
    object_free(listener);
}

TEST_F(BoxMouseGui, ADragDeltaBoxGetsNothingWithoutMotionAndThePointerComesBack)
{
    t_object *b = box("tpressdelta", 100, 100, 80, 40);
    view->locked = 1;
    canvas->updateVisibilityOfContent(false);
    juce::Point<int> start = canvas->localPointToGlobal(in_peer({120, 120}).roundToInt());
    juce::Desktop::setMousePosition(start);
    run_for(100);
    send(mouse, {120, 120}, LEFT);
    send(mouse, {120, 120}, LEFT); // no motion
    EXPECT_EQ(0, heard_of(b, "mousedragdelta"));
    send(mouse, {160, 150}, LEFT);
    send(mouse, {160, 150}, 0);
    run_for(200);
    EXPECT_EQ(1, heard_of(b, "mouseup"));
    EXPECT_EQ(start, juce::Desktop::getMousePosition());
}

TEST_F(BoxMouseGui, FocusInALockedViewEditsAPlainTextFieldAndAnUnusedEscapeReturnsIt)
{
    struct Row {
        bool noactivate;
        bool edits;
    };
    for (Row row : {Row{false, true}, Row{true, false}}) {
        SCOPED_TRACE(row.noactivate);
        t_object *b = box("ttext", 100, 100, 80, 20);
        object_attr_setchar(b, gensym("canhilite"), 1);
        object_attr_setchar(jbox_get_textfield(b), gensym("noactivate"), row.noactivate);
        view->locked = 1;
        canvas->updateVisibilityOfContent(false);
        canvas->toFront(true);
        run_for(200);
        component(b)->notify_canhilite(true);
        component(b)->grabKeyboardFocus();
        run_for(100);
        ASSERT_TRUE(component(b)->hasKeyboardFocus(true));
        EXPECT_EQ(row.edits ? component(b) : nullptr, canvas->getGestures().textEdit.getBox());
        if (BoxComponent *edited = canvas->getGestures().textEdit.getBox())
            edited->endEdit();
        EXPECT_FALSE(component(b)->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
        EXPECT_TRUE(canvas->getContentComponent()->hasKeyboardFocus(false));
        object_free(b);
    }
}

TEST_F(BoxMouseGui, ASecondPointerOnABoxThatTakesOneReachesNothing)
{
    // The toolkit makes no touch sources on Linux: the second pointer is a
    // pen pressed while the mouse is down.
    t_object *b = box("tpress", 100, 100, 80, 40);
    view->locked = 1;
    canvas->updateVisibilityOfContent(false);
    auto press_both = [this] {
        const auto pen = juce::MouseInputSource::InputSourceType::pen;
        send(mouse, {110, 110}, LEFT);
        send(pen, {150, 130}, LEFT);
        send(pen, {150, 130}, 0);
        send(mouse, {110, 110}, 0);
        run_for(50);
    };
    press_both();
    EXPECT_EQ(1, heard_of(b, "mousedown"));
    EXPECT_EQ(1, heard_of(b, "mouseup"));
    for (const editorsupport::PressHeard &h : press_heard()) {
        if (h.object == b && (h.selector == "mousedown" || h.selector == "mouseup")) {
            EXPECT_DOUBLE_EQ(10, h.x) << h.selector << ": the mouse's";
        }
    }
    // A box that takes several hears both.
    object_free(b);
    t_object *many = box("tpresstouch", 100, 100, 80, 40);
    press_both();
    EXPECT_EQ(2, heard_of(many, "mt_mousedown"));
    EXPECT_EQ(2, heard_of(many, "mt_mouseup"));
}

} // namespace
