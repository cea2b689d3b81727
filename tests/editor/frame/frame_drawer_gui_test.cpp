// The sidebar drawer on a desktop: the window grows right for it where the
// screen has room, else the canvas shrinks inside the window; the divider
// resizes, closes and colours it.
#include <gtest/gtest.h>

#include "frame_fixtures.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/patcherview.h"

namespace {

using namespace frametest;

class FrameDrawer : public FrameTest {
protected:
    // This hides the base class's function of the same name, which googletest would then not call,
    // so it is called explicitly and first.
    static void SetUpTestSuite()
    {
        FrameTest::SetUpTestSuite();
        drawercontroller_initclass();
        jcolor_initclass(); // as start-up does before reading the named colours
    }
    // The controller is created with the view as its argument and then stored on the view, so the
    // frame can find the drawer's width of 300 through it.
    void SetUp() override
    {
        FrameTest::SetUp();
        t_atom self;
        atom_setobj(&self, &view->ob);
        controller = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("drawercontroller"), 1, &self));
        object_attr_setlong(controller, gensym("drawerwidth"), 300);
        view->drawercontroller = controller;
    }
    // The frame goes before the controller, because dragging its divider writes the width into
    // that object. The base class then clears up what is left.
    void TearDown() override
    {
        frame->removeFromDesktop();
        frame.reset();
        object_free(controller);
        FrameTest::TearDown();
    }
    static juce::Rectangle<int> monitor()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }
    // The frame at 600 by 400 with that much room right of it.
    void place_with_room(int room)
    {
        // Ten pixels beyond the stated room stay free at the monitor's right. With a room of 290
        // the gap is 300, of which the 3-pixel divider and a drawer of 290 use 293.
        put_on_desktop({monitor().getRight() - 610 - room, 100, 600, 400});
    }
    // One complete press, drag and release. The offset counts from the press, and a positive one
    // moves the divider right, making the drawer narrower.
    void drag_divider(int dx)
    {
        auto *divider = frame->getDivider();
        divider->mouseDown(press(divider));
        divider->mouseDrag(press(divider, dx));
        divider->mouseUp(press(divider, dx));
    }

    t_object *controller = nullptr;
    // A member and not a local, so it is still alive when TearDown destroys the frame that may be
    // showing it.
    juce::Component content;
};

TEST_F(FrameDrawer, WithRoomTheWindowGrowsRightAndTheCanvasStaysPut)
{
    place_with_room(320);
    // Taken in screen coordinates, so it would reveal the window moving as well as the canvas
    // moving inside it.
    const juce::Rectangle<int> before = canvas->getScreenBounds();
    frame->openDrawer(&content);
    // Checked before settling: the divider is there from the start of the slide.
    EXPECT_TRUE(frame->getDivider()->isVisible());
    settle();
    // 600 for the canvas, 3 for the divider and 300 for the drawer make 903.
    EXPECT_EQ(juce::Rectangle<int>(before.getX(), 100, 903, 400), frame->getScreenBounds());
    EXPECT_EQ(before, canvas->getScreenBounds());
    EXPECT_EQ(300, frame->getDrawerWidth());
    EXPECT_EQ(juce::Rectangle<int>(603, 0, 300, 400), frame->getDrawer()->getBounds());
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 300, 400), content.getBounds());
    frame->closeDrawer();
    settle();
    EXPECT_EQ(juce::Rectangle<int>(before.getX(), 100, 600, 400), frame->getScreenBounds());
    EXPECT_FALSE(frame->getDrawer()->isVisible());
    EXPECT_EQ(0, frame->getDrawerWidth());
}

TEST_F(FrameDrawer, ARoomOfAtLeast280PixelsBecomesTheDrawersWidth)
{
    place_with_room(290);
    frame->openDrawer(&content);
    settle();
    // The controller asks for 300 but only 290 fit. As that is at least 280, the window still
    // grows and the drawer takes what there is.
    EXPECT_EQ(290, frame->getDrawerWidth());
    EXPECT_EQ(600 + 3 + 290, frame->getWidth());
    EXPECT_EQ(600, canvas->getWidth());
}

TEST_F(FrameDrawer, WithoutRoomTheCanvasShrinksAndClosingScrollsItBack)
{
    // 200 is below the least width of 280, so the window keeps its size.
    place_with_room(200);
    const juce::Point<int> scrolled =
        juce::Point<int>(canvas->getViewport()->getViewPositionX(), canvas->getViewport()->getViewPositionY());
    frame->openDrawer(&content);
    settle();
    EXPECT_EQ(600, frame->getWidth());
    EXPECT_EQ(300, canvas->getWidth());
    // The divider comes out of the drawer's share here: 600 = 300 + 3 + 297. When the window
    // grows, the drawer gets its full 300 beside the divider.
    EXPECT_EQ(297, frame->getDrawerWidth());
    frame->closeDrawer();
    settle();
    EXPECT_EQ(600, frame->getWidth());
    EXPECT_EQ(600, canvas->getWidth());
    EXPECT_EQ(scrolled,
              juce::Point<int>(canvas->getViewport()->getViewPositionX(), canvas->getViewport()->getViewPositionY()));
}

TEST_F(FrameDrawer, NewContentWhileOpenSwapsWithoutAnimation)
{
    place_with_room(320);
    frame->openDrawer(&content);
    settle();
    juce::Component other;
    frame->openDrawer(&other);
    // Asked at once, without settling, since an animation might otherwise have ended unseen.
    EXPECT_FALSE(animating());
    EXPECT_EQ(&other, frame->getDrawer()->getContentComponent());
    // The old content is detached but not deleted; it still belongs to the test.
    EXPECT_EQ(nullptr, content.getParentComponent());
    EXPECT_EQ(frame->getDrawer()->getLocalBounds(), other.getBounds());
}

TEST_F(FrameDrawer, TheDividerResizesClosesAndStopsAtTheFramesLeftEdge)
{
    place_with_room(320);
    frame->openDrawer(&content);
    settle();
    drag_divider(240); // 300 - 240: 60 pixels stay open
    settle();
    EXPECT_TRUE(frame->isDrawerOpen());
    EXPECT_EQ(60, frame->getDrawerWidth());
    EXPECT_EQ(60, frame->getDrawer()->preferredWidth);
    // The dragged width is also written to the controller, not just kept in the frame.
    EXPECT_EQ(60, object_attr_getlong(controller, gensym("drawerwidth")));
    drag_divider(-5000);
    // However far the drag goes, the 3-pixel divider stays inside the frame.
    EXPECT_EQ(frame->getWidth() - 3, frame->getDrawer()->getWidth());
    // Brings the drawer back to 60 whatever its width is now, so the next drag starts from a known
    // value.
    drag_divider(frame->getDrawer()->getWidth() - 60);
    // 60 - 20 leaves 40, which is narrow enough to close the drawer, whereas 60 above was not.
    drag_divider(20);
    settle();
    EXPECT_FALSE(frame->isDrawerOpen());
    EXPECT_EQ(60, frame->getDrawer()->preferredWidth); // a closing drag keeps the width it had
}

TEST_F(FrameDrawer, ADividerInAFrameNarrowerThanItselfGivesNoNegativeWidth)
{
    frame->openDrawer(&content);
    settle();
    frame->setSize(2, 400);
    auto *divider = frame->getDivider();
    divider->mouseDown(press(divider));
    divider->mouseDrag(press(divider, -50));
    // The space left beside the divider would be 2 - 3 = -1, and it is held at 0.
    EXPECT_EQ(0, frame->getDrawer()->getWidth());
    divider->mouseUp(press(divider, -50));
}

TEST_F(FrameDrawer, TheDividerTakesTheActiveColourOnlyInTheActiveWindow)
{
    // The interface definition's colours, or two of the test's own where
    // no definition was read.
    t_jrgba active = {1, 0, 0, 1}, inactive = {0, 0, 1, 1};
    // A colour that exists is read into the local variable; one that does not is created from the
    // local's value. Either way the locals end up holding what the divider should paint.
    for (auto [name, value] : {std::pair{"toolbar_divider_active", &active}, {"toolbar_divider_inactive", &inactive}})
        if (jcolor_getcolor(gensym(name), value, nullptr) != 0)
            jcolor_new(gensym(name), value, nullptr, JCOLOR_FLAG_NOOFFCOLOR, nullptr, nullptr);
    auto colour = [](t_jrgba c) {
        return juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue), float(c.alpha));
    };
    place_with_room(320);
    frame->openDrawer(&content);
    settle();
    frame->toFront(true);
    // The window system grants focus in its own time, so the test waits up to three seconds and
    // stops if it never comes.
    ASSERT_TRUE(run_until([&] { return frame->getPeer() && frame->getPeer()->isFocused(); }, 3000));
    // Paints the divider anew at each call and reads the middle of its three columns, clear of the
    // edges.
    auto pixel = [&] { return frame->getDivider()->createComponentSnapshot({0, 0, 3, 10}).getPixelAt(1, 5); };
    EXPECT_EQ(colour(active), pixel());
    juce::Component other;
    other.setBounds(10, 10, 50, 50);
    other.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
    other.setVisible(true);
    // A second window of the same program takes the focus, which leaves the frame's window
    // inactive though still on screen.
    other.toFront(true);
    ASSERT_TRUE(run_until([&] { return !frame->getPeer()->isFocused(); }, 3000));
    EXPECT_EQ(colour(inactive), pixel());
    other.removeFromDesktop();
}

} // namespace
