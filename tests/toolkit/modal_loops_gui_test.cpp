// Under a display: a modal loop entered from a mouse handler (an alert, a
// popup menu, a file chooser dialog, the kernel object's "run") runs as the
// outermost loop.  Inside it no event is open, a window behind that is
// invalidated meanwhile is painted while the loop still runs, and once the
// loop is left the mouse handler's event is open again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "test_window.h"
#include "toolkit_application.h"
#include "toolkit_events.h"

namespace {

using vyl::tests::TestWindow;

/* Leaves whichever modal loop runs. */
void leave_modal_loop()
{
    if (auto *modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState(0);
}

void leave_run()
{
    object_method(gensym("vylapplication")->s_thing, gensym("quit"), reinterpret_cast<void *>(0));
}

class ModalLoops : public vyl::tests::ToolkitApplication {};

TEST_F(ModalLoops, RunAsTheOutermostLoopAndKeepTheWindowsBehindPainting)
{
    juce::File folder = juce::File(juce::String(home.path())).getChildFile("chooser");
    folder.createDirectory();
    struct Case {
        const char *what;
        std::function<void()> run;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"an alert",
         [] { juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::InfoIcon, "Alert", "A message"); },
         leave_modal_loop},
        {"a popup menu",
         [] {
             juce::PopupMenu menu;
             menu.addItem(1, "One");
             menu.addItem(2, "Two");
             menu.show();
         },
         leave_modal_loop},
        {"a file chooser dialog",
         [&folder] {
             juce::WildcardFileFilter filter("*", "*", "Every file");
             juce::FileBrowserComponent browser(juce::FileBrowserComponent::openMode |
                                                    juce::FileBrowserComponent::canSelectFiles,
                                                folder, &filter, nullptr);
             juce::FileChooserDialogBox box("Open", "", browser, false, juce::Colours::white);
             box.show(300, 300);
         },
         leave_modal_loop},
        {"the kernel object's run", [] { object_method(gensym("vylapplication")->s_thing, gensym("run")); }, leave_run},
    };
    for (const Case &c : cases) {
        TestWindow behind(300, 40), front(40, 40);
        ASSERT_TRUE(dispatch_until([&] { return !behind.paint_times.empty() && !front.paint_times.empty(); }));
        int depth_before = -1, depth_inside = -1, depth_after = -1;
        bool painted_inside = false, left = false;
        // Inside the loop: invalidate the window behind, then leave the loop
        // once it is painted (or after three seconds).
        struct Poll : juce::Timer {
            std::function<bool()> done;
            void timerCallback() override
            {
                if (done())
                    stopTimer();
            }
        } poll;
        size_t paints = 0;
        juce::uint32 started = 0;
        poll.done = [&] {
            painted_inside = behind.paint_times.size() > paints;
            if (!painted_inside && juce::Time::getMillisecondCounter() - started < 3000)
                return false;
            left = true;
            c.leave();
            return true;
        };
        front.on_mouse_down = [&] {
            depth_before = vyl::toolkit::event_context_depth();
            juce::MessageManager::callAsync([&] {
                depth_inside = vyl::toolkit::event_context_depth();
                paints = behind.paint_times.size();
                started = juce::Time::getMillisecondCounter();
                behind.repaint();
                poll.startTimer(5);
            });
            c.run();
            depth_after = vyl::toolkit::event_context_depth();
        };
        front.click({20.0f, 20.0f});
        EXPECT_TRUE(left) << c.what;
        EXPECT_EQ(depth_before, 1) << c.what;
        EXPECT_EQ(depth_inside, 0) << c.what << ": no event is open inside the loop";
        EXPECT_TRUE(painted_inside) << c.what << ": the window behind is painted while the loop runs";
        EXPECT_EQ(depth_after, 1) << c.what << ": the mouse event is open again after the loop";
        EXPECT_EQ(vyl::toolkit::event_context_depth(), 0) << c.what;
        dispatch_until([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    }
}

} // namespace
