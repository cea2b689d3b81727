// Filling the Parameters window with the records of a hub: 2,000 and 4,000
// records side by side in one run (4,000 should cost at most 2.2 times
// 2,000: the table's rows, their enabled cells and the listening to each
// record grow with the records, never with their square).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "test_boxes.h"
#include "vyl/attr_args.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/param_windows.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/symbol.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"

namespace {

// Holds a patcher with one box and one parameter record per row, the hub with its opened window,
// and the block of records that the benchmark hands to that window again and again.
struct Hub {
    explicit Hub(long count)
    {
        static bool started = [] {
            jpatcher_api_init();
            editorsupport::test_boxes_init();
            jdataview_initclass();
            parameter_init();
            // The window's class setup is handed over here, ahead of the "show_window" message
            // below.
            param_set_window_classes(nullptr, param_hub_window_initclass);
            return true;
        }();
        (void)started;
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        hub = parameter_get_hub_for_patcher(patcher, 1);
        for (long k = 0; k < count; ++k) {
            // Boxes stand 40 to a row, and the row number is divided as an integer before the
            // cast: k = 85 lands at x 250, y 60.
            t_object *box = editorsupport::make_test_box(patcher, "tcolor", double(k % 40) * 50, double(k / 40) * 30,
                                                         40, 20);
            auto *r = static_cast<t_object *>(object_new(gensym("nobox"), gensym("param_object"), box));
            // Types cycle through 0 to 2 and orders through 0 to 6, while the long names stay
            // distinct: record 10 gets type 1, order 3 and the name "p10".
            object_attr_setlong(r, gensym("parameter_type"), k % 3);
            object_attr_setlong(r, gensym("parameter_order"), k % 7);
            object_attr_setsym(r, gensym("parameter_longname"), gensym(("p" + std::to_string(k)).c_str()));
            records.push_back(r);
        }
        // The order matters: the window is fetched only after "show_window", and the list of
        // records is read after they have all been made and named.
        object_method(hub, gensym("gather"), 0);
        object_method(hub, gensym("swap"));
        object_method(hub, gensym("show_window"));
        window = param_hub_getwindow(hub);
        param_hub_getparamarray(hub, &listed, &block);
    }
    ~Hub()
    {
        // Only the array of pointers is released here; the records it names are freed one by one
        // from the vector, before the patcher whose boxes they were made with.
        sysmem_freeptr(block);
        for (t_object *r : records)
            object_free(r);
        object_free(patcher);
    }
    t_object *patcher = nullptr, *hub = nullptr, *window = nullptr;
    std::vector<t_object *> records;
    t_atom_long listed = 0;
    t_object **block = nullptr;
};

void BM_FillParametersWindow(benchmark::State &state)
{
    Hub hub(state.range(0));
    // A hub listing fewer or more records than asked for would make the two sizes incomparable, so
    // the run stops instead of reporting a time.
    if (!hub.window || hub.listed != state.range(0)) {
        state.SkipWithError("the window did not open with every record");
        return;
    }
    // The count travels as a pointer-sized argument beside the block, and the same window takes
    // the same records in every iteration.
    for (auto _ : state)
        object_method(hub.window, gensym("addsomerows"), reinterpret_cast<void *>(hub.listed), hub.block);
    // Reported as records per second, so linear growth shows as the same rate for 2,000 and 4,000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillParametersWindow)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
