// What the view's box notifications do to a canvas beyond making and
// freeing components, and the canvas's disabled and frozen screens.
#include <gtest/gtest.h>

#include <algorithm>

#include "canvas_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/parameter.h"

namespace {

using namespace canvastest;

// The tests change something on a box, call the canvas's matching boxnotify function, and then
// look at the box's component. What a box was told or asked to paint is read from the log behind
// heard_by.
class BoxNotify : public CanvasTest {
protected:
    // Counts exact matches in everything the box has heard so far. The count is never reset here,
    // so the tests compare running totals.
    long heard_by_box(t_object *b, const std::string &what)
    {
        std::vector<std::string> all = editorsupport::heard_by(b);
        return std::count(all.begin(), all.end(), what);
    }
    // A box of the class that keeps an image of itself.
    BoxComponent *buffered(t_object *b)
    {
        // The attribute alone is not enough for the tests: the canvas is told as well, so the
        // component has its buffer by the time it is returned. Nothing has been painted into it
        // yet.
        object_attr_setlong(b, gensym("useimagebuffer"), 1);
        canvas->boxnotify_useimagebuffer(b);
        return component(b);
    }
    // The toolkit draws a component from its kept image when its parent
    // paints it.
    static void paint_in_parent(BoxComponent *c)
    {
        // The area is in the parent's coordinates. A snapshot of the component itself would draw
        // it directly and go round the kept image.
        c->getParentComponent()->createComponentSnapshot(c->getBoundsInParent(), true, 1.0f);
    }
};

TEST_F(BoxNotify, ANewBoxIsToldOfTheViewOnce)
{
    t_object *b = box("tui", 10, 10);
    // Exactly one, so a second telling while the box is being made fails as well.
    EXPECT_EQ(1, heard_by_box(b, "patcherview_vis"));
    EXPECT_TRUE(component(b)->isVisible());
}

TEST_F(BoxNotify, IgnoreClickActsOnlyInALockedView)
{
    t_object *b = box("tui", 10, 10);
    BoxComponent *c = component(b);
    jbox_setignoreclick(reinterpret_cast<t_jbox *>(b), 1);
    canvas->boxnotify_ignoreclick(b);
    // Both start as false, so a true read back must come from the component.
    bool self = false, children = false;
    c->getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    // The flag was already set while unlocked and had no effect, so the box could still be clicked
    // for editing. Locked, the same flag stops clicks on the box and on its children.
    set_mode(true, false);
    canvas->boxnotify_ignoreclick(b);
    c->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    jbox_setignoreclick(reinterpret_cast<t_jbox *>(b), 0);
    canvas->boxnotify_ignoreclick(b);
    c->getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self && children);
}

TEST_F(BoxNotify, OpacityBufferingAndFrameFollowTheBox)
{
    t_object *b = box("tin", 10, 10);
    BoxComponent *c = component(b);
    EXPECT_FALSE(c->isOpaque());
    object_attr_setlong(b, gensym("opaque"), 1);
    canvas->boxnotify_opaque(b);
    EXPECT_TRUE(c->isOpaque());
    object_attr_setlong(b, gensym("useimagebuffer"), 1);
    canvas->boxnotify_useimagebuffer(b);
    EXPECT_NE(nullptr, c->getCachedComponentImage());
    // This snapshot is of the component itself, so it paints whether or not an image is kept, and
    // the frame is drawn for the first time.
    c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
    EXPECT_EQ(1, c->frameLayerDraws);
    // A change of inlets or outlets makes the frame out of date, so the next paint has to draw it
    // again and the count goes from 1 to 2.
    canvas->boxnotify_inletoutlet(b);
    c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
    EXPECT_EQ(2, c->frameLayerDraws);
}

// The box takes focus if the view is unlocked or the flag is set, so only locked with the flag at
// 0 refuses it. Both JUCE settings, wanting focus and taking it on a click, must agree.
TEST_F(BoxNotify, ABoxTakesFocusUnlockedOrWhenItAsksToBeHighlighted)
{
    t_object *b = box("tin", 10, 10);
    BoxComponent *c = component(b);
    struct Case {
        bool locked;
        char canhilite;
        bool focus;
    };
    const Case cases[] = {{false, 0, true}, {true, 0, false}, {true, 1, true}, {false, 1, true}};
    for (const Case &k : cases) {
        // Written straight into the box without a notice, so it is the mode change on the next
        // line that has to pick it up.
        reinterpret_cast<t_jbox *>(b)->b_canhilite = k.canhilite;
        set_mode(k.locked, false); // a lock change tells every box
        EXPECT_EQ(k.focus, c->getWantsKeyboardFocus()) << k.locked << int(k.canhilite);
        EXPECT_EQ(k.focus, c->getMouseClickGrabsKeyboardFocus()) << k.locked << int(k.canhilite);
    }
    // In a locked view the flag's own notification changes it.
    set_mode(true, false);
    // The last case left the flag at 1, so the box wants focus in the locked view until this
    // change is announced.
    reinterpret_cast<t_jbox *>(b)->b_canhilite = 0;
    canvas->boxnotify_canhilite(b);
    EXPECT_FALSE(c->getWantsKeyboardFocus());
    // A box made in a locked view starts as the flag says.
    EXPECT_FALSE(component(box("tin", 100, 10))->getWantsKeyboardFocus());
}

