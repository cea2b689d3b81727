// Hints as tooltips on the canvas and its boxes (who gives the tip under
// the mouse, where it goes, how long it waits), a box's annotation in the
// clue window, the box component's text operations during an edit, and
// the canvas's reactions: a selection change, tinges, reveal and the
// view's offset.  No display: the mouse stays where it is and the boxes
// are placed around it.
#include <gtest/gtest.h>

#include "mouse_fixtures.h"
#include "tinge_component.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/jbox.h"

namespace {

using namespace canvastest;
using vyl::editor::TingeComponent;

void *hint_delay_300(t_object *, int32_t *delay)
{
    *delay = 300;
    return nullptr;
}

class CanvasHintsTest : public MouseTest {
protected:
    // The canvas point under the (unmoving) mouse.
    t_pt mouse_point()
    {
        juce::Point<float> s = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
        t_pt p = {0, 0};
        canvas->screenToCanvas(juce::roundToInt(s.x), juce::roundToInt(s.y), p.x, p.y);
        return p;
    }
    t_object *hinted(const char *vylclass, double x, double y, const char *hint, double w = 40, double h = 20)
    {
        t_object *b = box(vylclass, x, y, w, h);
        if (hint)
            object_attr_setsym(b, gensym("hint"), gensym(hint));
        return b;
    }
    std::string canvas_tip()
    {
        return canvas->getTooltip().toStdString();
    }
};

TEST_F(CanvasHintsTest, TheTipUnderTheMouseIsTheTopHintedBox)
{
    t_pt m = mouse_point();
    set_mode(true, false);
    // Alone, a hinted box under the mouse gives its hint.
    t_object *lone = hinted("tui", m.x - 10, m.y - 10, "lone");
    EXPECT_EQ(canvas_tip(), "lone");
    // Unlocked without auto-lock: no hints.
    set_mode(false, false);
    EXPECT_EQ(canvas_tip(), "");
    EXPECT_EQ(component(lone)->getTooltip(), "");
    set_mode(true, false);
    object_free(lone);

    // A hintless box over a background box with a hint lets it through.
    t_object *back = hinted("tui", m.x - 20, m.y - 15, "behind", 60, 40);
    object_attr_setchar(back, gensym("background"), 1);
    t_object *plain = hinted("tui", m.x - 10, m.y - 10, nullptr);
    EXPECT_EQ(canvas_tip(), "behind");
    EXPECT_EQ(component(plain)->getTooltip(), "behind");
    // Of two overlapping hinted boxes the one on top.
    t_object *one = hinted("tui", m.x - 12, m.y - 12, "one");
    t_object *two = hinted("tui", m.x - 8, m.y - 8, "two");
    component(two)->toFront(false);
    EXPECT_EQ(canvas_tip(), "two");
    component(one)->toFront(false);
    EXPECT_EQ(canvas_tip(), "one");
}

TEST_F(CanvasHintsTest, TheRightAndBottomEdgePixelsAreOutside)
{
    t_pt m = mouse_point();
    set_mode(true, false);
    const double margin = BoxComponent::getMargin(), w = 40, h = 20;
    struct Row {
        double x, y;
        bool inside;
    };
    const Row rows[] = {
        {m.x - w - margin, m.y - 10, false},    // the component's right edge is at the mouse
        {m.x - w - margin + 1, m.y - 10, true}, // one pixel further
        {m.x - 10, m.y - h - margin, false},    // the bottom edge
        {m.x - 10, m.y - h - margin + 1, true},
    };
    for (const Row &row : rows) {
        t_object *b = hinted("tui", row.x, row.y, "edge", w, h);
        EXPECT_EQ(canvas_tip(), row.inside ? "edge" : "") << row.x << " " << row.y;
        object_free(b);
    }
}

TEST_F(CanvasHintsTest, ABoxTipIsCentredUnderItAndKeptInTheAreaAndWaitsAsAsked)
{
    set_mode(true, false);
    t_object *b = hinted("tnoborder", 100, 100, "tip", 60, 20);
    BoxComponent *c = component(b);
    juce::Rectangle<int> screen = c->getScreenBounds();
    juce::Rectangle<int> tip(0, 0, 30, 16);
    juce::Rectangle<int> area(screen.getX() - 100, screen.getY() - 100, 400, screen.getHeight() + 110);
    EXPECT_TRUE(c->updateTooltipBounds("tip", {}, area, tip));
    EXPECT_EQ(tip.getCentreX(), screen.getCentreX());
    EXPECT_EQ(tip.getBottom(), area.getBottom()); // moved up into the area
    EXPECT_EQ(tip.getWidth(), 30);

    juce::Rectangle<int> roomy(0, 0, 30, 16);
    juce::Rectangle<int> everywhere(-10000, -10000, 20000, 20000);
    c->updateTooltipBounds("tip", {}, everywhere, roomy);
    EXPECT_EQ(roomy.getY(), screen.getBottom() + 8); // half its height below the box

    EXPECT_EQ(c->getDelayBeforeTipAppears(), 0);
    class_addmethod(object_class(b), reinterpret_cast<method>(hint_delay_300), "gethintdelay", ATOMTYPE_CANT, 0);
    EXPECT_EQ(c->getDelayBeforeTipAppears(), 300);
}

TEST_F(CanvasHintsTest, AnnotationHeadlineNamesTheBox)
{
    t_object *b = box("tui", 50, 50);
    object_attr_setsym(b, gensym("annotation"), gensym("does things"));
    long usertext = 0;
    const char *headline = nullptr, *text = nullptr;
    component(b)->showAnnotation();
    jclue_getshown(&usertext, &headline, &text);
    EXPECT_STREQ(text, "does things");
    EXPECT_EQ(usertext, 1);
    const std::string byDescription = headline;

    object_attr_setsym(b, gensym("varname"), gensym("knob"));
    component(b)->showAnnotation();
    jclue_getshown(&usertext, &headline, &text);
    EXPECT_EQ(std::string(headline), std::string(object_classname(b)->s_name) + " (knob)");
    EXPECT_NE(byDescription, headline);

    component(b)->clearAnnotation();
    jclue_getshown(&usertext, &headline, &text);
    EXPECT_STREQ(headline, "");
    EXPECT_FALSE(component(b)->annotationShown);
}

TEST_F(CanvasHintsTest, EditingBeginsWhereAllowedAndTheEditTextCanBeSet)
{
    t_object *b = box("ttext", 50, 50, 100, 20);
    BoxComponent *c = component(b);
    t_object *field = jbox_get_textfield(b);
    canvas->getSelectedBoxSet().addToSelection(c);
    EXPECT_FALSE(c->canEdit()); // selected, unlocked
    object_attr_setchar(field, gensym("editwhenunlocked"), 1);
    EXPECT_TRUE(c->canEdit());
    ASSERT_TRUE(c->beginEdit());
    EXPECT_FALSE(c->getWantsKeyboardFocus()); // the editor has it

    c->insertText("hello world");
    auto *editor = c->getTextfieldComponent()->getEditor();
    EXPECT_EQ(editor->getText(), "hello world");
    EXPECT_EQ(editor->getCaretPosition(), 11);
    c->setTextHighlightedRegion(0, -1);
    EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, 11));
    c->setTextHighlightedRegion(6, 2);
    EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(6, 8));
    EXPECT_TRUE(c->canCutOrCopyTextEditing());
    c->setTextCaretPosition(3);
    EXPECT_EQ(editor->getCaretPosition(), 3);
    c->endEdit();
    EXPECT_FALSE(c->isEditing());
}

