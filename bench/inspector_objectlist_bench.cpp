// The attributes that the boxes of a selection share, as the inspector
// asks them whenever the selection changes: over 200 and over 400 selected
// boxes, side by side in one run (400 should cost at most 2.2 times 200).
#include <benchmark/benchmark.h>

#include <vector>

#include "test_boxes.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/objectlist.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

void BM_CommonBoxAttributes(benchmark::State &state)
{
    static bool started = [] {
        jpatcher_api_init();
        editorsupport::test_boxes_init();
        return true;
    }();
    (void)started;
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    std::vector<t_object *> boxes;
    for (long k = 0; k < state.range(0); ++k)
        boxes.push_back(editorsupport::make_test_box(patcher, "tui", (k % 20) * 60.0, (k / 20) * 30.0, 40, 20));
    t_objectlist *selection = objectlist_new(static_cast<long>(boxes.size()), boxes.data());
    long shared = 0;
    for (auto _ : state) {
        t_symbol **names = nullptr;
        objectlist_getcommonboxattributes(selection, &shared, &names);
        sysmem_freeptr(names);
    }
    state.counters["shared"] = static_cast<double>(shared);
    object_free(selection);
    object_free(patcher);
}
BENCHMARK(BM_CommonBoxAttributes)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace
