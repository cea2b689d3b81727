// Under a display: the toolkit's entry points bracket their events with the
// kinds a recording listener expects (mouse through a window's peer with
// the window's event-context parameter, a real pointer move too, key,
// paint, move and focus, an asynchronous update and the event pump's pass,
// a timer, an invoked command), and inside a mouse handler the kernel's
// current event context names the interface, the mouse and the window's
// parameter.  The application object's "setmaxdeferredpaintrects" reaches
// the toolkit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console_rows.h"
#include "event_context_recorder.h"
#include "vyl/internal/vylapplication.h"
#include "test_window.h"
#include "toolkit_application.h"
#include "toolkit_events.h"
#include "vyl/internal/eventcontext.h"

namespace {

using vyl::tests::EventContextRecorder;
using vyl::tests::ScopedRecorder;
using vyl::tests::TestWindow;
using Listener = vyl::toolkit::EventContextListener;

class EntryPoints : public vyl::tests::ToolkitApplication {
protected:
    void SetUp() override
    {
        ToolkitApplication::SetUp();
        window = std::make_unique<TestWindow>(40, 40);
        vyl::toolkit::set_event_context_param(window->peer(), &view);
        dispatch_until([this] { return !window->paint_times.empty(); });
    }
    void TearDown() override
    {
        window.reset();
        ToolkitApplication::TearDown();
    }

    /* Every begin of the type carried the window's parameter. */
    void expect_from_window(const EventContextRecorder &r, int type, const char *what)
    {
        auto begins = r.begins_of(type);
        ASSERT_FALSE(begins.empty()) << what;
        for (const auto &b : begins)
            EXPECT_EQ(b.data, &view) << what;
    }

