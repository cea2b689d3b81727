// The mouse on a canvas shown inside a box of an outer canvas: the pointer
// coming onto it and leaving it is the mouse entering and leaving that box
// for the outer patcher's box listeners (its moves between the inner
// content and the inner boxes are neither), with the box's annotation
// shown on entering while the outer view is locked and cleared on
// leaving.  The mouse-near state shows the annotation of a box whose
// content the mouse enters.
#include <gtest/gtest.h>

#include "mouse_fixtures.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace canvastest {
namespace {

class NestedCanvasMouse : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        holder = box("tui", 100, 100, 200, 150);
        object_attr_setsym(holder, gensym("annotation"), gensym("holds a patcher"));
        listener = editorsupport::box_listener_new();
        jpatcher_addboxlistener(patcher, listener);
        innerPatcher = new_patcher();
        innerView = editorsupport::recording_view_new(innerPatcher);
        inner = std::make_unique<PatcherComponent>(innerPatcher, &innerView->ob);
        inner->setBounds(7, 7, 200, 150);
        inner->initBoundsAndVisibility();
        component(holder)->addAndMakeVisible(inner.get());
    }
    void TearDown() override
    {
        inner.reset();
        object_free(innerView);
        object_free(innerPatcher);
        jpatcher_removeboxlistener(patcher, listener);
        object_free(listener);
        MouseTest::TearDown();
    }
    // An event on the inner canvas's content at its own pixel point.
    juce::MouseEvent on_inner(juce::Point<float> p)
    {
        juce::Component *c = inner->getContentComponent();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys(), 1.0f, 0, 0,
                                0, 0, c, c, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 0, false);
    }
    long told(const char *selector) const
    {
        return heard_of(holder, selector);
    }
    std::string clue()
    {
        long usertext = 0;
        const char *headline = nullptr, *text = nullptr;
        jclue_getshown(&usertext, &headline, &text);
        return text ? text : "";
    }
    t_object *holder = nullptr, *listener = nullptr, *innerPatcher = nullptr;
    editorsupport::RecordingView *innerView = nullptr;
    std::unique_ptr<PatcherComponent> inner;
};

TEST_F(NestedCanvasMouse, ComingOntoTheInnerCanvasAndLeavingItIsTheMouseOnItsBox)
{
    set_mode(true, false);
    jclue_clear();
    inner->mouseEnter(on_inner({20, 20}));
    EXPECT_EQ(1, told("boxmouseenter"));
    EXPECT_EQ("holds a patcher", clue()); // the outer view is locked
    // Onto an inner box and back: the pointer never left the canvas.
    inner->mouseExit(on_inner({30, 30}));
    inner->mouseEnter(on_inner({40, 40}));
    EXPECT_EQ(1, told("boxmouseenter"));
    EXPECT_EQ(0, told("boxmouseleave"));
    inner->mouseExit(on_inner({-5, 20}));
    EXPECT_EQ(1, told("boxmouseleave"));
    EXPECT_EQ("", clue());
    EXPECT_FALSE(component(holder)->annotationShown);

    set_mode(false, false); // unlocked: told, but no annotation
    inner->mouseEnter(on_inner({20, 20}));
    EXPECT_EQ(2, told("boxmouseenter"));
    EXPECT_EQ("", clue());
    inner->mouseExit(on_inner({-5, 20}));
    EXPECT_EQ(2, told("boxmouseleave"));
}

TEST_F(NestedCanvasMouse, NothingDuringAPressAndNothingOnACanvasThatNoBoxHolds)
{
    inner->insideMouseDown = true;
    inner->mouseEnter(on_inner({20, 20}));
    inner->mouseExit(on_inner({-5, 20}));
    inner->insideMouseDown = false;
    EXPECT_EQ(0, told("boxmouseenter") + told("boxmouseleave"));

    component(holder)->removeChildComponent(inner.get());
    inner->updateMouseNearParameters(HITTEST_FRAME, inner.get(), 0);
    inner->mouseEnter(on_inner({20, 20}));
    inner->mouseExit(on_inner({-5, 20}));
    EXPECT_EQ(0, told("boxmouseenter") + told("boxmouseleave"));
    EXPECT_EQ(HITTEST_NONE, inner->mouseNearHit); // leaving clears the near state all the same
}

TEST_F(NestedCanvasMouse, EnteringABoxsContentShowsItsAnnotation)
{
    t_object *b = box("tui", 400, 300);
    object_attr_setsym(b, gensym("annotation"), gensym("plays"));
    jclue_clear();
    canvas->updateMouseNearParameters(HITTEST_INLET, component(b), 0);
    EXPECT_EQ("Drag to connect from this inlet", clue()); // an inlet shows how to connect, not the annotation
    canvas->updateMouseNearParameters(HITTEST_CONTENT, component(b), 0);
    EXPECT_EQ("plays", clue());
}

} // namespace
} // namespace canvastest
