// Refreshing the cell components of one visible page of a data view (a
// check box in every row, some ten rows shown) with 100 and with 10,000
// rows, side by side in one run: the refresh reaches the shown rows only,
// so 10,000 should cost at most 1.2 times 100.  Off screen.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "data_view_component.h"
#include "vyl/class.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/types.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace {

void *s_contained = nullptr;
long s_asked = 0; // values read by the check boxes

void client_rowcomponent(t_object *, t_symbol *, t_rowref, long *kind, long *options, t_symbol **)
{
    *kind = 1;
    *options = 0;
}

void client_getcellvalue(t_object *, t_symbol *, t_rowref rowid, long *count, t_atom *values)
{
    ++s_asked;
    atom_setlong(values, long(reinterpret_cast<intptr_t>(rowid)) % 2);
    *count = 1;
}

void view_setcontainedcomponent(t_object *, t_object *, void *component)
{
    s_contained = component;
}

t_object *new_object(const char *name, void (*init)(t_class *))
{
    t_class *c = class_findbyname(gensym("nobox"), gensym(name));
    if (!c) {
        c = class_new(name, nullptr, nullptr, sizeof(t_object), nullptr, 0);
        init(c);
        class_register(gensym("nobox"), c);
    }
    return static_cast<t_object *>(object_alloc(c));
}

void BM_RefreshOnePage(benchmark::State &state)
{
    juce::MessageManager::getInstance();
    jdataview_initclass();
    t_object *client = new_object("tcellsbenchclient", [](t_class *c) {
        class_addmethod(c, as_method(client_rowcomponent), "rowcomponent", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(client_getcellvalue), "getcellvalue", ATOMTYPE_CANT, 0);
    });
    t_object *view = new_object("tcellsbenchview", [](t_class *c) {
        class_addmethod(c, as_method(view_setcontainedcomponent), "setcontainedcomponent", ATOMTYPE_CANT, 0);
    });
    t_jdataview *dv = jdataview_new();
    jdataview_setclient(dv, client);
    jcolumn_setrowcomponentmsg(jdataview_addcolumn(dv, gensym("on"), nullptr, 0), gensym("rowcomponent"));
    for (long k = 1; k <= state.range(0); ++k)
        jdataview_addrow(dv, reinterpret_cast<t_rowref>(static_cast<intptr_t>(k)));
    jdataview_patchervis(dv, view, nullptr);
    auto *component = static_cast<vyl::inspector::DataViewComponent *>(static_cast<juce::Component *>(s_contained));
    component->setVisible(true);
    component->setBounds(0, 0, 300, 200);
    component->getTable()->updateContent();
    s_asked = 0;
    for (auto _ : state)
        component->getTable()->updateContent();
    state.counters["cells"] = benchmark::Counter(double(s_asked), benchmark::Counter::kAvgIterations);
    delete component;
    object_free(dv);
    object_free(view);
    object_free(client);
}
BENCHMARK(BM_RefreshOnePage)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
