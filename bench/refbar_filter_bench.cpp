// The reference sidebar list's contains filter over 1,000 and 2,000 rows
// (one category of an operator dictionary, every row with a digest): its
// cost should grow with the rows, not faster.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include "vyl/internal/refbar.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace {

/* One category of `rows` entries, each with a digest. */
t_dictionary *operators(long rows)
{
    t_dictionary *entries = dictionary_new();
    for (long i = 0; i < rows; ++i) {
        t_dictionary *item = dictionary_new();
        dictionary_appendsym(item, gensym("digest"),
                             gensym(("Operator number " + std::to_string(i) + " of the family").c_str()));
        dictionary_appenddictionary(entries, gensym(("op" + std::to_string(i)).c_str()),
                                    reinterpret_cast<t_object *>(item));
    }
    t_dictionary *d = dictionary_new();
    dictionary_appenddictionary(d, gensym("Operators"), reinterpret_cast<t_object *>(entries));
    return d;
}

void BM_RefbarFilterContains(benchmark::State &state)
{
    static const bool started = [] {
        startup_application();
        juce::MessageManager::getInstance();
        refbar_initclass();
        return true;
    }();
    (void)started;
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    t_object *box = newobject_sprintf(patcher, "@vylclass refbar @patching_rect 0 0 250 400");
    t_object *list = jbox_get_object(box);
    t_dictionary *d = operators(state.range(0));
    object_method(list, gensym("dictionary_categories"), d);
    long text = 0;
    for (auto _ : state) {
        // Alternate texts, so each pass marks rows anew.
        object_method(list, gensym("perform_filter_contains"), gensym(++text % 2 ? "number 1" : "family"));
    }
    object_free(d);
    object_free(patcher);
}
BENCHMARK(BM_RefbarFilterContains)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