TEST_F(CanvasHintsTest, AnEditWhoseEndFreesTheBoxTouchesNothingFreedAfterIt)
{
    set_mode(true, false);
    t_object *b = box("ttext", 50, 50, 100, 20);
    editorsupport::enter_hook() = [](t_object *freed) { object_free(freed); };
    ASSERT_TRUE(component(b)->beginEdit());
    component(b)->insertText("changed");
    component(b)->endEdit();
    editorsupport::enter_hook() = nullptr;
    EXPECT_EQ(canvas->boxComponentFromBox(b), nullptr);
    EXPECT_EQ(canvas->getGestures().textEdit.getHost(), nullptr);
}

// ---- The canvas's reactions ----

TEST_F(CanvasHintsTest, ASelectionChangeForgetsTheDuplicateOffset)
{
    t_object *b = box("tui", 50, 50);
    canvas->lastDuplicateRect = {10, 10, 20, 20};
    canvas->getSelectedBoxSet().addToSelection(component(b));
    EXPECT_EQ(canvas->lastDuplicateRect.width, 0);
    canvas->lastDuplicateRect = {10, 10, 20, 20};
    canvas->getSelectedBoxSet().deselectAll();
    EXPECT_EQ(canvas->lastDuplicateRect.width, 0);
}

TEST_F(CanvasHintsTest, TingesLastAsLongAsTheirKind)
{
    const t_rect r = {20, 20, 50, 30};
    TingeComponent *kept = canvas->tinge(r, true, false, false, true);
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->isTimerRunning());
    EXPECT_EQ(kept->getParentComponent(), canvas->getToolsLayer());
    EXPECT_NEAR(kept->getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ(canvas->tinge(r, true, false, false, false), nullptr); // transient: not handed out

    // A transient highlight waits 2.5 s, an object tinge 1 s; both go.
    auto transient = [&]() {
        std::vector<TingeComponent *> out;
        for (int k = 0; k < canvas->getToolsLayer()->getNumChildComponents(); ++k)
            if (auto *t = dynamic_cast<TingeComponent *>(canvas->getToolsLayer()->getChildComponent(k)))
                if (!t->isPersistent())
                    out.push_back(t);
        return out;
    };
    ASSERT_EQ(transient().size(), 1u);
    EXPECT_EQ(transient()[0]->getTimerInterval(), TingeComponent::hiliteTime);
    canvas->getToolsLayer()->removeChildComponent(transient()[0]);
    canvas->tinge(r, false, false, false, false);
    ASSERT_EQ(transient().size(), 1u);
    EXPECT_EQ(transient()[0]->getTimerInterval(), TingeComponent::objectTime);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(TingeComponent::objectTime + 600);
    EXPECT_TRUE(transient().empty());
    EXPECT_EQ(kept->getParentComponent(), canvas->getToolsLayer()); // the persistent one stays

    canvas->fadeTingeAndDelete(kept, -1);
    EXPECT_EQ(canvas->getToolsLayer()->getNumChildComponents(), 0);
}