    int view = 0; // stands for the patcher view a window names
    std::unique_ptr<TestWindow> window;
};

// First of the program's tests: once a test has sent the mouse through a
// peer itself, this process's later windows are not given the server's
// pointer events.
TEST_F(EntryPoints, ARealPointerMoveComesThroughThePeer)
{
    EventContextRecorder r;
    ScopedRecorder scope(r);
    // Moved relative to the window itself, and again while nothing came: a
    // busy server may map the window, or settle where it stands, only after
    // the first move.
    const auto id = reinterpret_cast<uintptr_t>(window->peer().getNativeHandle());
    const std::string command = "xdotool mousemove --window " + std::to_string(id) + " 20 20 mousemove --window " +
                                std::to_string(id) + " 25 23";
    // The peer's events name the window; the mouse source's own later
    // update of the pointer names none.
    auto from_window = [&] {
        auto mouse = r.begins_of(Listener::mouseEvent);
        return std::any_of(mouse.begin(), mouse.end(), [&](const auto &b) { return b.data == &view; });
    };
    bool seen = false;
    for (int attempt = 0; attempt < 10 && !seen; ++attempt) {
        ASSERT_EQ(std::system(command.c_str()), 0);
        for (int k = 0; k < 50 && !(seen = from_window()); ++k)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    EXPECT_TRUE(seen);
    for (const auto &b : r.begins_of(Listener::mouseEvent))
        EXPECT_TRUE(b.data == &view || b.data == nullptr);
}

TEST_F(EntryPoints, AWindowsEventsCarryItsParameter)
{
    EXPECT_EQ(vyl::toolkit::event_context_param(window->peer()), &view);
    EventContextRecorder r;
    ScopedRecorder scope(r);
    t_eventcontext seen{};
    window->on_mouse_move = [&] {
        if (t_eventcontext *ctx = eventcontext_get())
            seen = *ctx;
    };
    window->mouse({20.0f, 20.0f});
    expect_from_window(r, Listener::mouseEvent, "mouse");
    EXPECT_EQ(seen.ec_class, EVENTCONTEXT_CLASS_UI);
    EXPECT_EQ(seen.ec_variant, EVENTCONTEXT_VARIANT_MOUSE);
    EXPECT_EQ(seen.ec_object, reinterpret_cast<t_object *>(&view));

    window->peer().handleKeyPress(juce::KeyPress('a', {}, 'a'));
    expect_from_window(r, Listener::keyEvent, "key");

    size_t paints = window->paint_times.size();
    window->repaint();
    ASSERT_TRUE(dispatch_until([&] { return window->paint_times.size() > paints; }));
    expect_from_window(r, Listener::paintEvent, "paint");

    window->peer().handleMovedOrResized();
    window->peer().handleFocusGain();
    window->peer().handleFocusLoss();
    auto windows = r.begins_of(Listener::windowEvent);
    ASSERT_GE(windows.size(), 3u);
    for (const auto &w : windows)
        EXPECT_TRUE(w.data == &view || w.data == nullptr) << "a window's own, or the focus check's";
    EXPECT_EQ(vyl::toolkit::event_context_depth(), 0);
}

TEST_F(EntryPoints, MessagesTimersAndCommands)
{
    EventContextRecorder r;
    ScopedRecorder scope(r);
    // The type and depth of the innermost event open now.
    auto innermost = [&r] {
        std::vector<int> open;
        for (const auto &rec : r.records)
            if (rec.begin)
                open.push_back(rec.type);
            else if (!open.empty())
                open.pop_back();
        return std::make_pair(open.empty() ? -1 : open.back(), static_cast<int>(open.size()));
    };

    struct Update : juce::AsyncUpdater {
        std::function<void()> run;
        void handleAsyncUpdate() override
        {
            run();
        }
    } update;
    std::pair<int, int> in_update{-1, -1};
    update.run = [&] { in_update = innermost(); };
    update.triggerAsyncUpdate();
    ASSERT_TRUE(dispatch_until([&] { return in_update.first >= 0; }));
    EXPECT_EQ(in_update.first, Listener::messageEvent);

    // The pump's pass is a message of its own.
    r.records.clear();
    vyl::appshell::vylapplication_handler()->invoke();
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_TRUE(r.records[0].begin);
    EXPECT_EQ(r.records[0].type, Listener::messageEvent);
    EXPECT_EQ(r.records[0].depth, 1);
    EXPECT_EQ(r.records[1].depth, 0);

    std::pair<int, int> in_timer{-1, -1};
    juce::Timer::callAfterDelay(1, [&] { in_timer = innermost(); });
    ASSERT_TRUE(dispatch_until([&] { return in_timer.first >= 0; }));
    EXPECT_EQ(in_timer.first, Listener::timerEvent);

    struct Target : juce::ApplicationCommandTarget {
        std::function<void()> on_perform;
        ApplicationCommandTarget *getNextCommandTarget() override
        {
            return nullptr;
        }
        void getAllCommands(juce::Array<juce::CommandID> &ids) override
        {
            ids.add(1);
        }
        void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo &info) override
        {
            info.setInfo("one", "", "", 0);
        }
        bool perform(const InvocationInfo &) override
        {
            on_perform();
            return true;
        }
    } target;
    std::pair<int, int> in_command{-1, -1};
    target.on_perform = [&] { in_command = innermost(); };
    EXPECT_TRUE(target.invoke(juce::ApplicationCommandTarget::InvocationInfo(1), false));
    EXPECT_EQ(in_command.first, Listener::menuEvent);
    EXPECT_EQ(in_command.second, 1);
}

TEST_F(EntryPoints, TheApplicationObjectSetsTheLimitOfDeferredAreas)
{
    t_atom limit;
    atom_setlong(&limit, 3);
    object_method_typed(gensym("vyl")->s_thing, gensym("setmaxdeferredpaintrects"), 1, &limit, nullptr);
    EXPECT_EQ(vyl::toolkit::max_deferred_paint_rects(), 3);
    EXPECT_TRUE(console_has("Max of 3 paint rectangles will be deferred"));
    atom_setlong(&limit, 10);
    object_method_typed(gensym("vyl")->s_thing, gensym("setmaxdeferredpaintrects"), 1, &limit, nullptr);
    EXPECT_EQ(vyl::toolkit::max_deferred_paint_rects(), 10);
}

} // namespace
