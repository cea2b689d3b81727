// One million posts into the Console from the built application: a patcher
// whose load bang starts the test-only "flood" external
// (bench/console_flood), a thousand bangs into a "print" each millisecond
// for a thousand ticks, run with `vyl --quit-after-load` headless, windowed
// with the Console window closed and windowed with it open, in one run.
// Each row reports, as medians of its rounds:
//
// - rows_per_s: the posts over the run's wall time minus that of the same
//   patcher posting nothing (start-up and shutdown);
// - peak_MB: the child's peak resident memory;
// - echoed: the rows standard output received (every one, always), and
//   overflows: the bursts the post queue refused in part ("Too many lines").
//
// While the posts arrive in the open Console's run, Ctrl+M is pressed in
// the patcher window again and again, which brings the Console forward:
// key_ms_median and key_ms_max are the times until the Console is the
// active window.  The last row measures the same on a patcher that posts
// once a millisecond, for comparison.  The windowed rows need a display
// and a window manager: run it under
//   xvfb-run -a sh tests/support/with_openbox.sh build/release/bench/vyl_console_flood_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "work_folder.h"
#include "vyl/special_folders.h" // VYL_MAKER_FOLDER

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long kTicks = 1000, kBangs = 1000;

const fs::path &work_folder()
{
    return benchfolder::work_folder("vyl-floodbench");
}