// Painting is counted in multiples of what one pass logs. The first pass paints straight, the
// second paints into the image, the third only copies it, and the pass after hiding must paint
// again: 1, 2, 2, then 3 times.
TEST_F(BoxNotify, ACanvasThatStopsShowingDropsTheImagesKeptOfItsBoxes)
{
    t_object *b = box("tui", 10, 10);
    BoxComponent *c = buffered(b);
    auto paint_layer = [c] { paint_in_parent(c); };
    canvas->setVisible(true);
    paint_layer(); // straight into the parent's context
    // Measured rather than taken as 1, since one pass may ask the box to paint more than once.
    long painted = heard_by_box(b, "paint");
    EXPECT_GT(painted, 0);
    paint_layer(); // into the image, made now
    EXPECT_EQ(2 * painted, heard_by_box(b, "paint"));
    paint_layer();
    EXPECT_EQ(2 * painted, heard_by_box(b, "paint")); // drawn from the kept image
    canvas->setVisible(false);
    EXPECT_NE(nullptr, c->getCachedComponentImage()); // still buffered, but afresh
    paint_layer();
    EXPECT_EQ(3 * painted, heard_by_box(b, "paint"));
    // A box that keeps no image is left as it is.
    object_attr_setlong(b, gensym("useimagebuffer"), 0);
    // The box has given up its buffer, and freeing the kept images must not hand it a new one.
    canvas->boxnotify_useimagebuffer(b);
    canvas->freeCachedImages();
    EXPECT_EQ(nullptr, c->getCachedComponentImage());
}

/* A buffer that has painted once, straight, is dropped too: after the
   canvas hides, the box paints straight again and makes its image at the
   paint after.  One that has painted nothing stays as it is. */
TEST_F(BoxNotify, ACanvasThatStopsShowingDropsEveryBufferThatHasPainted)
{
    t_object *b = box("tui", 10, 10);
    BoxComponent *c = buffered(b);
    auto paint_layer = [c] { paint_in_parent(c); };
    // Kept to compare by address: a buffer that has painted nothing must be the very same object
    // after the canvas hides.
    juce::CachedComponentImage *unused = c->getCachedComponentImage();
    ASSERT_NE(nullptr, unused);
    canvas->setVisible(true);
    canvas->setVisible(false);
    EXPECT_EQ(unused, c->getCachedComponentImage());
    paint_layer(); // straight into the parent's context
    long painted = heard_by_box(b, "paint");
    ASSERT_GT(painted, 0);
    canvas->setVisible(true);
    canvas->setVisible(false);
    // If the buffer had survived the hiding, this pass would fill the image and the next two would
    // copy it, for a total of twice the count. Dropped, it paints here and once more into the
    // image, which makes three.
    paint_layer(); // straight again
    paint_layer(); // into the image, made now
    paint_layer(); // drawn from the image
    EXPECT_EQ(3 * painted, heard_by_box(b, "paint"));
}

/* The first paint goes straight to the parent and the later ones come
   from the image: a box looks the same either way. */
TEST_F(BoxNotify, ABoxPaintedStraightAndFromItsImageShowsTheSamePixels)
{
    t_object *b = box("tin", 10, 10, 50, 20);
    BoxComponent *c = component(b);
    object_attr_setlong(b, gensym("useimagebuffer"), 1);
    canvas->boxnotify_useimagebuffer(b);
    canvas->setVisible(true);
    juce::Component *parent = c->getParentComponent();
    auto paint_parent = [&] { return parent->createComponentSnapshot(c->getBoundsInParent(), true, 1.0f); };
    // The order matters, and the declarations run from left to right: the first paint goes
    // straight to the parent, the second makes the image and the third is drawn from it.
    juce::Image straight = paint_parent(), made = paint_parent(), kept = paint_parent();
    int worst = 0;
    for (const juce::Image *other : {&made, &kept})
        for (int y = 0; y < straight.getHeight(); ++y)
            for (int x = 0; x < straight.getWidth(); ++x) {
                juce::Colour p = straight.getPixelAt(x, y), q = other->getPixelAt(x, y);
                // Keeps the largest difference found in any channel of any pixel. The channel
                // values are widened to int before subtracting, so a difference can be negative
                // and needs abs.
                worst = std::max({worst, std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                                  std::abs(p.getBlue() - q.getBlue()), std::abs(p.getAlpha() - q.getAlpha())});
            }
    EXPECT_EQ(0, worst);
}

TEST_F(BoxNotify, AnInvisibleBoxInPresentationIsDeselected)
{
    t_object *b = box("tin", 10, 10);
    BoxComponent *c = component(b);
    canvas->getSelectedBoxSet().addToSelection(c);
    set_mode(false, true);
    // Hidden by hand first, so the notice meets a box that is already invisible but may still be
    // selected.
    c->setVisible(false);
    canvas->boxnotify_presentation(b);
    EXPECT_FALSE(c->isVisible()); // not in the presentation
    EXPECT_FALSE(c->isSelected());
}

TEST_F(BoxNotify, WhatTheBoxShowsInsideLiesWithinItsMargin)
{
    t_object *b = box("tin", 100, 100, 50, 20);
    BoxComponent *c = component(b);
    juce::Component inside;
    // Asks for clicks on itself but not on its children, a mixed setting that shows whether the
    // box restores what it found or simply switches everything on.
    inside.setInterceptsMouseClicks(true, false);
    c->setContainedComponent(&inside, false);
    // The component reaches 7 beyond the box on its sides, so the contents start at 7, 7 and have
    // the box's own size of 50 by 20.
    EXPECT_EQ(juce::Rectangle<int>(7, 7, 50, 20), inside.getBounds());
    bool self = true, children = true;
    inside.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self); // not while the canvas is unlocked
    set_mode(true, false);
    inside.getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    EXPECT_FALSE(children);
    // The contained component is a local, so the box has to let go of it before the test returns.
    c->removeChildComponent(&inside);
    c->setContainedComponent(nullptr, true);
    double progress = 0.5;
    c->startProgress(&progress);
    // Zooming with the progress bar already showing must scale the margin and the size together: 7
    // becomes 14, and 50 by 20 becomes 100 by 40.
    canvas->ZoomTo(2.0, false, {0, 0});
    ASSERT_NE(nullptr, c->getProgressBar());
    EXPECT_EQ(juce::Rectangle<int>(14, 14, 100, 40), c->getProgressBar()->getBounds());
    // The bar was started with the address of a local, so it is stopped before that goes out of
    // scope.
    c->stopProgress();
    EXPECT_EQ(nullptr, c->getProgressBar());
}

TEST_F(BoxNotify, ABoxIsSelectedInAViewOnlyWhenUnlocked)
{
    t_object *b = box("tin", 10, 10);
    // The question is put to a view, which reaches the selection through this pointer.
    view->patchercomponent = canvas.get();
    EXPECT_FALSE(vyl::editor::jbox_is_selected_in_view(b, &view->ob));
    canvas->getSelectedBoxSet().addToSelection(component(b));
    EXPECT_TRUE(vyl::editor::jbox_is_selected_in_view(b, &view->ob));
    // The box stays in the selected set; locking alone turns the answer to false.
    view->locked = 1;
    EXPECT_FALSE(vyl::editor::jbox_is_selected_in_view(b, &view->ob));
    view->patchercomponent = nullptr;
}

TEST_F(BoxNotify, LeavingTheWindowAbandonsPendingCordsAtOnce)
{
    t_object *a = box("tui", 50, 50), *b = box("tui", 50, 150);
    // Hands an existing cord to the gesture as a pending one. Activating the window must leave it
    // alone, and deactivating must end the gesture and remove the cord from the patcher.
    canvas->getGestures().cordMaking.adopt(connect(a, 0, b, 0));
    canvas->patcherviewnotify_activate(true);
    EXPECT_TRUE(canvas->getGestures().cordMaking.isActive());
    canvas->patcherviewnotify_activate(false);
    EXPECT_FALSE(canvas->getGestures().cordMaking.isActive());
    EXPECT_EQ(nullptr, jpatcher_getpatchline(patcher, a, 0, b, 0)); // gone, not fading out
}

