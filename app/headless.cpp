/*
 * The run without windows.  The start-up makes the kernel and every
 * layer's classes, then the application's services; each file named on
 * the command line goes to the drop loader as if dropped on the
 * application; then the main queues are pumped until SIGINT or SIGTERM
 * (or, asked to quit after loading, until a pass finds nothing queued),
 * and the shutdown ends the run.  Every post goes to the console store
 * and also to standard output as its export line, so scripts can read
 * what a patcher printed.
 */
#include "headless.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <optional>

#include <juce_core/juce_core.h>

#include "vyl/internal/loader.h"
#include "vyl/pathobject.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"
#include "vyl/internal/class.h"
#include "vyl/internal/console.h"

#include "shell/vylapplication.h"

namespace vyl::app {

namespace {

volatile std::sig_atomic_t s_quit = 0;

void on_signal(int)
{
    s_quit = 1;
}

void catch_quit_signals()
{
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

/* Echoes the console rows posted since the last call. */
class Echo {
public:
    void flush()
    {
        std::vector<vyl::console::Row> rows = vyl::console::rows();
        if (rows.size() < m_printed)
            m_printed = 0; // the store was cleared
        for (size_t k = m_printed; k < rows.size(); ++k) {
            const vyl::console::Row &row = rows[k];
            if (row.refname && row.refname->s_name[0])
                std::printf("%s: ", row.refname->s_name);
            std::printf("%s\n", row.text.c_str());
        }
        m_printed = rows.size();
        std::fflush(stdout);
    }

private:
    size_t m_printed = 0;
};

void unable_to_open(const std::string &file)
{
    std::string line = "Vyl: unable to open " + file + "\n";
    cocoa_utils_outputdebugstring(line.c_str());
}

/* Hands the file to the drop loader; true when it became a document or
   object. */
bool open_file(const std::string &file)
{
    std::error_code ec;
    std::string full = std::filesystem::absolute(file, ec).lexically_normal().string();
    char name[MAX_PATH_CHARS] = {};
    t_pathid path = 0;
    if (ec || !std::filesystem::is_regular_file(full, ec) || path_frompathname(full.c_str(), &path, name) != 0 ||
        !name[0]) {
        unable_to_open(file);
        return false;
    }
    t_object *opened = nullptr;
    dropload_extended(name, path, &opened);
    return opened != nullptr;
}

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
        h.quit_application = [] { s_quit = 1; };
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
        else if (arg[0] != '-')
            line.files.emplace_back(arg);
    }
    return line;
}

const char *usage()
{
    return "usage: vyl [options] [FILE...]\n"
           "Opens each FILE (a patcher, message text, ...) as if dropped on the application.\n"
           "  --headless         run without any window (no display needed); posts also go to\n"
           "                     standard output; SIGINT or SIGTERM end the run\n"
           "  --quit-after-load  quit once every file is loaded and the work it queued has run\n"
           "  --help             show this text\n"
           "The exit status is non-zero when files were named and none could be opened.\n";
}

int run(const CommandLine &line)
{
    catch_quit_signals();
    startup_kernel();
    startup_application();
    cpost("Vyl is starting: %s\n", juce::SystemStats::getJUCEVersion().toRawUTF8());
    PumpHost host;
    vyl::appshell::vylapplication_sethost(host.host());
    sched_set_triggerscheddequeuemethod(vylapplication_triggerscheddequeue);
    sysqelem_set_triggersysqelemdequeuemethod(vylapplication_triggersysqelemdequeue);
    vylapplication_init();
    Echo echo;
    size_t opened = 0;
    for (const std::string &file : line.files) {
        if (s_quit)
            break;
        opened += open_file(file) ? 1 : 0;
        echo.flush();
    }
    int idle_passes = 0;
    while (!s_quit) {
        bool ran = host.run_slice();
        echo.flush();
        // A pass that only polled the clocks is not work: quitting after
        // the load waits for the queues to go quiet.
        idle_passes = ran && vyl::appshell::vylapplication_handler()->servedQueues() ? 0 : idle_passes + 1;
        if (line.quit_after_load && idle_passes >= 2)
            break;
    }
    echo.flush();
    sched_set_triggerscheddequeuemethod(nullptr);
    sysqelem_set_triggersysqelemdequeuemethod(nullptr);
    vylapplication_shutdown();
    obex_shutdown();
    vylwindow_shutdown();
    return !line.files.empty() && opened == 0 ? 1 : 0;
}

} // namespace vyl::app
