// What the window frame tests share: the canvas tests' patcher, fake view
// and 600 by 400 canvas, with a frame made around the canvas as the patcher
// view makes it, and a message loop run until the frame's animations end.
#ifndef VYL_TESTS_FRAME_GUI_FRAME_FIXTURES_H
#define VYL_TESTS_FRAME_GUI_FRAME_FIXTURES_H

#include <functional>
#include <memory>

#include "canvas_fixtures.h"
#include "patcher_frame_component.h"
#include "vyl/internal/jtoolbar.h"
#include "vyl/internal/obex.h"
#include "vyl/jcommand.h"

namespace frametest {

using vyl::editor::PatcherFrameComponent;
using vyl::editor::PatcherToolbarComponent;

class FrameTest : public canvastest::CanvasTest {
protected:
    static void SetUpTestSuite()
    {
        // The toolkit treats the process as the application it is (its X
        // set-up), as the application's entry does.
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        CanvasTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        CanvasTest::SetUp();
        object_obex_store(view, gensym("#P"), patcher);
        frame = std::make_unique<PatcherFrameComponent>(&view->ob, canvas.get());
        frame->setBounds(0, 0, 600, 400);
        view->visible = 1; // a shown window's view: error banners reach it
        view->framecomponent = frame.get();
    }
    void TearDown() override
    {
        frame.reset();
        CanvasTest::TearDown();
    }
    static bool run_until(const std::function<bool()> &done, int ms = 5000)
    {
        for (int waited = 0; waited < ms && !done(); waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        return done();
    }
    static void run_for(int ms)
    {
        run_until([] { return false; }, ms);
    }
    static bool animating()
    {
        return juce::Desktop::getInstance().getAnimator().isAnimating();
    }
    // Every animation over and its end handled.
    static void settle()
    {
        ASSERT_TRUE(run_until([] { return !animating(); }, 3000));
        run_for(50);
    }
    // The frame on the desktop as a window of its own at these bounds.
    void put_on_desktop(juce::Rectangle<int> bounds)
    {
        frame->addToDesktop(0);
        frame->setBounds(bounds);
        frame->setVisible(true);
        run_until([&] { return frame->getScreenBounds() == bounds; }, 2000);
    }

    // The top toolbar given two items that stand for nothing, made again by
    // the frame: the editor's toolbar group (the one whose toolbars may
    // hide) names one toolbar, for that side.
    void give_top_toolbar_items()
    {
        jmenu_init();
        t_atom names[2];
        atom_setsym(names, gensym("frametest_one"));
        atom_setsym(names + 1, gensym("frametest_two"));
        jtoolbar_new(gensym("frametest_top"), 2, names);
        jtoolbargroup_new(gensym("patchereditor"), nullptr, gensym("frametest_top"), nullptr, nullptr);
        view->toolbarid = gensym("patchereditor");
        frame->toolbarChanged();
    }

    // A press (or a drag by dx from the press) on the component.
    static juce::MouseEvent press(juce::Component *c, int dx = 0)
    {
        juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {float(dx), 0.0f}, {}, 0.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, c, c, now, {0.0f, 0.0f}, now, 1, dx != 0);
    }

    std::unique_ptr<PatcherFrameComponent> frame;
};

} // namespace frametest

#endif
