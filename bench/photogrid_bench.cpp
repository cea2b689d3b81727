// A thumbnail grid loading results whose cells are already cached (a
// search run again): "refresh", then the loader's runs back to back until
// the last result is in.  1,000 and 2,000 results side by side; the larger
// should cost at most 2.5 times the smaller (one cell and one layout step
// per result, nothing that grows with the list).
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "containing_view.h"
#include "photogrid.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/object.h"
#include "vyl/internal/result_views.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"
#include "vyl/dictionary.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/qelem.h"

namespace {

using vyl::editor::PhotoGrid2Component;

/* A controller of prepared results: n empty files in a folder of their
   own, so that they resolve, each as the result dictionary a browser
   hands out (made once, not per question). */
struct Prepared {
    t_object ob;
    std::vector<t_dictionary *> *results;
};

void prepared_count(Prepared *x, long *n)
{
    *n = static_cast<long>(x->results->size());
}

t_dictionary *prepared_nth(Prepared *x, void *index)
{
    const auto i = static_cast<size_t>(reinterpret_cast<intptr_t>(index));
    return i < x->results->size() ? (*x->results)[i] : nullptr;
}

void prepared_nothing(Prepared *, void *) {}

Prepared *prepared_new(const char *name, int n)
{
    static t_class *c = [] {
        t_class *made = class_new("benchgridcontroller", nullptr, nullptr, sizeof(Prepared), nullptr, 0);
        class_addmethod(made, as_method(prepared_count), "results_count", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(prepared_nth), "getnthresult", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(prepared_nothing), "results_itemselected", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<Prepared *>(object_alloc(c));
    x->results = new std::vector<t_dictionary *>();
    const std::string folder =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/vyl_bench_grid_" + std::to_string(n);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < n; i++) {
        const std::string file = "item" + std::to_string(i) + ".png";
        std::ofstream(folder + "/" + file) << "";
        t_dictionary *d = dictionary_new();
        t_dictionary *meta = dictionary_new();
        dictionary_appendsym(meta, gensym("path"), gensym(folder.c_str()));
        dictionary_appendsym(d, gensym("filename"), gensym(file.c_str()));
        dictionary_appenddictionary(d, gensym("metadata"), &meta->d_ob);
        x->results->push_back(d);
    }
    gensym(name)->s_thing = &x->ob;
    return x;
}

void prepared_free(Prepared *x)
{
    for (t_dictionary *d : *x->results)
        object_free(d);
    delete x->results;
    object_free(x);
}

void load_all(t_object *box, PhotoGrid2Component &grid, int n)
{
    object_method(box, gensym("refresh"));
    while (grid.content().getNumItems() < n)
        sched_dequeue();
    sched_dequeue(); // the last run tells that loading is done
}

void load_cached_results(benchmark::State &state)
{
    static bool started = [] {
        jpatcher_api_init();
        juce::MessageManager::getInstance();
        photogrid2_initclass();
        return true;
    }();
    (void)started;
    const int n = static_cast<int>(state.range(0));
    const std::string name = "benchgrid" + std::to_string(n);
    Prepared *controller = prepared_new(name.c_str(), n);
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    const std::string json = "{\"box\":{\"vylclass\":\"photogrid\",\"controllername\":\"" + name + "\"}}";
    t_dictionary *d = dictionary_fromjson(json.c_str());
    t_object *box = newobject_fromdictionary(patcher, d);
    object_free(d);
    editorsupport::ContainingView *view = editorsupport::containing_view_new();
    object_method(box, gensym("newpatcherview"), &view->ob);
    std::unique_ptr<PhotoGrid2Component> grid(static_cast<PhotoGrid2Component *>(view->contained));
    grid->setSize(400, 600);
    load_all(box, *grid, n); // the cells made and cached
    for (auto _ : state)
        load_all(box, *grid, n);
    state.counters["results"] = n;
    grid.reset();
    object_free(patcher);
    object_free(view);
    gensym(name.c_str())->s_thing = nullptr;
    prepared_free(controller);
}

BENCHMARK(load_cached_results)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
