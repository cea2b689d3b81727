// Patcher views of large patchers beside their loading: a document of N
// test boxes in a grid is loaded into a patcher (load_s), then a
// window-less view is made and shown (view_s), in one round per
// iteration; a row reports the medians of its rounds and view_over_load.
// A view may cost at most twice its load, and 20,000 boxes at most 4.6
// times as much as 5,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "test_boxes.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/symbol.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string document(long boxes)
{
    std::string text = R"({"patcher":{"boxes":[)";
    for (long k = 0; k < boxes; ++k) {
        if (k)
            text += ',';
        text += R"({"box":{"vylclass":"tui","id":"obj-)" + std::to_string(k + 1) + R"(","patching_rect":[)" +
                std::to_string((k % 100) * 60) + "," + std::to_string((k / 100) * 30) + ",40,20]}}";
    }
    return text + R"(],"lines":[]}})";
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ViewBesideLoad(benchmark::State &state)
{
    static bool started = [] {
        jpatcher_api_init();
        editorsupport::test_boxes_init();
        juce::MessageManager::getInstance();
        patcherview_initclass();
        return true;
    }();
    (void)started;
    const std::string json = document(state.range(0));
    std::vector<double> loads, views;
    for (auto _ : state) {
        t_dictionary *d = dictionary_fromjson(json.c_str());
        t_atom arg;
        atom_setobj(&arg, d);
        auto begin = Clock::now();
        auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
        auto loaded = Clock::now();
        t_atom args[2];
        atom_setobj(args, patcher);
        atom_setsym(args + 1, gensym(""));
        auto *view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 2, args));
        patcherview_dovisible(view, 0);
        auto shown = Clock::now();
        loads.push_back(std::chrono::duration<double>(loaded - begin).count());
        views.push_back(std::chrono::duration<double>(shown - loaded).count());
        state.PauseTiming();
        object_free(view);
        object_free(patcher);
        object_free(d);
        state.ResumeTiming();
    }
    state.counters["load_s"] = median(loads);
    state.counters["view_s"] = median(views);
    state.counters["view_over_load"] = median(views) / std::max(median(loads), 1e-9);
}
BENCHMARK(BM_ViewBesideLoad)->Arg(5000)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
