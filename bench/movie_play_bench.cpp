// The cost of the movie box: the built application showing a patcher
// window with a 320 x 240 "imovie" playing a movie made here (ten seconds
// of GStreamer's test pattern, 30 frames a second), as the share of one
// core its process takes over four seconds of playing, side by side with
// the same window whose movie box has no movie.  Needs a display: run it
// under xvfb-run -a.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path &work_folder()
{
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("vyl-moviebench-" + std::to_string(getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

std::string test_movie()
{
    const fs::path path = work_folder() / "ball.ogv";
    if (!fs::exists(path)) {
        const std::string command =
            "gst-launch-1.0 -q videotestsrc num-buffers=300 pattern=ball ! "
            "video/x-raw,width=320,height=240,framerate=30/1 ! theoraenc ! oggmux ! filesink location='" +
            path.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return "";
    }
    return path.string();
}

std::string patcher_with_movie(const std::string &movie)
{
    const fs::path path = work_folder() / (movie.empty() ? "still.vylpat" : "movie.vylpat");
    std::ofstream(path)
        << R"({"patcher": {"rect": [0, 0, 400, 320], "boxes": [{"box": {"id": "obj-1",
        "vylclass": "imovie", "name": ")"
        << (movie.empty() ? "nothing.ogv" : movie)
        << R"(", "autofit": 0, "border": 0, "patching_rect": [10.0, 10.0, 320.0, 240.0]}}], "lines": []}})";
    return path.string();
}

/* The process's user and system time so far, in seconds. */
double cpu_seconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) // state ... cmajflt: fields 3 to 13
        fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / double(sysconf(_SC_CLK_TCK));
}

void measure(benchmark::State &state, bool with_movie)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run -a");
        return;
    }
    const std::string movie = with_movie ? test_movie() : "";
    if (with_movie && movie.empty()) {
        state.SkipWithError("gst-launch-1.0 made no movie");
        return;
    }
    const std::string file = patcher_with_movie(movie);
    double share = 0;
    for (auto _ : state) {
        // A home of its own each time: a killed run's recovered documents
        // would open with the next.
        static int runs = 0;
        const fs::path home = work_folder() / ("home" + std::to_string(++runs));
        fs::create_directories(home);
        benchchild::run({VYL_BINARY, file}, home.string(), "/dev/null", [&](pid_t pid, const std::atomic<bool> &ended) {
            std::this_thread::sleep_for(2s); // the window shown, the movie playing
            const double before = cpu_seconds(pid);
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(4s);
            const double spent = cpu_seconds(pid) - before;
            share = spent / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!ended)
                kill(pid, SIGKILL);
        });
        state.SetIterationTime(4);
    }
    state.counters["core_share"] = share;
}

void BM_MovieBoxPlaying(benchmark::State &state)
{
    measure(state, true);
}

void BM_MovieBoxWithoutMovie(benchmark::State &state)
{
    measure(state, false);
}

} // namespace

BENCHMARK(BM_MovieBoxPlaying)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_MovieBoxWithoutMovie)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
