/*
 * The run without windows: the same start-up, kernel object, event pump
 * and shutdown as the windowed application, with a plain loop in place of
 * the toolkit's.  Each document named on the command line is opened as if
 * dropped on the application; then the main queues are pumped until the
 * application object's quit ends the loop (SIGINT and SIGTERM ask it to
 * quit, as the system's quit request does), or, asked to quit after
 * loading, until a pass finds nothing queued.  Every post also goes to
 * standard output as its export line.
 */
#include "headless.h"

#include "midi_activity.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include <juce_core/juce_core.h>

#include "vyl/internal/startup.h"
#include "interface_slots.h"
#include "vyl/vyl.h"
#include "vyl/internal/class.h"
#include "vyl/internal/console.h"
#include "vyl/internal/appshell.h"
#include "vyl/vylremote.h"

#include "command_line.h"
#include "console_echo.h"
#include "quit_signals.h"
#include "vyl/internal/vylapplication.h"

namespace vyl::app {

namespace {

/* Set by the kernel object's quit; the loop ends. */
std::atomic<bool> s_quit{false};

/* The main-thread loop without a toolkit: the event pump of the kernel
   object "vylapplication" posts a pass or starts its timer here, and the
   loop runs it.  No timer thread runs the clocks headless, so every slice
   asks the pump for a poll, which it spaces by its interval like any
   other request. */
class PumpHost {
public:
    vyl::appshell::AppHost host()
    {
        vyl::appshell::AppHost h;
        h.sinks = vyl::appshell::kernel_sinks();
        h.sinks.post = [this] {
            std::lock_guard<std::mutex> held(m_mutex);
            m_posted = true;
            m_wake.notify_one();
        };
        h.sinks.start_timer = [this](int ms) {
            std::lock_guard<std::mutex> held(m_mutex);
            m_timer_due = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            m_wake.notify_one();
        };
        h.sinks.stop_timer = [this] {
            std::lock_guard<std::mutex> held(m_mutex);
            m_timer_due.reset();
        };
        h.run_loop = [this](int ms) {
            auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            while (!s_quit && std::chrono::steady_clock::now() < end)
                run_slice();
            return !s_quit;
        };
        h.quit_application = [] { s_quit.store(true); };
        return h;
    }

    /* Waits up to one slice for a posted pass or the timer and runs it;
       true when a pass ran. */
    bool run_slice()
    {
        vyl::appshell::MainThreadEventHandler *pump = vyl::appshell::vylapplication_handler();
        if (!pump)
            return false;
        pump->triggerSchedPoll();
        std::unique_lock<std::mutex> held(m_mutex);
        auto due = [this] { return m_posted || (m_timer_due && std::chrono::steady_clock::now() >= *m_timer_due); };
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
        if (m_timer_due && *m_timer_due < until)
            until = *m_timer_due;
        m_wake.wait_until(held, until, due);
        if (m_posted) {
            m_posted = false;
            held.unlock();
            pump->handleMessage();
            return true;
        }
        if (m_timer_due && std::chrono::steady_clock::now() >= *m_timer_due) {
            held.unlock();
            pump->timerCallback();
            return true;
        }
        return false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_posted = false;
    std::optional<std::chrono::steady_clock::time_point> m_timer_due;
};

} // namespace

CommandLine parse_command_line(int argc, const char *const argv[])
{
    CommandLine line;
    for (int k = 1; k < argc; ++k) {
        const char *arg = argv[k];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
            line.help = true;
        else if (std::strcmp(arg, "--headless") == 0)
            line.headless = true;
        else if (std::strcmp(arg, "--quit-after-load") == 0)
            line.quit_after_load = true;
        else if (std::strcmp(arg, "--safemode") == 0)
            line.safemode = true;
        else
            line.arguments.emplace_back(arg);
    }
    return line;
}

const char *usage()
{
    return "usage: vyl [options] [FILE...]\n"
           "Opens each FILE (a patcher, message text, ...) as if dropped on the application.\n"
           "  --headless         run without any window (no display needed)\n"
           "  --quit-after-load  quit once every file is loaded and the work it queued has run\n"
           "  --safemode         start without packages, as if Shift, Option and Control were held\n"
           "  --help             show this text\n"
           "Posts also go to standard output.  SIGINT or SIGTERM ask the application to quit.\n"
           "The exit status is non-zero when files were named and none could be opened.\n";
}

int exit_status(const Opened &opened)
{
    return opened.named > 0 && opened.opened == 0 ? 1 : 0;
}

int run(const CommandLine &line)
{
    catch_quit_signals();
    ConsoleEcho echo;
    vyl_early_startup();
    std::string joined;
    for (const std::string &argument : line.arguments)
        joined += (joined.empty() ? "" : " ") + argument;
    vylapp_setcommandline(joined.c_str());
    PumpHost host;
    vyl::appshell::vylapplication_sethost(host.host());
    Opened opened;
    fill_interface_slots();
    if (vyl_startup() == 0) {
        vylapplication_init();
        vylserver_getremoteurl(); // "/sms PORT" listens from launch
        opened = open_arguments(line.arguments);
        echo.flush();
        int idle_passes = 0;
        MidiActivity midi;
        while (!s_quit) {
            if (take_quit_request())
                object_method(gensym("vyl")->s_thing, gensym("quit"));
            bool ran = host.run_slice();
            echo.flush();
            // A pass that only polled the clocks is not work: quitting after
            // the load waits for the queues and the MIDI input to go quiet.
            const bool worked = ran && vyl::appshell::vylapplication_handler()->servedQueues();
            idle_passes = midi.busy() || worked ? 0 : idle_passes + 1;
            if (line.quit_after_load && idle_passes >= 2)
                break;
        }
        echo.flush();
    }
    vylapplication_shutdown();
    vyl_shutdown();
    return exit_status(opened);
}

} // namespace vyl::app
