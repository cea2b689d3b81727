// The toolkit's event contexts without a display: the listener list (told
// once, newest first, removals from inside a begin), the depths of nested
// events, the toolkit's own entry points of its message loop (asynchronous
// updates, timers, an exception unwinding through one), nested loops that
// run as the outermost one, and the kernel event contexts pushed for each
// event.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "event_context_recorder.h"
#include "patcherview_event_contexts.h"
#include "toolkit_events.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/vyl.h"

namespace {

using vyl::tests::EventContextRecorder;
using vyl::tests::ScopedRecorder;
using Type = vyl::toolkit::EventContextListener::EventContextType;
using Listener = vyl::toolkit::EventContextListener;

class ToolkitEventContexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
    }
    // The toolkit's timer thread goes with the rest of what it deletes at
    // shutdown, before the process's statics end.
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    /* Dispatches the toolkit's messages until done() or about a second. */
    static void dispatch_until(const std::function<bool()> &done)
    {
        for (int i = 0; i < 100 && !done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }

    static void one_event(Type type = Listener::mouseEvent, void *data = nullptr)
    {
        vyl::toolkit::begin_event_context(type, data);
        vyl::toolkit::end_event_context();
    }
};

TEST_F(ToolkitEventContexts, ListenersAreToldOnceEachNewestFirst)
{
    std::vector<std::string> order;
    EventContextRecorder a("a", &order), b("b", &order), c("c", &order);
    ScopedRecorder ra(a), rb(b), rc(c);
    vyl::toolkit::add_event_context_listener(&b); // already there
    vyl::toolkit::add_event_context_listener(nullptr);

    one_event();
    EXPECT_EQ(order, std::vector<std::string>({"c", "b", "a"}));
    for (EventContextRecorder *r : {&a, &b, &c})
        EXPECT_EQ(r->records.size(), 2u) << "one begin and one end each";
}

// A listener told of a begin may take itself or others off the list; the
// walk neither skips a listener still on it nor tells one twice, and never
// reads past the end of the shrunk list.
TEST_F(ToolkitEventContexts, RemovalsFromInsideABeginSkipAndRepeatNothing)
{
    struct Case {
        const char *what;
        char remover;
        std::string removed;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"the newest removes itself", 'c', "c", {"c", "b", "a"}},
        {"the newest removes the one below it", 'c', "b", {"c", "a"}},
        {"the newest removes both below it", 'c', "ba", {"c"}},
        {"the middle one removes itself", 'b', "b", {"c", "b", "a"}},
        {"the middle one removes the one told before it", 'b', "c", {"c", "b", "a"}},
        {"the middle one removes the one below it", 'b', "a", {"c", "b"}},
        {"the oldest removes every one", 'a', "abc", {"c", "b", "a"}},
    };
    for (const Case &k : cases) {
        std::vector<std::string> order;
        EventContextRecorder a("a", &order), b("b", &order), c("c", &order);
        EventContextRecorder *by_name[] = {&a, &b, &c};
        for (EventContextRecorder *r : by_name)
            vyl::toolkit::add_event_context_listener(r);
        by_name[k.remover - 'a']->on_begin = [&](Type, void *, int) {
            for (char name : k.removed)
                vyl::toolkit::remove_event_context_listener(by_name[name - 'a']);
        };
        vyl::toolkit::begin_event_context(Listener::keyEvent, nullptr);
        EXPECT_EQ(order, k.told) << k.what;

        vyl::toolkit::end_event_context();
        for (char name : std::string("abc")) {
            bool kept = k.removed.find(name) == std::string::npos;
            EXPECT_EQ(by_name[name - 'a']->end_depths().size(), kept ? 1u : 0u)
                << k.what << ": only those kept hear the end";
        }
        for (EventContextRecorder *r : by_name)
            vyl::toolkit::remove_event_context_listener(r);
    }
}

TEST_F(ToolkitEventContexts, NestedEventsCountTheirDepth)
{
    EventContextRecorder r;
    ScopedRecorder scope(r);
    EXPECT_EQ(vyl::toolkit::event_context_depth(), 0);
    vyl::toolkit::begin_event_context(Listener::mouseEvent, nullptr);
    vyl::toolkit::begin_event_context(Listener::paintEvent, nullptr);
    EXPECT_EQ(vyl::toolkit::event_context_depth(), 2);
    vyl::toolkit::end_event_context();
    vyl::toolkit::end_event_context();
    EXPECT_EQ(r.begin_depths(), std::vector<int>({1, 2}));
    EXPECT_EQ(r.end_depths(), std::vector<int>({1, 0}));
    EXPECT_EQ(vyl::toolkit::event_context_depth(), 0);
}

