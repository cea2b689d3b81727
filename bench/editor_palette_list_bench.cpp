// The colour popup's palette list built over one package folder of 100 and
// of 400 palette files (half palette files, half palette patchers of 12
// coloured boxes), side by side: the larger should cost at most 4.4 times
// the smaller.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "vyl/internal/colorpalettes.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/symbol.h"

namespace {

short s_folder = 0;

t_linklist *one_folder(const char *, long)
{
    t_linklist *list = linklist_new();
    linklist_flags(list, OBJ_FLAG_DATA);
    linklist_append(list, reinterpret_cast<void *>(static_cast<intptr_t>(s_folder)));
    return list;
}

std::string palette_file(int n)
{
    std::string slots;
    for (int i = 0; i < 30; ++i)
        slots += std::string(i ? "," : "") + R"({"colorinfo":[)" + std::to_string(i / 30.0) +
                 R"(,0.5,0.25,1,0.1,0.5,0.25,1,"mix with black",0,0.0]})";
    return R"({"label":"p)" + std::to_string(n) + R"(","usercolors":[)" + slots + "]}";
}

std::string palette_patcher(int n)
{
    std::string boxes;
    for (int i = 0; i < 12; ++i)
        boxes += R"({"box":{"maxclass":"panel","bgcolor":[)" + std::to_string(i / 12.0) + R"(,0.2,0.1,1.0]}},)";
    return R"({"patcher":{"boxes":[)" + boxes + R"({"box":{"varname":"label","text":"w)" + std::to_string(n) +
           R"("}}]}})";
}

/* A fresh folder of count files below the temporary home. */
short make_folder(const std::string &home, int count)
{
    const std::string root = home + "/palettes" + std::to_string(count);
    std::filesystem::create_directories(root);
    for (int n = 0; n < count; ++n) {
        const bool file = n % 2 == 0;
        std::ofstream(root + "/p" + std::to_string(n) + (file ? ".vylpalette" : ".vylpat"))
            << (file ? palette_file(n) : palette_patcher(n));
    }
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    path_frompathname((root + "/").c_str(), &path, rest);
    return path;
}

void build_palette_list(benchmark::State &state)
{
    // The user palettes come from the simple preferences of a home of our own.
    static const std::string home = [] {
        char pattern[] = "/tmp/vyl-palette-bench-XXXXXX";
        std::string made = mkdtemp(pattern);
        setenv("HOME", made.c_str(), 1);
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            setenv(name, (made + "/" + name).c_str(), 1);
        style_initclass();
        return made;
    }();
    s_folder = make_folder(home, static_cast<int>(state.range(0)));
    g_files_hooks.packages_createsubpathlist = one_folder;
    for (auto _ : state) {
        colorpopup_initpalettes();
        benchmark::DoNotOptimize(colorpopup_palettecount());
        colorpopup_freepalettes();
    }
    g_files_hooks.packages_createsubpathlist = nullptr;
    std::filesystem::remove_all(home + "/palettes" + std::to_string(state.range(0)));
    state.counters["files"] = static_cast<double>(state.range(0));
}

BENCHMARK(build_palette_list)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace
