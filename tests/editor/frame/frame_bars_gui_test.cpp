// The bars below the top toolbar: the find bar slides in and the message
// bar follows it; the message bar shows the patcher's first obtrusive
// error and acts on clicks; and the click screen.
#include <gtest/gtest.h>

#include "frame_fixtures.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher_error.h"
#include "vyl/simpleprefs.h"

namespace {

using namespace frametest;

class FrameBars : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        editorsupport::recording_objects_init();
    }
    void TearDown() override
    {
        // The hook is global, so a test's replacement must not outlast it. It is put back before
        // the base class tears down, for the tests that never changed it as well.
        g_kernel_hooks.object_show = kept_show;
        FrameTest::TearDown();
    }
    // Initialised when the fixture is built, before any test body runs, and so holds the hook as
    // it was.
    void (*kept_show)(long, t_object **, long) = g_kernel_hooks.object_show;
    // The caller owns the new object and frees it.
    t_object *recorder()
    {
        return static_cast<t_object *>(object_new_typed(gensym("box"), gensym("trec"), 0, nullptr));
    }
    // Keeps only the text of each recorded message, in the order received, so that tests can
    // compare plain lists.
    std::vector<std::string> heard()
    {
        std::vector<std::string> said;
        for (const auto &h : editorsupport::heard_messages())
            said.push_back(h.message);
        return said;
    }
    // Adds the error to the patcher, then refreshes the frame by hand and waits for the bar's
    // animation to end. A null object gives an error without an owner, which shows with an empty
    // prefix. The last argument names a preference that can keep the error from being shown.
    void post(t_object *object, const char *text, t_symbol *dontshow = nullptr)
    {
        jpatcher_error_obtrusive_owner(patcher, object, text, nullptr, 0, nullptr, nullptr, dontshow);
        frame->updateObtrusiveErrors();
        settle();
    }
    // A press and release on the bar's close square.
    void close_bar()
    {
        auto &bar = frame->getMessageBar();
        const juce::Time now = juce::Time::getCurrentTime();
        // Eight pixels in from the right edge and halfway down a bar that is 26 pixels high.
        const juce::Point<float> at(float(bar.getWidth() - 8), 13.0f);
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0, 0, 0, 0, 0, &bar, &bar,
                                 now, at, now, 1, false);
        bar.mouseDown(e);
        bar.mouseUp(e);
    }
    // Static because the object_show hook is a plain function pointer: the lambda put there can
    // capture nothing and so cannot reach the fixture.
    static inline std::vector<t_object *> shown;
};

TEST_F(FrameBars, TheFindBarSlidesInAndTheMessageBarFollowsIt)
{
    // The message bar is brought up first, so that there is something for the find bar to push
    // down.
    post(nullptr, "first");
    auto &find = frame->getFindContainer();
    auto &message = frame->getMessageContainer();
    EXPECT_EQ(0, message.getY());
    frame->getFindBar().setFindText("abc");
    frame->setFindVisible(true, false);
    // Activated: its three characters selected, so typing replaces them.
    EXPECT_EQ(juce::Range<int>(0, 3), frame->getFindBar().getField().getEditor()->getHighlightedRegion());
    EXPECT_TRUE(juce::Desktop::getInstance().getAnimator().isAnimating(&find));
    run_for(60); // fast start: most of the way after 60 of 150 ms
    // The bar travels from -26 to 0, so above -13 means more than half the way.
    EXPECT_GT(find.getY(), -13);
    // Checked in mid-slide: the message bar moves along with the find bar and does not wait for it
    // to arrive.
    EXPECT_EQ(find.getBottom(), message.getY());
    settle();
    EXPECT_EQ(0, find.getY());
    EXPECT_EQ(26, message.getY());
    // Two bars of 26 pixels each lie above the canvas: 26 + 26 = 52.
    EXPECT_EQ(52, canvas->getY());
    // Showing it again starts nothing.
    find.animateBar(true, 150);
    // The bar is already where it is asked to go, so no animation may start even though a duration
    // was given.
    EXPECT_FALSE(animating());
    frame->setFindVisible(false, false);
    settle();
    EXPECT_FALSE(frame->isFindVisible());
    EXPECT_EQ(-26, find.getY());
    EXPECT_EQ(0, message.getY());
    EXPECT_EQ(26, canvas->getY());
}

TEST_F(FrameBars, TheFirstErrorShowsUntilItIsClearedThenTheNext)
{
    t_object *first = jbox_get_object(box("tui", 10, 10));
    post(first, "first error");
    // Posted while the first is still showing; it must wait behind it, as the next two checks
    // confirm.
    post(nullptr, "second error");
    EXPECT_EQ("tui", frame->getMessageBar().getPrefix().toStdString());
    EXPECT_EQ("first error", frame->getMessageBar().getText().toStdString());
    EXPECT_TRUE(frame->getMessageContainer().isShown());
    close_bar();
    run_for(20);
    frame->updateObtrusiveErrors(); // as the view does when told "obtrusiveerror"
    settle();
    EXPECT_EQ("", frame->getMessageBar().getPrefix().toStdString());
    EXPECT_EQ("second error", frame->getMessageBar().getText().toStdString());
    // Closing took away just the one error that was showing.
    EXPECT_EQ(1, jpatcher_count_obtrusiveerrors(patcher));
    // Index 0 is now the second error, because the first has left the list.
    jpatcher_clear_obtrusiveerror(patcher, 0);
    frame->updateObtrusiveErrors();
    settle();
    EXPECT_FALSE(frame->getMessageContainer().isShown());
    EXPECT_EQ(0, canvas->getY());
}

TEST_F(FrameBars, AnErrorThatIsNotToBeShownLeavesTheBarHidden)
{
    // A nonzero entry under the name given with the error suppresses it. The preferences are
    // shared beyond this test, so the entry is deleted at the end.
    dictionary_appendlong(simpleprefs_dictionary(), gensym("frametest_noshow"), 1);
    post(nullptr, "quiet", gensym("frametest_noshow"));
    EXPECT_FALSE(frame->getMessageContainer().isShown());
    EXPECT_EQ(0, canvas->getY());
    dictionary_deleteentry(simpleprefs_dictionary(), gensym("frametest_noshow"));
}

TEST_F(FrameBars, AClickTingesTheBoxHereOrShowsItsObjectElsewhere)
{
    t_object *here = jbox_get_object(box("tui", 10, 10));
    post(here, "here");
    frame->getMessageBar().mouseDown(press(&frame->getMessageBar()));
    EXPECT_EQ(here, view->tinged);
    // The bar shows the first error in the list, so this one must go before the next can appear.
    jpatcher_clear_obtrusiveerror(patcher, 0);

    t_object *sub = make_subpatcher(patcher, "sub");
    ASSERT_NE(nullptr, sub);
    t_object *there = jbox_get_object(box("tui", 10, 10));
    // Points the box's "#P" entry at the subpatcher, so that its error counts as coming from
    // elsewhere although the box was made in this patcher.
    object_obex_store(there, gensym("#P"), sub);
    g_kernel_hooks.object_show = [](long count, t_object **objects, long open) {
        if (open)
            shown.assign(objects, objects + count);
    };
    // Cleared so that the check below can only see the second click.
    view->tinged = nullptr;
    post(there, "there");
    frame->messageBarClicked(&frame->getMessageBar());
    EXPECT_EQ(nullptr, view->tinged);
    EXPECT_EQ(std::vector<t_object *>{there}, shown);
}

TEST_F(FrameBars, AVylLinkReachesTheApplicationObjectAsItsMessage)
{
    t_object *app = recorder();
    t_object *before = gensym("vyl")->s_thing;
    gensym("vyl")->s_thing = app;
    // What follows "vyl:" is the message itself. The quotes keep "sound 1" together as one
    // argument, and they are still there in the text that arrives.
    jpatcher_error_obtrusive_owner(patcher, nullptr, "linked", nullptr, 0, "Fix it", "vyl:openprefs \"sound 1\" 2",
                                   nullptr);
    frame->updateObtrusiveErrors();
    juce::HyperlinkButton *link = frame->getMessageBar().getLinkButton();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isVisible());
    EXPECT_EQ("Fix it", link->getButtonText().toStdString());
    link->triggerClick();
    // JUCE delivers triggerClick through the message queue, so the loop has to run before the
    // message can arrive, and the recorder must stay bound to the symbol until then.
    run_for(20);
    gensym("vyl")->s_thing = before;
    EXPECT_EQ(std::vector<std::string>{"openprefs \"sound 1\" 2"}, heard());
    object_free(app);
}

TEST_F(FrameBars, AClickScreenCoversTheFrameBelowTheTopBarsAndReportsClicks)
{
    juce::Component content;
    // With the drawer open, the full width checked below shows that the click screen covers the
    // drawer as well.
    frame->openDrawer(&content);
    settle();
    frame->setFindVisible(true, false);
    settle();
    t_object *owner = recorder();
    frame->addClickScreen(owner, {0, 0, 0, 0});
    auto *screen = frame->getClickScreen();
    ASSERT_NE(nullptr, screen);
    // Starts at 26, just below the find bar, and takes the rest of the height.
    EXPECT_EQ(juce::Rectangle<int>(0, 26, frame->getWidth(), frame->getHeight() - 26), screen->getBounds());
    EXPECT_TRUE(frame->isAlwaysOnTop());
    frame->addClickScreen(owner, {1, 1, 1, 1}); // each flag leaves that side's toolbar clickable
    // Fetched again, because adding a screen may have replaced the one the old pointer refers to.
    screen = frame->getClickScreen();
    // Each side's toolbar takes 34 pixels and the find bar 26. In a frame of 600 by 400 that gives
    // 532 by 306 at 34, 60.
    EXPECT_EQ(juce::Rectangle<int>(34, 34 + 26, frame->getWidth() - 68, frame->getHeight() - 68 - 26),
              screen->getBounds());
    screen->mouseDown(press(screen));
    EXPECT_EQ(std::vector<std::string>{"clickinscreen"}, heard());
    // A SafePointer turns null only when its component is destroyed, so this tells deletion from
    // mere removal from the frame.
    juce::Component::SafePointer<juce::Component> gone(screen);
    frame->removeClickScreen();
    EXPECT_EQ(nullptr, gone.getComponent());
    EXPECT_EQ(nullptr, frame->getClickScreen());
    EXPECT_TRUE(frame->isAlwaysOnTop()); // left set
    object_free(owner);
}

} // namespace
