// Vyl's JSON reader and writer beside the two JSON libraries Debian ships
// (nlohmann's json and RapidJSON, built into this program only), on the
// same patcher-like texts of about 1 MB and 16 MB: reading warm, reading
// first in a fresh process, writing (each library's indenting writer) and
// freeing the read tree; reading a flat array of 16 MB of numbers, warm;
// and appending 1,000 to 1,000,000 new keys to one dictionary.
//
// The ratios only hold still when the libraries take turns in one process:
//   vyl_json_peers_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//                        --benchmark_report_aggregates_only=true
//
// A first read runs in a fresh run of this program, started for that one
// read, so it finds the heaps as a newly started application does.  It
// reports its time and the memory the tree took (counter bytes_per_byte:
// resident bytes added per byte of text).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "vyl/vyl.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/jsonwriter.h"
#include "json_number_text.h"

namespace {

// ---- the texts -------------------------------------------------------------

// A patcher of boxes and patchlines, written by nlohmann's json (keys in
// the order made, tab-indented, as Vyl writes its files), so that making the
// text leaves Vyl's heaps untouched.
std::string patcher_text(long boxes)
{
    using Json = nlohmann::ordered_json;
    static const char *const classes[] = {"newobj", "message", "toggle", "number", "comment"};
    static const char *const texts[] = {"+ 1", "metro 500", "pack 0 0. sym", "route set bang",
                                        "prepend set", "line 0. 20", "gate 2 1", "t b b i"};
    Json box_list = Json::array(), line_list = Json::array();
    for (long i = 0; i < boxes; ++i) {
        Json box = {{"id", "obj-" + std::to_string(i)},
                    {"maxclass", classes[i % 5]},
                    {"numinlets", 2},
                    {"numoutlets", 1 + i % 3},
                    {"outlettype", {"", "bang"}},
                    {"patching_rect", {30.0 + (i % 40) * 25.5, 12.0 + (i / 40) * 30.0, 50.0 + i % 7, 22.0}},
                    {"text", texts[i % 8]}};
        box_list.push_back({{"box", std::move(box)}});
        Json line = {{"destination", {"obj-" + std::to_string((i * 7 + 1) % boxes), 0}},
                     {"source", {"obj-" + std::to_string(i), i % 2}},
                     {"order", i % 3}};
        line_list.push_back({{"patchline", std::move(line)}});
    }
    Json patcher = {{"fileversion", 1},
                    {"rect", {100.0, 200.0, 300.0, 400.0}},
                    {"description", "a benchmark patcher with \"quoted\" text"},
                    {"boxes", std::move(box_list)},
                    {"lines", std::move(line_list)}};
    return Json{{"patcher", std::move(patcher)}}.dump(1, '\t');
}

enum Size { kOneMB = 0, kSixteenMB = 1, kNumbers = 2 };

const std::string &text_of(int size)
{
    if (size == kOneMB) {
        static const std::string small = patcher_text(2250);
        return small;
    }
    if (size == kNumbers) {
        static const std::string numbers = json_number_text();
        return numbers;
    }
    static const std::string large = patcher_text(36000);
    return large;
}

// ---- the three libraries ----------------------------------------------------

// Each library reads into a tree of its own that writes and frees itself.
struct VylTree {
    t_atom root{};
    bool read(const std::string &text)
    {
        t_jsonreader *reader = jsonreader_new();
        const t_kernel_err err = jsonreader_parse_len(reader, text.data(), static_cast<t_atom_long>(text.size()), &root);
        object_free(reader);
        return err == 0;
    }
    size_t write() const
    {
        t_jsonwriter *w = jsonwriter_new();
        jsonwriter_writeatom(w, &root);
        t_handle h = nullptr;
        jsonwriter_getoutput(w, &h);
        const auto size = static_cast<size_t>(w->w_used);
        benchmark::DoNotOptimize(*h);
        object_free(w);
        return size;
    }
    void free() { json_freeatoms(1, &root); }
};

struct NlohmannTree {
    nlohmann::json root;
    bool read(const std::string &text)
    {
        root = nlohmann::json::parse(text, nullptr, false);
        return !root.is_discarded();
    }
    size_t write() const { return root.dump(1, '\t').size(); }
    void free() { nlohmann::json().swap(root); }
};

struct RapidTree {
    std::unique_ptr<rapidjson::Document> root = std::make_unique<rapidjson::Document>();
    bool read(const std::string &text)
    {
        root->Parse(text.data(), text.size());
        return !root->HasParseError();
    }
    size_t write() const
    {
        rapidjson::StringBuffer out;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> w(out);
        w.SetIndent('\t', 1);
        root->Accept(w);
        return out.GetSize();
    }
    void free() { root.reset(); }
};

// ---- first reads in fresh processes ------------------------------------------

long resident_bytes()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

struct FirstRead {
    double seconds = -1;
    double bytes_per_byte = 0;
};

template <class Tree>
FirstRead read_first(const std::string &text)
{
    const long before = resident_bytes();
    const auto start = std::chrono::steady_clock::now();
    Tree tree;
    const bool ok = tree.read(text);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    FirstRead r;
    r.seconds = ok ? took.count() : -1;
    r.bytes_per_byte = static_cast<double>(resident_bytes() - before) / static_cast<double>(text.size());
    return r;
}

const char *const kChildRequest = "VYL_JSON_FIRST_READ"; // "<library><size> <fd>"

// Runs this program again with only the child's benchmark, which reads once
// and writes what it found to the pipe.
FirstRead ask_fresh_process(char library, int size)
{
    FirstRead r;
    int answer[2];
    if (pipe(answer))
        return r;
    const std::string request = std::string(kChildRequest) + "=" + library + std::to_string(size) + " " +
                                std::to_string(answer[1]);
    std::vector<char *> env;
    for (char **e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(const_cast<char *>(request.c_str()));
    env.push_back(nullptr);
    char exe[] = "/proc/self/exe", filter[] = "--benchmark_filter=^BM_first_read_in_child";
    char *argv[] = {exe, filter, nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&quiet, answer[0]);
    pid_t child = -1;
    const int failed = posix_spawn(&child, exe, &quiet, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&quiet);
    close(answer[1]);
    if (!failed && read(answer[0], &r, sizeof r) != sizeof r)
        r.seconds = -1;
    close(answer[0]);
    if (!failed)
        waitpid(child, nullptr, 0);
    return r;
}

void BM_first_read_in_child(benchmark::State &state, char library, int size, int fd)
{
    FirstRead r;
    const std::string &text = text_of(size);
    // Making the text left freed heap behind, which a read would reuse.
    malloc_trim(0);
    for (auto _ : state) {
        r = library == 'v' ? read_first<VylTree>(text)
            : library == 'n' ? read_first<NlohmannTree>(text)
                             : read_first<RapidTree>(text);
    }
    (void)!write(fd, &r, sizeof r);
}

// Registered only in a process started for one first read.
const bool kIsChild = [] {
    const char *request = std::getenv(kChildRequest);
    char library = 0;
    int size = 0, fd = -1;
    if (!request || std::sscanf(request, "%c%d %d", &library, &size, &fd) != 3 || size < 0 || size > 1)
        return false;
    benchmark::RegisterBenchmark("BM_first_read_in_child", BM_first_read_in_child, library, size, fd)
        ->Iterations(1);
    return true;
}();

// ---- the measures -------------------------------------------------------------

void set_bytes(benchmark::State &state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

template <class Tree>
void BM_read(benchmark::State &state)
{
    const std::string &text = text_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Tree tree;
        if (!tree.read(text))
            state.SkipWithError("the text did not read");
        state.PauseTiming();
        tree.free();
        state.ResumeTiming();
    }
    set_bytes(state, text.size());
}

void BM_first_read(benchmark::State &state, char library)
{
    const int size = static_cast<int>(state.range(0));
    FirstRead r;
    for (auto _ : state) {
        r = ask_fresh_process(library, size);
        if (r.seconds < 0) {
            state.SkipWithError("the first read failed");
            break;
        }
        state.SetIterationTime(r.seconds);
    }
    set_bytes(state, text_of(size).size());
    state.counters["bytes_per_byte"] = r.bytes_per_byte;
}

template <class Tree>
void BM_write(benchmark::State &state)
{
    Tree tree;
    if (!tree.read(text_of(static_cast<int>(state.range(0)))))
        state.SkipWithError("the text did not read");
    size_t size = 0;
    for (auto _ : state)
        size = tree.write();
    tree.free();
    set_bytes(state, size);
}

// Bytes are those of the text that was read, so the figure compares with
// reading it.  The count of frees is fixed: a tree that frees in
// microseconds (RapidJSON's) would otherwise take thousands of untimed
// reads to fill the framework's minimum time.
constexpr int kFrees = 8;

template <class Tree>
void BM_free(benchmark::State &state)
{
    const std::string &text = text_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Tree tree;
        if (!tree.read(text))
            state.SkipWithError("the text did not read");
        state.ResumeTiming();
        tree.free();
    }
    set_bytes(state, text.size());
}

#define PEER_BENCHMARKS(Tree, library)                                                                            \
    BENCHMARK_TEMPLATE(BM_read, Tree)->Arg(kOneMB)->Arg(kSixteenMB)->Arg(kNumbers)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_first_read, Tree, library)                                                         \
        ->Arg(kOneMB)                                                                                             \
        ->Arg(kSixteenMB)                                                                                         \
        ->UseManualTime()                                                                                         \
        ->Iterations(3)                                                                                           \
        ->Unit(benchmark::kMillisecond);                                                                          \
    BENCHMARK_TEMPLATE(BM_write, Tree)->Arg(kOneMB)->Arg(kSixteenMB)->Unit(benchmark::kMillisecond);              \
    BENCHMARK_TEMPLATE(BM_free, Tree)->Arg(kOneMB)->Arg(kSixteenMB)->Iterations(kFrees)->Unit(benchmark::kMillisecond)

PEER_BENCHMARKS(VylTree, 'v');
PEER_BENCHMARKS(NlohmannTree, 'n');
PEER_BENCHMARKS(RapidTree, 'r');

// ---- one dictionary growing ------------------------------------------------------

const std::vector<t_symbol *> &keys_upto(int64_t n)
{
    static std::vector<t_symbol *> keys;
    while (static_cast<int64_t>(keys.size()) < n)
        keys.push_back(gensym(("json_peers_bench_key_" + std::to_string(keys.size())).c_str()));
    return keys;
}

// Appending n new keys to a new dictionary; freeing it is not timed.
void BM_dictionary_append(benchmark::State &state)
{
    const int64_t n = state.range(0);
    const std::vector<t_symbol *> &keys = keys_upto(n);
    for (auto _ : state) {
        t_dictionary *d = dictionary_new();
        for (int64_t i = 0; i < n; ++i)
            dictionary_appendlong(d, keys[static_cast<size_t>(i)], i);
        state.PauseTiming();
        object_free(d);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_dictionary_append)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dictionary_append)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
