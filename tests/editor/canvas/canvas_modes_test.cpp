// The canvas's three appearances: unlocked shows every box with cords
// over them all; locked hides hidden boxes and cords, draws cords over
// background boxes only and lets ignore-click boxes pass clicks; the
// presentation shows its boxes and no cords.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"

namespace {

using namespace canvastest;

// Four boxes that differ in one flag apiece, and a cord between two of them, are built once and
// then looked at through set_mode(locked, presentation). The tests read the result from the
// components, so they check what the canvas did with the flags, not the flags themselves. The base
// SetUp has to run first, because box() and connect() work on the canvas it makes.
class CanvasModes : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        hidden = box("tin", 20, 20);
        background = box("tout", 100, 20);
        shown = box("tui", 20, 120);
        passing = box("tui", 200, 120);
        jbox_set_hidden(hidden, 1);
        jbox_set_background(background, 1);
        object_attr_setchar(shown, gensym("presentation"), 1);
        jbox_set_ignoreclick(passing, 1);
        cord = connect(background, 0, shown, 0);
        // With its hidden flag set, the cord still shows in an unlocked view, which is how the
        // first test tells the mode apart from the flag.
        jpatchline_set_hidden(cord, 1);
    }
    bool visible(t_object *b)
    {
        return component(b)->isVisible();
    }
    bool cord_visible()
    {
        return canvas->patchlineComponentFromLine(cord)->isVisible();
    }
    // JUCE paints siblings in index order, so a higher index means nearer the front. A component
    // outside the container gives -1.
    int index_of(juce::Component *layer)
    {
        return canvas->getLayerContainer()->getIndexOfChildComponent(layer);
    }

    t_object *hidden = nullptr, *background = nullptr, *shown = nullptr, *passing = nullptr, *cord = nullptr;
};

TEST_F(CanvasModes, UnlockedShowsEverythingWithCordsOnTop)
{
    set_mode(false, false);
    for (t_object *b : {hidden, background, shown, passing})
        EXPECT_TRUE(visible(b));
    EXPECT_TRUE(cord_visible());
    EXPECT_GT(index_of(canvas->getPatchlineLayer()), index_of(canvas->getBoxLayer()));
    EXPECT_EQ(canvas->getBackgroundBoxLayer(), component(background)->getParentComponent());
}

TEST_F(CanvasModes, LockedHidesHiddenThingsAndDrawsCordsUnderBoxes)
{
    set_mode(true, false);
    EXPECT_FALSE(visible(hidden));
    EXPECT_TRUE(visible(background));
    EXPECT_TRUE(visible(passing));
    EXPECT_FALSE(cord_visible());
    int cords = index_of(canvas->getPatchlineLayer());
    EXPECT_LT(index_of(canvas->getBackgroundBoxLayer()), cords);
    EXPECT_LT(cords, index_of(canvas->getBoxLayer()));
    // A click on the ignore-click box reaches what lies under it.
    juce::Rectangle<int> r = component(passing)->getBounds();
    // The box's bounds are relative to its layer, while getComponentAt wants a point of the
    // content component, hence the conversion.
    juce::Point<int> centre = canvas->getContentComponent()->getLocalPoint(canvas->getBoxLayer(), r.getCentre());
    EXPECT_NE(component(passing), canvas->getContentComponent()->getComponentAt(centre));
    // The same point hits the box once the view is unlocked, which proves that the miss above came
    // from the mode and not from a wrong point.
    set_mode(false, false);
    EXPECT_EQ(component(passing), canvas->getContentComponent()->getComponentAt(centre));
}

TEST_F(CanvasModes, PresentationShowsItsBoxesAndNoCords)
{
    // The cord's own flag is cleared, so that the mode is the one thing left that can hide it; it
    // comes back on leaving the presentation.
    jpatchline_set_hidden(cord, 0);
    set_mode(false, true);
    EXPECT_TRUE(visible(shown));
    for (t_object *b : {hidden, background, passing})
        EXPECT_FALSE(visible(b));
    EXPECT_FALSE(cord_visible());
    set_mode(false, false);
    EXPECT_TRUE(cord_visible());
}

TEST_F(CanvasModes, TheViewHearsOfResizesAndSixListenersAreInstalled)
{
    // No mode is set in this test, so the call must have been recorded by the end of SetUp.
    EXPECT_NE(view->calls->end(), std::find(view->calls->begin(), view->calls->end(), "resizenotify"));
    EXPECT_EQ(6u, canvas->getListeners().size());
}

} // namespace
