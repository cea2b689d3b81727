// Ints through a cord while the message debugger traces: an unwatched cord
// beside one with a watchpoint that records every message (its last
// message, count and history ring, under its lock).  Items are messages.
#include <benchmark/benchmark.h>

#include "test_boxes.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/wiretap.h"

namespace {

// Each benchmark iteration sends this many ints, so the cost of the iteration itself is spread
// thin; the item count further down multiplies by the same constant, which keeps the reported rate
// per message.
constexpr long k_messages = 1000000;

// Both cases run the same patcher, two boxes joined by one cord, with tracing on; only the
// watchpoint differs, so the gap between their rates is what watching costs.
void ints_through_a_cord(benchmark::State &state, bool watched)
{
    static const bool started = [] {
        jpatcher_api_init();
        editorsupport::test_boxes_init();
        return true;
    }();
    (void)started;
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    t_object *from = editorsupport::make_test_box(patcher, "tui", 0, 0, 40, 20);
    t_object *to = editorsupport::make_test_box(patcher, "tui", 0, 100, 40, 20);
    jpatcher_connectobj(patcher, from, 0, to, 0, 0, nullptr, 0);
    t_object *line = jpatcher_getpatchline(patcher, from, 0, to, 0);
    if (!line) {
        state.SkipWithError("no cord");
        return;
    }
    if (watched)
        jpatchline_addwiretap(line, 0, WIRETAP_WATCH);
    auto *outlet = static_cast<t_outlet *>(jbox_getoutlet(reinterpret_cast<t_jbox *>(from), 0));
    // Tracing is on only around the timed loop, and for the unwatched cord too, so building the
    // patcher and reading the results stay outside it.
    trace_enable(1);
    for (auto _ : state)
        for (long k = 0; k < k_messages; ++k)
            outlet_int(outlet, k);
    trace_enable(0);
    if (watched) {
        // Read after timing ends and before the patcher is freed, because the wiretap is reached
        // through the patcher's line; the counter shows whether the watchpoint really recorded.
        vyl::patcher::WiretapState seen;
        vyl::patcher::wiretap_state(jpatchline_get_wiretap(line), &seen);
        state.counters["recorded"] = static_cast<double>(seen.count);
    }
    state.SetItemsProcessed(state.iterations() * k_messages);
    object_free(patcher);
}

void BM_UnwatchedCord(benchmark::State &state)
{
    ints_through_a_cord(state, false);
}

void BM_WatchedCord(benchmark::State &state)
{
    ints_through_a_cord(state, true);
}

BENCHMARK(BM_UnwatchedCord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchedCord)->Unit(benchmark::kMillisecond);

} // namespace
