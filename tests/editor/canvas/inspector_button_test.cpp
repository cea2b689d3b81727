// The inspector button beside a box: shown while the pointer is over the
// box's button area in an unlocked view (only for boxes that take it,
// without modifier keys, with fewer than two boxes selected, outside
// presentation), 18 screen pixels across at every zoom straddling the
// box's left edge, and gone when the pointer leaves the area, when the
// box is pressed, when the button itself is pressed, or with its box;
// Escape takes it away, and so does the pointer entering a box's text
// being edited.
#include <gtest/gtest.h>

#include "completing_box.h"
#include "inspector_button_component.h"
#include "mouse_fixtures.h"
#include "moving_boxes.h"
#include "post_circular_menu.h"
#include "textfield_component.h"

namespace canvastest {
namespace {

using vyl::editor::InspectorButtonComponent;
using vyl::editor::PostCircularMenu;

class InspectorButton : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        editorsupport::moving_boxes_init();
        target = box("tdragtarget", 100, 100, 80, 40);
    }
    void hover(t_object *b, t_pt at, int flags = 0)
    {
        component(b)->mouseMove(event(component(b), at, flags, 0, false));
    }
    InspectorButtonComponent *button() const
    {
        return canvas->getInspectorButton();
    }
    t_object *target = nullptr;
};

TEST_F(InspectorButton, TheButtonAreaIsAThinStripInsideTheBoxsLeftEdge)
{
    // The box's component reaches 7 units (its margin) beyond its
    // rectangle; the strip is the 6 units inside the rectangle's left
    // edge, less a tenth of the component's height above and below.
    struct Row {
        t_pt at;
        bool over;
    } rows[] = {
        {{100, 120}, true}, {{105, 120}, true},  {{106, 120}, false}, {{99, 120}, false},
        {{102, 106}, true}, {{102, 105}, false}, {{102, 134}, true},  {{102, 135}, false},
    };
    for (const Row &r : rows) {
        juce::MouseEvent e = event(component(target), r.at, 0, 0, false);
        EXPECT_EQ(r.over, PostCircularMenu::isPointOverButton(component(target), e)) << r.at.x << " " << r.at.y;
    }
}

TEST_F(InspectorButton, IsShownOnlyWhereAndWhenItIsWanted)
{
    t_object *plain = box("tpress", 300, 100, 80, 40), *other = box("tdragtarget", 300, 250, 80, 40);
    struct Row {
        const char *what;
        t_object *b;
        t_pt at;
        int flags;
        bool presentation;
        int selected; // how many boxes are selected
        bool shown;
    } rows[] = {
        {"over the area", target, {102, 120}, 0, false, 0, true},
        {"with one box selected", target, {102, 120}, 0, false, 1, true},
        {"inside the box, off the area", target, {140, 120}, 0, false, 0, false},
        {"with Shift", target, {102, 120}, SHIFT, false, 0, false},
        {"with Option", target, {102, 120}, OPTION, false, 0, false},
        {"with Command", target, {102, 120}, COMMAND, false, 0, false},
        {"with two boxes selected", target, {102, 120}, 0, false, 2, false},
        {"a box that takes no drags", plain, {302, 120}, 0, false, 0, false},
    };
    for (const Row &r : rows) {
        canvas->getSelectedBoxSet().deselectAll();
        if (r.selected >= 1)
            canvas->getSelectedBoxSet().addToSelection(component(target));
        if (r.selected >= 2)
            canvas->getSelectedBoxSet().addToSelection(component(other));
        hover(r.b, r.at, r.flags);
        ASSERT_EQ(r.shown, button() != nullptr) << r.what;
        EXPECT_EQ(r.shown, component(target)->hasInspectorButton) << r.what;
        if (button()) {
            EXPECT_EQ(component(r.b), button()->getBoxComponent());
            EXPECT_EQ(canvas->getToolsLayer(), button()->getParentComponent());
        }
        hover(r.b, {r.at.x + 40, r.at.y}); // off the area: it goes
        EXPECT_EQ(nullptr, button()) << r.what;
        EXPECT_FALSE(component(target)->hasInspectorButton) << r.what;
    }
    canvas->getSelectedBoxSet().deselectAll();
    set_mode(false, true);
    jbox_setpresentation(reinterpret_cast<t_jbox *>(target), 1);
    hover(target, {102, 120});
    EXPECT_EQ(nullptr, button()) << "in presentation";
}

