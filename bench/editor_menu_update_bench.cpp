// An Edit-menu update of a patcher view beside one walk over its selection:
// 20,000 test boxes, all selected in an unlocked window-less view; the
// update asks six enablers five times each inside one event (walk_s: one
// enabler in an event of its own, which gathers the selection facts once);
// medians of nine rounds.
// The update may cost at most 1.5 times the walk, since the facts are
// gathered once per event.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <juce_events/juce_events.h>

#include "patcherview_record.h"
#include "test_boxes.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/symbol.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_of(void (*fn)(t_object *), t_object *view)
{
    auto begin = Clock::now();
    fn(view);
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

/* One enabler in an event of its own: one gathering of the facts. */
void one_walk(t_object *view)
{
    eventcontext_begin(EVENTCONTEXT_CLASS_UI, EVENTCONTEXT_VARIANT_COMMAND, 0, nullptr);
    benchmark::DoNotOptimize(patcherview_updatecommand(view, gensym("copy")));
    eventcontext_end();
}

void menu_update(t_object *view)
{
    eventcontext_begin(EVENTCONTEXT_CLASS_UI, EVENTCONTEXT_VARIANT_COMMAND, 0, nullptr);
    for (int k = 0; k < 5; ++k)
        for (const char *name : {"cut", "copy", "paste", "clr", "dup", "transform_object"})
            benchmark::DoNotOptimize(patcherview_updatecommand(view, gensym(name)));
    eventcontext_end();
}

void BM_EditMenuUpdateBesideOneWalk(benchmark::State &state)
{
    static bool started = [] {
        jpatcher_api_init();
        editorsupport::test_boxes_init();
        juce::MessageManager::getInstance();
        patcherview_initclass();
        return true;
    }();
    (void)started;
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    std::vector<t_atom> boxes(static_cast<size_t>(state.range(0)));
    for (long k = 0; k < state.range(0); ++k)
        atom_setobj(&boxes[static_cast<size_t>(k)],
                    editorsupport::make_test_box(patcher, "tui", (k % 100) * 60.0, (k / 100) * 30.0, 40, 20));
    object_attr_setlong(patcher, gensym("locked"), 0);
    t_atom args[2];
    atom_setobj(args, patcher);
    atom_setsym(args + 1, gensym(""));
    auto *view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 2, args));
    vyl::editor::view::as_view(view)->patchercomponent->setSelectedBoxes(static_cast<long>(boxes.size()), boxes.data());
    std::vector<double> walks, updates;
    for (auto _ : state) {
        walks.push_back(seconds_of(one_walk, view));
        updates.push_back(seconds_of(menu_update, view));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    state.counters["walk_s"] = median(walks);
    state.counters["update_s"] = median(updates);
    state.counters["update_over_walk"] = median(updates) / std::max(median(walks), 1e-9);
    object_free(view);
    object_free(patcher);
}
BENCHMARK(BM_EditMenuUpdateBesideOneWalk)->Arg(20000)->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace
