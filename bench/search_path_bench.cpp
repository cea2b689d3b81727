// Building the search path: a generated tree of 10,000 files in 500
// folders (20 top folders holding 24 subfolders each, 20 files in every
// folder) is built recursively into the search path and removed again.
// Items per second are folders entered.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "vyl/internal/path.h"
#include "vyl/internal/pathlist.h"

namespace {

namespace fs = std::filesystem;

struct Tree {
    std::string root;
    Tree()
    {
        char pattern[] = "/tmp/vyl-bench-tree-XXXXXX";
        root = mkdtemp(pattern);
        for (int top = 0; top < 20; ++top)
            for (int sub = 0; sub < 25; ++sub) {
                const std::string folder =
                    root + "/top" + std::to_string(top) + (sub ? "/sub" + std::to_string(sub) : std::string());
                fs::create_directories(folder);
                for (int f = 0; f < 20; ++f)
                    std::ofstream(folder + "/file" + std::to_string(f) + ".txt") << "x";
            }
    }
    ~Tree()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

void BM_BuildSearchPath(benchmark::State &state)
{
    Tree tree;
    t_pathid path = 0;
    char name[MAX_PATH_CHARS];
    path_frompathname(tree.root.c_str(), &path, name);
    t_pathlink **list = path_listhead(PATHLIST_SEARCH);
    long nodes = 0;
    for (auto _ : state) {
        path_build(list, path, 1);
        nodes = path_listcount(list);
        path_removepath(path);
        path_freeunlinked();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.SetItemsProcessed(state.iterations() * nodes);
}
BENCHMARK(BM_BuildSearchPath)->Unit(benchmark::kMillisecond);

} // namespace
