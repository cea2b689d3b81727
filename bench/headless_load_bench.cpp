// Loading a patcher from the command line, side by side with the peer
// patching system Pd (run when `pd` is on the PATH): a chain of N "+ 1"
// boxes in series, a "loadbang" at its head and a "print" at its end, run
// with `vyl --headless --quit-after-load`; Pd opens the same chain (its
// load bang sends "; pd quit") with `pd -nogui -batch`.  Each round runs
// the empty patcher and the chain of both programs one after the other, so
// both see the same machine; a row reports the medians of its rounds:
//
// - vyl_s, pd_s: the wall time of the chain minus that of the empty patcher;
// - vyl_kb_per_box, pd_kb_per_box: the peak resident memory of the chain
//   above that of the empty patcher, per box;
// - time_ratio (pd_s / vyl_s, above 1 when Vyl is faster) and mem_ratio
//   (Vyl's memory over Pd's).
//
// Without Pd the pd_ and ratio counters are left out, and the benchmark
// says so once.  Pd's load grows faster than linearly (100,000 boxes take
// it many minutes a round), so it loads chains of up to 20,000 boxes
// unless VYL_LOADBENCH_PD_BOXES names a larger limit.  The rounds are the benchmark's iterations (3 by default).
//
// SaveChain loads the same chain inside this program and saves it to its
// file, once a round: load_s, save_s and save_over_load (medians), since a
// patcher must save in no more time than it takes to load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "child_process.h"
#include "work_folder.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/path.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace {

namespace fs = std::filesystem;

const fs::path &work_folder()
{
    return benchfolder::work_folder("vyl-loadbench");
}

std::string vyl_chain(long boxes)
{
    fs::path path = work_folder() / ("chain" + std::to_string(boxes) + ".vylpat");
    std::ofstream out(path);
    auto box = [&out](long id, const char *text, int ins, int outs, long x, long y) {
        out << (id ? "," : "") << "{\"box\":{\"id\":\"obj-" << id << "\",\"vylclass\":\"newobj\",\"text\":\"" << text
            << "\",\"numinlets\":" << ins << ",\"numoutlets\":" << outs << ",\"patching_rect\":[" << x << ".0," << y
            << ".0,40.0,22.0]}}";
    };
    out << "{\"patcher\":{\"rect\":[0,0,1000,800],\"boxes\":[";
    box(0, "loadbang", 1, 1, 10, 10);
    for (long k = 1; k <= boxes; ++k)
        box(k, "+ 1", 2, 1, (k / 40) * 60 % 4000, (k % 40) * 20);
    box(boxes + 1, "print", 1, 0, 10, 900);
    out << "],\"lines\":[";
    for (long k = 0; k <= boxes; ++k)
        out << (k ? "," : "") << "{\"patchline\":{\"source\":[\"obj-" << k << "\",0],\"destination\":[\"obj-"
            << k + 1 << "\",0]}}";
    out << "]}}\n";
    return path;
}

/* The peer's own form of the chain: its load bang quits. */
std::string pd_chain(long boxes)
{
    fs::path path = work_folder() / ("chain" + std::to_string(boxes) + ".pd");
    std::ofstream out(path);
    out << "#N canvas 0 50 1000 800 12;\n";
    for (long k = 0; k < boxes; ++k)
        out << "#X obj " << (k / 40) * 60 % 4000 << " " << (k % 40) * 20 << " + 1;\n";
    out << "#X obj 10 10 loadbang;\n#X msg 10 40 \\; pd quit;\n";
    for (long k = 0; k + 1 < boxes; ++k)
        out << "#X connect " << k << " 0 " << k + 1 << " 0;\n";
    out << "#X connect " << boxes << " 0 " << boxes + 1 << " 0;\n";
    return path;
}

using benchchild::Run;

/* Runs the program, its output discarded, with HOME and the XDG folders in
   the work folder. */
Run run(const std::vector<std::string> &args)
{
    return benchchild::run(args, (work_folder() / "home").string());
}

Run run_vyl(const std::string &file)
{
    return run({VYL_BINARY, "--headless", "--quit-after-load", file});
}

Run run_pd(const std::string &file)
{
    return run({"pd", "-nogui", "-nosound", "-nomidi", "-batch", "-noprefs", "-nrt", "-stderr", file});
}

