// The dependency list of a patcher over a tree of 200 patcher files (20
// declared by the patcher, each declaring 9 more): the first refresh
// loads every file, a refresh with nothing changed should load none and
// cost at most a fifth of the first.  Compare the two in one run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vyl/internal/dependencylist.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/symbol.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"

namespace {

// Together these fix the expected size of the list: 20 * (9 + 1) = 200 files. Both benchmarks
// check against that product, so either number can change without touching the checks.
constexpr int k_declared = 20, k_each = 9;

// Pastes the names into the JSON unescaped, so they must hold no quotes or backslashes. An empty
// vector gives an empty dependencies array, which makes a leaf file.
std::string declaring(const std::vector<std::string> &names)
{
    std::string list;
    for (const std::string &n : names)
        list += (list.empty() ? "" : ",") + std::string("{\"name\":\"") + n + "\",\"type\":\"JSON\"}";
    return "{\"patcher\":{\"rect\":[0,0,640,480],\"dependencies\":[" + list + "],\"boxes\":[],\"lines\":[]}}";
}

struct Tree {
    std::string root;
    t_object *patcher = nullptr;

    Tree()
    {
        scheduler_init();
        jpatcher_api_init();
        // mkdtemp rewrites the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/vyl-deps-XXXXXX";
        root = mkdtemp(pattern);
        t_pathid folder = 0;
        char leaf[MAX_PATH_CHARS];
        path_frompathname(root.c_str(), &folder, leaf);
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        object_method(patcher, gensym("filename"), "Top.vylpat", reinterpret_cast<void *>(intptr_t(folder)));
        for (int d = 0; d < k_declared; ++d) {
            const std::string name = "d" + std::to_string(d);
            std::vector<std::string> inner;
            // For d0 this writes d0_0.vylpat to d0_8.vylpat. Each stream is a temporary that
            // closes at the end of its statement, so the text is on disk before the next step.
            for (int k = 0; k < k_each; ++k) {
                inner.push_back(name + "_" + std::to_string(k) + ".vylpat");
                std::ofstream(root + "/" + inner.back()) << declaring({});
            }
            std::ofstream(root + "/" + name + ".vylpat") << declaring(inner);
            // Only the 20 outer files are declared here; the other 180 are named solely in the
            // text of those files.
            jpatcher_adddependency(patcher, gensym((name + ".vylpat").c_str()), vyl_fourcc("JSON"));
        }
        // The dependencies are bare file names, so their folder joins the search path until the
        // destructor takes it out.
        path_addnamed(PATHLIST_SEARCH, root.c_str(), 1, 0);
    }
    ~Tree()
    {
        path_removenamed(0, root.c_str());
        object_free(patcher);
        std::filesystem::remove_all(root);
    }
};

// Built on the first call and shared by both benchmarks; the static is destroyed at program exit,
// which removes the folder.
Tree &tree()
{
    static Tree t;
    return t;
}

void BM_DependencyListFirstRefresh(benchmark::State &state)
{
    for (auto _ : state) {
        t_object *list = dependencylist_new(tree().patcher);
        // A list that missed files would give a flattering time, so the run is failed instead. The
        // list is freed first because the return skips the normal release.
        if (dependencylist_getsize(list) != k_declared * (k_each + 1)) {
            state.SkipWithError(("the tree is not listed whole: " + std::to_string(dependencylist_getsize(list))).c_str());
            object_free(list);
            return;
        }
        object_free(list);
    }
    state.counters["files"] = k_declared * (k_each + 1);
}
BENCHMARK(BM_DependencyListFirstRefresh)->Unit(benchmark::kMillisecond);

void BM_DependencyListRefreshUnchanged(benchmark::State &state)
{
    // Made outside the loop, so loading the files for the first time is not counted.
    t_object *list = dependencylist_new(tree().patcher);
    for (auto _ : state)
        dependencylist_refresh(list);
    if (dependencylist_getsize(list) != k_declared * (k_each + 1))
        state.SkipWithError("the tree is not listed whole");
    object_free(list);
    state.counters["files"] = k_declared * (k_each + 1);
}
BENCHMARK(BM_DependencyListRefreshUnchanged)->Unit(benchmark::kMillisecond);

} // namespace
