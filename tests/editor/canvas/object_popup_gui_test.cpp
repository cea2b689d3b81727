// On a display managed by openbox: an object's popup bubble at its box on
// the canvas, asked for from a worker thread, kept while the pointer rests
// on it, gone 1.5 s after it showed, removed when its handle is freed, and
// never made where the patcher has no canvas to show it on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "display_waits.h"
#include "mouse_fixtures.h"
#include "vyl/internal/object_popup.h"
#include "vyl/popup.h"

namespace objectpopuptest {

using editorsupport::run_until;

using vyl::editor::BubbleContentComponent;
using vyl::editor::Popper;
using vyl::editor::PopupComponent;

// Shows real bubbles on the desktop and checks when they appear and go. The fixture puts the
// canvas itself on the desktop as a window with one box on it; tests ask for a bubble with
// popup_show and then turn the message loop until the handle's Popper has a visible popup. Nothing
// can show before that loop runs, so a test that expects no bubble must also run it for a while
// before it counts.
class ObjectPopupGui : public canvastest::MouseTest {
protected:
    static void SetUpTestSuite()
    {
        // The cast gives the lambda the return type JUCE's function pointer needs; a bare nullptr
        // would make it return nullptr_t and not convert.
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        MouseTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        MouseTest::SetUp();
        // Whether another window covers the box is the bubbles' own test.
        BubbleContentComponent::targetIsUncovered = [](BubbleContentComponent *, juce::Component *, bool) {
            return true;
        };
        owner = box("tnoborder", 100, 100, 80, 30);
        view->patchercomponent = canvas.get();
        canvas->setTopLeftPosition(40, 40);
        canvas->addToDesktop(0);
        canvas->setVisible(true);
        run_until([this] { return canvas->isShowing(); });
        // Parks the real pointer far from the box. A pointer resting on the bubble would keep it
        // alive and upset the timing tests.
        std::system("xdotool mousemove 900 700");
    }
    void TearDown() override
    {
        popup_free(handle);
        BubbleContentComponent::targetIsUncovered = saved;
        canvas->removeFromDesktop();
        MouseTest::TearDown();
    }
    static void run_for(int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    }
    // Needs a live handle, since the Popper is dereferenced. A test that has freed its handle must
    // count with bubblesOnDesktop() instead.
    PopupComponent *shown() const
    {
        PopupComponent *p = static_cast<Popper *>(handle)->getPopup();
        return p && p->isVisible() ? p : nullptr;
    }
    static int bubblesOnDesktop()
    {
        int n = 0;
        for (int k = 0; k < juce::Desktop::getInstance().getNumComponents(); ++k)
            n += dynamic_cast<PopupComponent *>(juce::Desktop::getInstance().getComponent(k)) != nullptr;
        return n;
    }

    // Read when the fixture is constructed, before SetUp puts its own function in place, so
    // TearDown gets the real one back.
    decltype(BubbleContentComponent::targetIsUncovered) saved = BubbleContentComponent::targetIsUncovered;
    t_object *owner = nullptr;
    void *handle = popup_new();
};

TEST_F(ObjectPopupGui, TenTextsFromAWorkerThreadShowOneBubbleWithTheLastAtTheBox)
{
    std::thread worker([this] {
        // The string is a temporary that dies when the call returns, while the text is compared
        // much later, so popup_show may not keep the pointer.
        for (int k = 0; k < 10; ++k)
            popup_show(handle, owner, ("text " + std::to_string(k)).c_str());
    });
    // No message is dispatched until the worker has finished, so all ten requests are waiting by
    // the time the loop first runs.
    worker.join();
    ASSERT_TRUE(run_until([this] { return shown() != nullptr; }));
    EXPECT_EQ(shown()->text, "text 9");
    EXPECT_EQ(bubblesOnDesktop(), 1);
    EXPECT_EQ(shown()->getTarget(), component(owner)) << "it points at the owner's box";
    const juce::Rectangle<int> boxOnScreen = component(owner)->getScreenBounds();
    EXPECT_FALSE(shown()->getScreenBounds().contains(boxOnScreen.getCentre())) << "beside the box, not over it";
    EXPECT_LT(shown()->getScreenBounds().getCentre().getDistanceFrom(boxOnScreen.getCentre()), 200);
}

TEST_F(ObjectPopupGui, ItGoesAfterOneAndAHalfSecondsAndTheNextTextMakesANewOne)
{
    popup_show(handle, owner, "hello");
    ASSERT_TRUE(run_until([this] { return shown() != nullptr; }));
    EXPECT_EQ(shown()->text, "hello");
    // The clock starts after the bubble was seen, a little later than its own timer. The 1400 ms
    // bound leaves 100 ms for that lag.
    const auto start = std::chrono::steady_clock::now();
    // A SafePointer turns null when the component is deleted, so the wait below ends on deletion
    // and not on mere hiding.
    juce::Component::SafePointer<PopupComponent> first = shown();
    ASSERT_TRUE(run_until([&] { return first == nullptr; }, 6000));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));
    popup_show(handle, owner, "again");
    ASSERT_TRUE(run_until([this] { return shown() != nullptr; }));
    EXPECT_EQ(shown()->text, "again");
}

TEST_F(ObjectPopupGui, ThePointerRestingOnItKeepsIt)
{
    popup_show(handle, owner, "stay");
    ASSERT_TRUE(run_until([this] { return shown() != nullptr; }));
    juce::Component::SafePointer<PopupComponent> bubble = shown();
    // The pointer as the toolkit's peers report it: over the bubble, then
    // over the canvas.
    auto moveTo = [](juce::Component *c, juce::Point<int> local) {
        // The peer takes positions relative to its window. Component coordinates fit because the
        // bubble and the canvas are both desktop windows themselves.
        c->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local.toFloat(),
                                       juce::ModifierKeys(), 1.0f, 0.0f, juce::Time::currentTimeMillis());
    };
    moveTo(bubble, bubble->getLocalBounds().getCentre());
    ASSERT_TRUE(run_until([&] { return bubble && bubble->mouseIsOver; }));
    // The result is left unused on purpose: the wait ends early if the bubble dies, and the
    // assertion after it gives the verdict.
    run_until([&] { return bubble == nullptr; }, 2500);
    ASSERT_NE(bubble.getComponent(), nullptr) << "kept past its 1.5 s while the pointer rests on it";
    moveTo(canvas.get(), {500, 350});
    EXPECT_TRUE(run_until([&] { return bubble == nullptr; }, 6000)) << "gone after the pointer left";
}

TEST_F(ObjectPopupGui, FreeingTheHandleRemovesTheBubble)
{
    popup_show(handle, owner, "going");
    ASSERT_TRUE(run_until([this] { return shown() != nullptr; }));
    popup_free(handle);
    // Keeps TearDown from freeing the same handle twice.
    handle = nullptr;
    // Counted without running the message loop, so the bubble must be gone by the time popup_free
    // returns.
    EXPECT_EQ(bubblesOnDesktop(), 0);
    popup_show(nullptr, owner, "ignored");
    popup_free(nullptr);
}

TEST_F(ObjectPopupGui, NothingShowsWithoutACanvasOrABox)
{
    t_object *loose = &client->ob; // an object that is no box's
    struct Case {
        const char *what;
        std::function<void()> ask;
    };
    // The order matters: the second case takes the canvas from the view and does not put it back,
    // so a case added after it would run without a canvas too.
    const Case cases[] = {
        {"an object in no box", [&] { popup_show(handle, loose, "none"); }},
        {"a view without a canvas",
         [&] {
             view->patchercomponent = nullptr;
             popup_show(handle, owner, "none");
         }},
    };
    for (const Case &c : cases) {
        c.ask();
        run_for(200);
        EXPECT_EQ(bubblesOnDesktop(), 0) << c.what;
    }
}

} // namespace objectpopuptest