TEST_F(BoxNotify, MappingStartsFromTheSelectedParameterBoxWithNothingSelected)
{
    t_object *plain = box("tin", 10, 10), *param = box("tui", 10, 100);
    t_object *cord = connect(plain, 0, param, 0);
    // Static because the lambda below has no captures and so cannot use an ordinary local of the
    // test.
    static t_object *s_param = nullptr;
    s_param = param;
    // These calls are shared by all canvases, so they are put back at the end. The test uses only
    // EXPECT, which does not return early and skip that.
    auto saved = PatcherComponent::s_outsideCalls;
    PatcherComponent::s_outsideCalls.objectIsParameter = [](t_object *, t_object *b) -> long { return b == s_param; };
    canvas->getSelectedBoxSet().addToSelection(component(plain));
    canvas->getSelectedBoxSet().addToSelection(component(param));
    canvas->getSelectedPatchlineSet().addToSelection(canvas->patchlineComponentFromLine(cord));
    // Full green with no red or blue, which JUCE calls lime; its own green is darker.
    const double green[3] = {0, 1, 0};
    canvas->patcherviewnotify_mappingenabled(true, gensym("midi"), green);
    auto *overlay = canvas->getViewport()->getMappingOverlay();
    // The plain box was selected first, but only the parameter box can take the focus.
    EXPECT_EQ(canvas->getLearningFocusBox(), component(param));
    EXPECT_EQ(canvas->getSelectedBoxSet().getNumSelected(), 0);
    EXPECT_EQ(canvas->getSelectedPatchlineSet().getNumSelected(), 0);
    EXPECT_EQ(overlay->getMode(), gensym("midi"));
    EXPECT_EQ(overlay->getColour(), juce::Colours::lime);
    EXPECT_TRUE(overlay->isVisible());
    canvas->patcherviewnotify_mappingenabled(false, gensym("midi"), nullptr);
    EXPECT_EQ(canvas->getLearningFocusBox(), nullptr);
    EXPECT_EQ(overlay->getMode(), gensym(""));
    EXPECT_EQ(overlay->getColour(), juce::Colours::lime) << "kept for the next time";
    EXPECT_FALSE(overlay->isVisible());
    PatcherComponent::s_outsideCalls = saved;
}

class DisableScreens : public CanvasTest {
protected:
    void TearDown() override
    {
        // The colour callback is static, so one left set would recolour the screens of later
        // tests.
        PatcherComponent::s_hostpalettecolor = nullptr;
        CanvasTest::TearDown();
    }
};

TEST_F(DisableScreens, TheyCoverTheCanvasAndTakeItsClicks)
{
    box("tui", 10, 10);
    canvas->setVisible(true);
    canvas->setDisabledScreenVisible(true);
    // The canvas changes size while the screen is showing, so the screen must follow; the click at
    // 799, 499 tests the last pixel of the new size.
    canvas->setSize(800, 500);
    auto *screen = canvas->getDisabledScreen();
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 800, 500), screen->getBounds());
    EXPECT_EQ(screen, canvas->getComponentAt(30, 30));
    EXPECT_EQ(screen, canvas->getComponentAt(799, 499));
    EXPECT_EQ(juce::Colour(245, 245, 245).withAlpha(0.7f), screen->getColour());
    juce::Image image = canvas->createComponentSnapshot({0, 0, 20, 20}, true, 1.0f);
    juce::Colour seen = image.getPixelAt(5, 5);
    // The screen is 70% opaque and lets some of what lies beneath show through, so the red is only
    // required to be close to 245.
    EXPECT_NEAR(245, seen.getRed(), 12);
    canvas->setDisabledScreenVisible(false);
    EXPECT_NE(screen, canvas->getComponentAt(30, 30));
}

TEST_F(DisableScreens, TheFrozenScreenKeepsARecolourMadeWhileHidden)
{
    auto *frozen = canvas->getFrozenScreen();
    EXPECT_FALSE(frozen->isVisible());
    PatcherComponent::s_hostpalettecolor = sorn_default_color_rgba;
    // The screen is still hidden here; the new colour must be stored and not lost when it is
    // shown.
    canvas->updateFrozenScreenColour();
    canvas->setFrozenScreenVisible(true);
    EXPECT_EQ(juce::Colour(79, 163, 252).withAlpha(100 / 255.0f), frozen->getColour());
    canvas->setSize(300, 200);
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 300, 200), frozen->getBounds());
}

} // namespace

namespace {

// Only an object that follows its box on the screen hears it move; the
// others' boxes are not watched at all.  (Whether a box shows changes only
// on a display.)
TEST_F(BoxNotify, OnlyAnObjectFollowingItsBoxHearsItMove)
{
    t_object *watching = box("tuiwatch", 10, 10);
    t_object *plain = box("tui", 100, 10);
    // Making the boxes has already sent them messages, so the log is emptied to leave only what
    // the moves cause.
    editorsupport::heard_messages().clear();
    for (t_object *b : {watching, plain}) {
        component(b)->setTopLeftPosition(component(b)->getX() + 5, component(b)->getY());
        component(b)->setVisible(false);
    }
    EXPECT_EQ(1, heard_by_box(watching, "boxscreenrectchanged"));
    EXPECT_TRUE(editorsupport::heard_by(plain).empty());
}

} // namespace