TEST_F(InspectorButton, KeepsEighteenScreenPixelsAcrossTheBoxsLeftEdgeAtEveryZoom)
{
    for (double zoom : {1.0, 2.0}) {
        canvas->ZoomTo(zoom, false, {0, 0});
        hover(target, {102, 120});
        ASSERT_NE(nullptr, button()) << zoom;
        double x = 0, y = 0, w = 0, h = 0;
        button()->getBoundsCanvasRelative(x, y, w, h);
        EXPECT_DOUBLE_EQ(18 / zoom, w);
        EXPECT_DOUBLE_EQ(18 / zoom, h);
        EXPECT_DOUBLE_EQ(100 - 0.8 * w, x); // mostly left of the edge
        EXPECT_DOUBLE_EQ(120 - 0.5 * h, y); // on the box's vertical centre
        EXPECT_NEAR(18, button()->getWidth(), 1) << zoom;
        canvas->freeInspectorButtonIfSafe();
    }
}

TEST_F(InspectorButton, GoesWhenTheBoxOrTheButtonIsPressedOrTheBoxIsFreed)
{
    hover(target, {102, 120});
    ASSERT_NE(nullptr, button());
    down(target, {140, 120});
    up(target, {140, 120});
    EXPECT_EQ(nullptr, button()) << "a press on the box";

    hover(target, {102, 120});
    ASSERT_NE(nullptr, button());
    juce::Point<float> p{9, 9};
    juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys(LEFT), 1.0f, 0, 0,
                           0, 0, button(), button(), juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1,
                           false);
    button()->mouseDown(press);
    EXPECT_EQ(nullptr, button()) << "a press on the button opens the menu in its place";
    EXPECT_FALSE(component(target)->hasInspectorButton);

    hover(target, {102, 120});
    ASSERT_NE(nullptr, button());
    object_free(target);
    EXPECT_EQ(nullptr, button()) << "its box freed";
}

TEST_F(InspectorButton, EscapeTakesTheButtonAwayAndOnlyThenIsUsed)
{
    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    hover(target, {102, 120});
    ASSERT_NE(nullptr, button());
    EXPECT_TRUE(canvas->keyPressedFromContentComponent(escape));
    EXPECT_EQ(nullptr, button());
    EXPECT_FALSE(component(target)->hasInspectorButton);
    EXPECT_FALSE(canvas->keyPressedFromContentComponent(escape)) << "with no button the Escape is not used";
}

TEST_F(InspectorButton, GoesWhenThePointerEntersTextBeingEdited)
{
    editorsupport::completing_box_init();
    t_object *field = box("tcomplete", 300, 100, 120, 20);
    // The test box's text is edited in a locked view; the button shows
    // only in an unlocked one.
    set_mode(true, false);
    ASSERT_TRUE(component(field)->beginEdit());
    set_mode(false, false);
    ASSERT_TRUE(component(field)->isEditing());
    vyl::editor::TextfieldTextEditor *editor = component(field)->getTextfieldComponent()->getEditor();
    ASSERT_NE(nullptr, editor);
    hover(target, {102, 120});
    ASSERT_NE(nullptr, button());
    editor->mouseEnter(event(editor, {310, 110}, 0, 0, false));
    EXPECT_EQ(nullptr, button());
    EXPECT_FALSE(component(target)->hasInspectorButton);
}

} // namespace
} // namespace canvastest
