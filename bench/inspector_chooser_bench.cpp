// The list box filling itself from its prefix folder: turning "autopopulate"
// on reads the folder, filters its entries and rebuilds the table view's
// rows, for folders of 2,000 and 4,000 files side by side in one run (4,000
// should cost at most 2.2 times 2,000).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "vyl/atom.h"
#include "vyl/dictionary.h"
#include "vyl/internal/chooser.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jdataview.h"
#include "vyl/jdataview.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/qelem.h"

namespace {

// The folder lives as long as this object: the constructor makes and fills it, the destructor
// removes it with everything inside. The box reads it again at each switch-on, so the object must
// stay in scope for the whole run.
struct FolderOfFiles {
    explicit FolderOfFiles(long count)
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vyl-chooser-bench-XXXXXX";
        root = mkdtemp(pattern);
        // Each stream is a temporary that closes at the end of its statement, so thousands of
        // files never hold descriptors open together.
        for (long k = 0; k < count; ++k)
            std::ofstream(root + "/file" + std::to_string(k) + ".txt") << "x";
    }
    ~FolderOfFiles() { std::filesystem::remove_all(root); }
    std::string root;
};

void set_long(t_object *box, const char *name, long value)
{
    t_atom a;
    atom_setlong(&a, value);
    object_attr_setvalueof(box, gensym(name), 1, &a);
}

void BM_ChooserPopulate(benchmark::State &state)
{
    // The library calls this function several times, for each size and while it settles the
    // iteration count, but the classes are set up once per process.
    static bool started = [] {
        jpatcher_api_init();
        jdataview_initclass();
        chooser_initclass();
        return true;
    }();
    (void)started;
    FolderOfFiles folder(state.range(0));
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    t_dictionary *d = dictionary_fromtext(("@vylclass chooser @prefix " + folder.root).c_str());
    t_object *box = newobject_fromdictionary(patcher, d);
    object_free(d);
    for (auto _ : state) {
        set_long(box, "autopopulate", 1);
        // Runs the queued work inside the timed part; without it the row rebuild would be missing
        // from the figure.
        sched_dequeue(); // the table view's rows
        state.PauseTiming();
        // Switched off with the clock stopped, so that every iteration times a change from 0 to 1.
        set_long(box, "autopopulate", 0);
        state.ResumeTiming();
    }
    // The loop ends with the attribute off, so it is turned on once more before the items are
    // counted.
    set_long(box, "autopopulate", 1);
    long argc = 0;
    t_atom *argv = nullptr;
    object_attr_getvalueof(box, gensym("items"), &argc, &argv);
    // The items arrive as one flat atom list with commas between them, so the count is the commas
    // plus one: 1,999 commas mean 2,000 items. An empty list counts as 0.
    long items = argc > 0 ? 1 : 0;
    for (long i = 0; i < argc; ++i)
        items += atom_gettype(argv + i) == ATOMTYPE_COMMA;
    sysmem_freeptr(argv);
    state.counters["items"] = static_cast<double>(items);
    object_free(patcher);
}
BENCHMARK(BM_ChooserPopulate)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