// The message loop's own entry points: an asynchronous update is a
// message, a timer's callback a timer event (inside the message that the
// toolkit's timer thread posts).
TEST_F(ToolkitEventContexts, AsyncUpdatesAndTimersAreEvents)
{
    struct Update : juce::AsyncUpdater {
        void handleAsyncUpdate() override
        {
            depth = vyl::toolkit::event_context_depth();
        }
        int depth = -1;
    } update;
    struct Ticker : juce::Timer {
        void timerCallback() override
        {
            depth = vyl::toolkit::event_context_depth();
            stopTimer();
        }
        int depth = -1;
    } ticker;

    EventContextRecorder r;
    ScopedRecorder scope(r);
    update.triggerAsyncUpdate();
    dispatch_until([&] { return update.depth >= 0; });
    ASSERT_EQ(r.begins_of(Listener::messageEvent).size(), 1u);
    EXPECT_EQ(update.depth, 1);
    EXPECT_EQ(r.end_depths(), std::vector<int>({0}));

    r.records.clear();
    ticker.startTimer(1);
    dispatch_until([&] { return ticker.depth >= 0; });
    auto timers = r.begins_of(Listener::timerEvent);
    ASSERT_FALSE(timers.empty());
    EXPECT_EQ(ticker.depth, timers.front().depth);
    EXPECT_GE(ticker.depth, 1);
    EXPECT_EQ(vyl::toolkit::event_context_depth(), 0);
}

TEST_F(ToolkitEventContexts, AnExceptionUnwindingThroughAnEventEndsIt)
{
    struct Throwing : juce::AsyncUpdater {
        void handleAsyncUpdate() override
        {
            throw std::runtime_error("from an update");
        }
    } update;
    EventContextRecorder r;
    ScopedRecorder scope(r);
    update.triggerAsyncUpdate();
    bool thrown = false;
    try {
        dispatch_until([&] { return !r.records.empty() && !update.isUpdatePending(); });
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(r.begin_depths(), std::vector<int>({1}));
    EXPECT_EQ(r.end_depths(), std::vector<int>({0}));
    EXPECT_EQ(vyl::toolkit::event_context_depth(), 0);
}

TEST_F(ToolkitEventContexts, ANestedLoopRunsAsTheOutermostOneAndGivesTheDepthBack)
{
    EventContextRecorder r;
    ScopedRecorder scope(r);
    vyl::toolkit::begin_event_context(Listener::mouseEvent, nullptr);
    {
        const vyl::toolkit::OutermostLoop loop;
        EXPECT_EQ(vyl::toolkit::event_context_depth(), 0);
        one_event(Listener::paintEvent);
    }
    EXPECT_EQ(vyl::toolkit::event_context_depth(), 1);
    try {
        const vyl::toolkit::OutermostLoop loop;
        vyl::toolkit::begin_event_context(Listener::keyEvent, nullptr); // left open by the throw
        throw std::runtime_error("out of the loop");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(vyl::toolkit::event_context_depth(), 1) << "the depth comes back on any exit";
    vyl::toolkit::end_event_context();
    EXPECT_EQ(r.begin_depths(), std::vector<int>({1, 1, 1}));
    EXPECT_EQ(r.end_depths(), std::vector<int>({0, 0}));
}

TEST_F(ToolkitEventContexts, EachEventIsAKernelContextOfTheInterface)
{
    vyl::app::install_patcherview_event_contexts();
    int view = 0; // stands for the patcher view a window hands along
    t_eventcontext *before = eventcontext_get();
    const struct {
        Type type;
        long variant;
    } kinds[] = {{Listener::mouseEvent, 0x200}, {Listener::keyEvent, 0x300},    {Listener::menuEvent, 0x100},
                 {Listener::paintEvent, 0x302}, {Listener::windowEvent, 0x303}, {Listener::messageEvent, 0},
                 {Listener::timerEvent, 0}};
    for (const auto &k : kinds) {
        vyl::toolkit::begin_event_context(k.type, &view);
        t_eventcontext *ctx = eventcontext_get();
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(ctx->ec_class, EVENTCONTEXT_CLASS_UI) << k.type;
        EXPECT_EQ(ctx->ec_variant, k.variant) << k.type;
        EXPECT_EQ(ctx->ec_object, reinterpret_cast<t_object *>(&view)) << k.type;
        vyl::toolkit::end_event_context();
        EXPECT_EQ(eventcontext_get(), before) << "popped at the end";
    }
    vyl::toolkit::begin_event_context(Listener::mouseEvent, nullptr);
    vyl::toolkit::begin_event_context(Listener::paintEvent, nullptr);
    ASSERT_NE(eventcontext_get(), nullptr);
    EXPECT_EQ(eventcontext_get()->ec_variant, EVENTCONTEXT_VARIANT_PAINT);
    ASSERT_NE(eventcontext_get()->ec_previous, nullptr);
    EXPECT_EQ(eventcontext_get()->ec_previous->ec_variant, EVENTCONTEXT_VARIANT_MOUSE);
    vyl::toolkit::end_event_context();
    vyl::toolkit::end_event_context();
    vyl::app::remove_patcherview_event_contexts();
    one_event();
    EXPECT_EQ(eventcontext_get(), before);
}

} // namespace