TEST_F(CanvasHintsTest, RevealNeedsBothScrollBarsAndTheOffsetSetsTheSpan)
{
    box("tui", 1500, 1500);
    canvas->doUpdateBounds();
    const t_rect far = {1500, 1500, 40, 20};
    auto *viewport = canvas->getViewport();
    viewport->setScrollBarsShown(true, false);
    canvas->reveal(far, true, false);
    EXPECT_EQ(viewport->getViewPosition(), juce::Point<int>(0, 0));
    viewport->setScrollBarsShown(true, true);
    canvas->reveal(far, false, false);
    EXPECT_EQ(viewport->getViewPosition(), juce::Point<int>(0, 0));
    canvas->reveal(far, true, false);
    EXPECT_NE(viewport->getViewPosition(), juce::Point<int>(0, 0));

    view->zoomfactor = 2.0;
    canvas->ZoomTo(2.0, false, {0, 0});
    canvas->updateOffset(10, 20);
    EXPECT_DOUBLE_EQ(view->minimumviewspan[0], -10);
    EXPECT_DOUBLE_EQ(view->minimumviewspan[1], -20);
    EXPECT_DOUBLE_EQ(view->minimumviewspan[2], canvas->getWidth() / 2.0);
    EXPECT_DOUBLE_EQ(view->minimumviewspan[3], canvas->getHeight() / 2.0);
}

} // namespace
