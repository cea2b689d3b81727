/*
 * The toolkit's message loop drives GLib's default main context.  After
 * each pass the context is asked which descriptors it waits on and when
 * its next timeout falls due: the descriptors are watched by the loop
 * (LinuxEventLoop::registerFdCallback) and the timeout by a timer, and
 * either wakes the next pass.  A pass runs at most 100 iterations, so a
 * busy engine never starves the toolkit's own events.  Threads of the
 * engine that post work to the context write its wake-up descriptor,
 * which is one of those watched.
 */
#include "glib_pump.h"

#include <glib.h>

#include <juce_events/juce_events.h>

#include <map>
#include <memory>
#include <vector>

namespace vyl::web {

namespace {

constexpr int kIterationsPerWake = 100;

class GlibPump : private juce::Timer {
public:
    GlibPump() : context_(g_main_context_default()) { g_main_context_acquire(context_); }
    ~GlibPump() override
    {
        stopTimer();
        for (const auto &[fd, events] : watched_)
            juce::LinuxEventLoop::unregisterFdCallback(fd);
        g_main_context_release(context_);
    }

    void run()
    {
        if (running_)
            return; // a handler of the context ran the message loop
        running_ = true;
        for (int i = 0; i < kIterationsPerWake && g_main_context_iteration(context_, FALSE); i++) {
        }
        const int timeout = watch_again();
        running_ = false;
        if (timeout < 0)
            stopTimer();
        else
            startTimer(juce::jmax(1, timeout));
    }

private:
    void timerCallback() override { run(); }

    // One whole cycle of the context that waits on nothing, to learn what
    // it would wait on; answers its timeout in milliseconds (-1: none).
    int watch_again()
    {
        gint priority = 0;
        g_main_context_prepare(context_, &priority);
        gint timeout = -1;
        std::vector<GPollFD> fds(8);
        gint count = 0;
        while ((count = g_main_context_query(context_, priority, &timeout, fds.data(), static_cast<gint>(fds.size()))) >
               static_cast<gint>(fds.size()))
            fds.resize(static_cast<size_t>(count));
        fds.resize(static_cast<size_t>(count));
        if (g_main_context_check(context_, priority, fds.data(), count))
            g_main_context_dispatch(context_);
        std::map<int, short> wanted;
        for (const GPollFD &fd : fds)
            wanted[fd.fd] |= static_cast<short>(fd.events);
        update_watches(wanted);
        return timeout;
    }

    void update_watches(const std::map<int, short> &wanted)
    {
        for (auto it = watched_.begin(); it != watched_.end();) {
            auto found = wanted.find(it->first);
            if (found == wanted.end() || found->second != it->second) {
                juce::LinuxEventLoop::unregisterFdCallback(it->first);
                it = watched_.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto &[fd, events] : wanted) {
            if (watched_.count(fd))
                continue;
            juce::LinuxEventLoop::registerFdCallback(fd, [](int) { glib_pump_run(); }, events);
            watched_[fd] = events;
        }
    }

    GMainContext *context_;
    std::map<int, short> watched_;
    bool running_ = false;
};

std::unique_ptr<GlibPump> &pump()
{
    static std::unique_ptr<GlibPump> p;
    return p;
}

} // namespace

void glib_pump_start()
{
    if (!pump()) {
        pump() = std::make_unique<GlibPump>();
        pump()->run();
    }
}

void glib_pump_stop()
{
    pump().reset();
}

void glib_pump_run()
{
    if (pump())
        pump()->run();
}

} // namespace vyl::web
