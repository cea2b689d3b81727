/*
 * The event pump on the toolkit's message loop (see toolkit_host.h).  The
 * pump may ask for its timer from any thread; the toolkit's timers belong
 * to the message thread, so a request from elsewhere travels there as a
 * message first.  Each pass is an event of the toolkit's kind "message",
 * and each slice of a nested "run" runs as the outermost loop, so the
 * windows keep painting while it runs.
 */
#include "toolkit_host.h"

#include <algorithm>
#include <limits>

#include <juce_gui_basics/juce_gui_basics.h>

#include "toolkit_events.h"

namespace vyl::app {

namespace {

/* A pass of the pump. */
struct PassMessage : juce::Message {};

/* Starts the pump's timer on the message thread. */
struct StartTimerMessage : juce::Message {
    explicit StartTimerMessage(int wait) : ms(wait) {}
    int ms;
};

vyl::appshell::MainThreadEventHandler *pump()
{
    return vyl::appshell::vylapplication_handler();
}

} // namespace

ToolkitPumpHost::~ToolkitPumpHost()
{
    stopTimer();
}

vyl::appshell::AppHost ToolkitPumpHost::host()
{
    vyl::appshell::AppHost h;
    h.sinks = vyl::appshell::kernel_sinks();
    h.sinks.post = [this] { postMessage(new PassMessage); };
    h.sinks.start_timer = [this](int ms) { startTimerFromAnyThread(ms); };
    h.sinks.stop_timer = [this] { stopTimer(); };
    h.sinks.begin_context = [] {
        vyl::toolkit::begin_event_context(vyl::toolkit::EventContextListener::messageEvent, nullptr);
    };
    h.sinks.end_context = [] { vyl::toolkit::end_event_context(); };
    h.run_loop = [](int ms) {
        const vyl::toolkit::OutermostLoop outermost;
        if (!juce::MessageManager::getInstance()->runDispatchLoopUntil(ms))
            return false; // the application is quitting
        juce::Timer::callPendingTimersSynchronously();
        return true;
    };
    h.quit_application = [] { juce::JUCEApplicationBase::quit(); };
    h.set_max_deferred_paint_rects = [](long limit) {
        long in_range = std::clamp<long>(limit, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        vyl::toolkit::set_max_deferred_paint_rects(static_cast<int>(in_range));
    };
    return h;
}

void ToolkitPumpHost::startTimerFromAnyThread(int ms)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        startTimer(ms);
    else
        postMessage(new StartTimerMessage(ms));
}

void ToolkitPumpHost::handleMessage(const juce::Message &message)
{
    if (auto *start = dynamic_cast<const StartTimerMessage *>(&message)) {
        startTimer(start->ms);
        return;
    }
    if (auto *p = pump())
        p->handleMessage();
}

void ToolkitPumpHost::timerCallback()
{
    if (auto *p = pump())
        p->timerCallback();
    else
        stopTimer();
}

} // namespace vyl::app
