// The wall time of `vyl --headless --quit-after-load` on a generated
// patcher of N boxes in series, each box an "int" feeding the next
// (N = 0 is the empty patcher: the cost of starting and ending the
// program).  Each iteration runs the built program once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string generated(long boxes)
{
    std::string path = std::filesystem::temp_directory_path() / ("vyl-bench-" + std::to_string(getpid()) + "-" +
                                                                 std::to_string(boxes) + ".vylpat");
    std::ofstream out(path);
    out << "{\"patcher\":{\"rect\":[0,0,640,480],\"boxes\":[";
    for (long k = 1; k <= boxes; ++k)
        out << (k > 1 ? "," : "") << "{\"box\":{\"id\":\"obj-" << k
            << "\",\"vylclass\":\"newobj\",\"text\":\"int\",\"numinlets\":2,\"numoutlets\":1,"
               "\"patching_rect\":[20.0,"
            << 20 + 30 * k << ".0,40.0,22.0]}}";
    out << "],\"lines\":[";
    for (long k = 1; k < boxes; ++k)
        out << (k > 1 ? "," : "") << "{\"patchline\":{\"source\":[\"obj-" << k << "\",0],\"destination\":[\"obj-"
            << k + 1 << "\",0]}}";
    out << "]}}\n";
    return path;
}

bool run_vyl(const std::string &file)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(127);
        execl(VYL_BINARY, "vyl", "--headless", "--quit-after-load", file.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_HeadlessLoad(benchmark::State &state)
{
    std::string file = generated(state.range(0));
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!run_vyl(file)) {
            state.SkipWithError("vyl did not load the patcher");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["boxes"] = double(state.range(0));
    std::filesystem::remove(file);
}
BENCHMARK(BM_HeadlessLoad)->Arg(0)->Arg(1000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
