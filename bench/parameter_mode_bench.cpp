// Making "paramvalue" boxes (the test external, loaded from the search
// path) in parameter mode, as a saved document makes them: every box gets
// its record, "valueof" attribute, shown dummies, scripting name and a
// unique long name.  The cost per box must stay flat as the patcher grows
// (compare 1,000 and 2,000 boxes in one run).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/parameter.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/vyl.h"

namespace {

void setup()
{
    static const bool done = [] {
        scheduler_init();
        jpatcher_api_init();
        parameter_init();
        char pattern[] = "/tmp/vyl-bench-XXXXXX";
        const std::string folder = mkdtemp(pattern);
        std::filesystem::copy_file(VYL_PARAMVALUE_BUNDLE, folder + "/paramvalue.vyo");
        t_pathid searched = 0;
        char rest[MAX_PATH_CHARS];
        path_frompathname(folder.c_str(), &searched, rest);
        path_addpath(searched, 0, 0);
        locatefile_setcompletesearching(1);
        return true;
    }();
    (void)done;
}

t_dictionary *saved_box()
{
    return dictionary_fromjson(R"({"box":{"vylclass":"newobj","text":"paramvalue",)"
                               R"("saved_object_attributes":{"parameter_enable":1},)"
                               R"("saved_attribute_attributes":{"valueof":{"parameter_longname":"level"}}}})");
}

void BM_ParameterBoxes(benchmark::State &state)
{
    setup();
    const long n = long(state.range(0));
    t_dictionary *d = saved_box();
    for (auto _ : state) {
        auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        // As a document is read: the records are named once all boxes stand.
        eventcontext_begin(EVENTCONTEXT_CLASS_LOADING, 0, 0, patcher);
        for (long k = 0; k < n; ++k)
            if (!newobject_fromdictionary(patcher, d))
                state.SkipWithError("no paramvalue box");
        eventcontext_end();
        jpatcher_loadbang_parameter(patcher);
        state.PauseTiming();
        object_free(patcher);
        state.ResumeTiming();
    }
    object_free(d);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ParameterBoxes)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