/* The application in a folder of its own, with the external in its root. */
const std::string &app_binary()
{
    static const std::string binary = [] {
        const fs::path app = work_folder() / "app";
        const fs::path bundle = app / "resources" / "externals" / "flood.vyo" / "Contents" / "Linux";
        fs::create_directories(bundle);
        fs::copy_file(VYL_FLOOD, bundle / "flood.so", fs::copy_options::overwrite_existing);
        fs::copy(fs::path(VYL_BINARY).parent_path() / "resources" / "interfaces", app / "resources" / "interfaces",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::error_code linked;
        fs::create_hard_link(VYL_BINARY, app / "vyl", linked);
        if (linked)
            fs::copy_file(VYL_BINARY, app / "vyl", fs::copy_options::overwrite_existing);
        return (app / "vyl").string();
    }();
    return binary;
}

/* loadbang -> flood TICKS BANGS -> print, and "print done" at its end. */
std::string patcher(const char *name, long ticks, long bangs)
{
    const fs::path path = work_folder() / (std::string(name) + ".vylpat");
    std::ofstream out(path);
    auto box = [&out](const char *id, const std::string &text, int y) {
        out << "{\"box\":{\"id\":\"" << id << "\",\"vylclass\":\"newobj\",\"text\":\"" << text
            << "\",\"patching_rect\":[20.0," << y << ".0,100.0,22.0]}}";
    };
    auto line = [&out](const char *from, int outlet, const char *to) {
        out << "{\"patchline\":{\"source\":[\"" << from << "\"," << outlet << "],\"destination\":[\"" << to
            << "\",0]}}";
    };
    out << "{\"patcher\":{\"rect\":[0,0,400,300],\"boxes\":[";
    box("lb", "loadbang", 20);
    out << ",";
    box("fl", "flood " + std::to_string(ticks) + " " + std::to_string(bangs), 60);
    out << ",";
    box("pr", "print", 100);
    out << ",";
    box("dn", "print done", 140);
    out << "],\"lines\":[";
    line("lb", 0, "fl");
    out << ",";
    line("fl", 0, "pr");
    out << ",";
    line("fl", 1, "dn");
    out << "]}}\n";
    return path.string();
}

/* Whether the windowed start shows the Console; no run reopens the
   windows of the one before.  The settings folder is named after the
   program. */
void console_at_startup(bool shown)
{
    const fs::path settings =
        work_folder() / "home" / ".config" / VYL_MAKER_FOLDER / fs::path(VYL_BINARY).filename() / "Settings";
    fs::create_directories(settings);
    std::ofstream(settings / "vylpreferences.vylpref")
        << "{\"preferences\":{\"vylatstartup\":" << (shown ? 1 : 0) << ",\"restorewindows\":0}}\n";
}

/* A command's first line of output, without its line feed. */
std::string first_line(const std::string &command)
{
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
    char line[256] = "";
    if (!pipe || !std::fgets(line, sizeof line, pipe.get()))
        return "";
    std::string text(line);
    text.erase(text.find_last_not_of("\n") + 1);
    return text;
}

std::string window_named(const char *name, const std::atomic<bool> &ended)
{
    for (auto until = Clock::now() + std::chrono::seconds(20); !ended && Clock::now() < until;) {
        const std::string id = first_line(std::string("xdotool search --onlyvisible --name '^") + name + "$'");
        if (!id.empty())
            return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
}

std::string active_window()
{
    return first_line("xdotool getactivewindow");
}

/* While the child runs: Ctrl+M in the patcher window, and the time until
   the Console is the active window, again and again. */
benchchild::Watcher press_keys(const char *patcher_window, std::vector<double> *answers)
{
    return [patcher_window, answers](pid_t, const std::atomic<bool> &ended) {
        const std::string window = window_named(patcher_window, ended);
        const std::string console = window_named("Vyl Console", ended);
        while (!ended && !window.empty() && !console.empty()) {
            first_line("xdotool windowactivate --sync " + window);
            if (active_window() != window)
                continue;
            const Clock::time_point pressed = Clock::now();
            first_line("xdotool key ctrl+m");
            while (!ended && active_window() != console && Clock::now() - pressed < std::chrono::seconds(5))
                ;
            if (!ended)
                answers->push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    };
}

long lines_of(const std::string &path, const std::string &part)
{
    std::ifstream in(path);
    long count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.find(part) != std::string::npos;
    return count;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

enum Mode { kHeadless, kConsoleClosed, kConsoleOpen, kConsoleOpenOnePostAMillisecond };

void BM_Flood(benchmark::State &state)
{
    const Mode mode = Mode(state.range(0));
    if (mode != kHeadless && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run with openbox (see the file's head)");
        return;
    }
    const bool slow = mode == kConsoleOpenOnePostAMillisecond;
    const long ticks = slow ? 5000 : kTicks, bangs = slow ? 1 : kBangs;
    const std::string silent = patcher("silent", 0, 0), posts = patcher("posts", ticks, bangs);
    console_at_startup(mode != kConsoleClosed);
    std::vector<std::string> args = {app_binary(), "--quit-after-load"};
    if (mode == kHeadless)
        args.push_back("--headless");
    const std::string home = (work_folder() / "home").string(), out = (work_folder() / "stdout").string();
    std::vector<double> rates, peaks, answers;
    long echoed = 0, overflows = 0;
    for (auto _ : state) {
        std::vector<std::string> empty = args, full = args;
        empty.push_back(silent);
        full.push_back(posts);
        const benchchild::Run before = benchchild::run(empty, home);
        const benchchild::Watcher keys = mode >= kConsoleOpen ? press_keys("posts", &answers) : benchchild::Watcher{};
        const benchchild::Run run = benchchild::run(full, home, out, keys);
        if (!before.ok || !run.ok) {
            state.SkipWithError("vyl did not run the patcher to its end");
            return;
        }
        const double seconds = std::max(1e-3, run.seconds - before.seconds);
        state.SetIterationTime(seconds);
        rates.push_back(double(ticks * bangs) / seconds);
        peaks.push_back(run.peak_kb / 1024);
        echoed = lines_of(out, "print: bang");
        overflows = lines_of(out, "Too many lines");
    }
    if (!slow) {
        state.counters["rows_per_s"] = median(rates);
        state.counters["peak_MB"] = median(peaks);
        state.counters["echoed"] = double(echoed);
        state.counters["overflows"] = double(overflows);
    }
    if (mode >= kConsoleOpen) {
        state.counters["key_presses"] = double(answers.size());
        state.counters["key_ms_median"] = median(answers);
        state.counters["key_ms_max"] = answers.empty() ? 0 : *std::max_element(answers.begin(), answers.end());
    }
}
BENCHMARK(BM_Flood)
    ->ArgName("headless_closed_open_slow")
    ->DenseRange(kHeadless, kConsoleOpenOnePostAMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