bool have_pd()
{
    static const bool found = [] {
        bool ok = std::system("command -v pd >/dev/null 2>&1") == 0;
        if (!ok)
            std::fprintf(stderr, "pd is not installed: the Pd rows are skipped\n");
        return ok;
    }();
    return found;
}

/* The longest chain Pd is asked to load. */
long pd_limit()
{
    const char *given = std::getenv("VYL_LOADBENCH_PD_BOXES");
    return given && *given ? std::atol(given) : 20000;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/* One program's figures over the rounds: time and memory above the empty
   patcher's of the same round. */
struct Rows {
    std::vector<double> seconds, kb;
    bool add(const Run &empty, const Run &chain)
    {
        if (!empty.ok || !chain.ok)
            return false;
        seconds.push_back(chain.seconds - empty.seconds);
        kb.push_back(chain.peak_kb - empty.peak_kb);
        return true;
    }
};

void BM_LoadChain(benchmark::State &state)
{
    const long boxes = long(state.range(0));
    const bool pd = have_pd() && boxes <= pd_limit();
    if (have_pd() && !pd)
        std::fprintf(stderr, "%ld boxes: above VYL_LOADBENCH_PD_BOXES, the Pd row is skipped\n", boxes);
    const std::string vyl_empty = vyl_chain(0), vyl_file = vyl_chain(boxes);
    const std::string pd_empty = pd ? pd_chain(0) : "", pd_file = pd ? pd_chain(boxes) : "";
    Rows vyl, peer;
    for (auto _ : state) {
        if (!vyl.add(run_vyl(vyl_empty), run_vyl(vyl_file))) {
            state.SkipWithError("vyl did not load the chain");
            return;
        }
        if (pd && !peer.add(run_pd(pd_empty), run_pd(pd_file))) {
            state.SkipWithError("pd did not load the chain");
            return;
        }
        state.SetIterationTime(vyl.seconds.back());
    }
    const double vyl_s = median(vyl.seconds), vyl_kb = median(vyl.kb);
    state.counters["boxes"] = double(boxes);
    state.counters["vyl_s"] = vyl_s;
    state.counters["vyl_kb_per_box"] = vyl_kb / double(boxes);
    if (pd) {
        const double pd_s = median(peer.seconds), pd_kb = median(peer.kb);
        state.counters["pd_s"] = pd_s;
        state.counters["pd_kb_per_box"] = pd_kb / double(boxes);
        state.counters["time_ratio"] = vyl_s > 0 ? pd_s / vyl_s : 0;
        state.counters["mem_ratio"] = pd_kb > 0 ? vyl_kb / pd_kb : 0;
    }
}
BENCHMARK(BM_LoadChain)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SaveChain(benchmark::State &state)
{
    startup_application();
    const long boxes = long(state.range(0));
    /* A copy, which the saves overwrite. */
    const std::string file = (work_folder() / ("saved" + std::to_string(boxes) + ".vylpat")).string();
    fs::copy_file(vyl_chain(boxes), file, fs::copy_options::overwrite_existing);
    t_pathid folder = 0;
    char name[4096] = "";
    if (path_frompathname(file.c_str(), &folder, name) != 0) {
        state.SkipWithError("the chain's folder is not in the path table");
        return;
    }
    std::vector<double> load_s, save_s;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        t_object *patcher = nullptr;
        if (!dropload_extended(name, short(folder), &patcher) || !patcher) {
            state.SkipWithError("the chain could not be loaded");
            return;
        }
        auto loaded = std::chrono::steady_clock::now();
        t_atom_long err = jpatcher_saveto(patcher, nullptr, name, short(folder), 0);
        auto saved = std::chrono::steady_clock::now();
        object_free(patcher);
        if (err) {
            state.SkipWithError("the chain could not be saved");
            return;
        }
        load_s.push_back(std::chrono::duration<double>(loaded - start).count());
        save_s.push_back(std::chrono::duration<double>(saved - loaded).count());
        state.SetIterationTime(save_s.back());
    }
    state.counters["load_s"] = median(load_s);
    state.counters["save_s"] = median(save_s);
    state.counters["save_over_load"] = median(save_s) / median(load_s);
}
BENCHMARK(BM_SaveChain)->Arg(20000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
