// Controller events into a mapping table: 10,000 events of one mapped
// controller, into a table that also maps 4 or 499 other controls.  The
// controls are found by a hash of their names, so the cost of an event
// must not grow with the table (compare 5 and 500 mappings in one run).
#include <benchmark/benchmark.h>

#include <string>

#include "param_object.h"
#include "parameter_map_internal.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/parameter.h"
#include "vyl/vyl.h"

namespace {

using namespace vyl::params;

struct Owner {
    t_object ob;
    double value;
};

t_kernel_err owner_get(Owner *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setfloat(*atoms, x->value);
    *count = 1;
    return KERNEL_ERR_NONE;
}

t_kernel_err owner_set(Owner *x, t_object *, long count, t_atom *atoms)
{
    if (count > 0)
        x->value = atom_getfloat(atoms);
    return KERNEL_ERR_NONE;
}

t_class *owner_class()
{
    static t_class *c = [] {
        scheduler_init();
        jpatcher_api_init();
        parameter_init();
        t_class *made = class_new("bench_map_owner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_addattr(made, attribute_new("valueof", gensym("float64"), 0, as_method(owner_get),
                                          as_method(owner_set)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

/* A patcher with the parameter "p" mapped from controller 1, and n - 1
   mappings of other controllers. */
struct Table {
    t_object *patcher;

    explicit Table(long n)
    {
        t_class *c = owner_class();
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        auto *owner = static_cast<Owner *>(object_alloc(c));
        object_obex_store(owner, gensym("#P"), patcher);
        auto *r = static_cast<t_param_object *>(object_new(gensym("nobox"), gensym("param_object"), owner));
        object_obex_storeflags(owner, gensym("_parameter"), &r->ob, OBJ_FLAG_REF);
        r->parameter_longname = gensym("p");
        param_object_loadfn(r);
        t_object *table = map_table_of(patcher, true);
        for (long k = 0; k < n; ++k) {
            MapInfo m;
            m.type = gensym("midi");
            m.source = gensym(k == 0 ? "1.ctrl.0.chan.midi"
                                     : (std::to_string(k % 128) + ".ctrl." + std::to_string(1 + k / 128) +
                                        ".chan.midi")
                                           .c_str());
            m.destination = gensym(k == 0 ? "p" : ("q" + std::to_string(k)).c_str());
            m.flags = MAP_CONTINUOUS;
            map_docreate_direct(table, m);
        }
    }
};

void BM_ControllerEvents(benchmark::State &state)
{
    static Table small(5), large(500);
    Table &table = state.range(0) == 5 ? small : large;
    (void)table;
    t_midi_eventnotification n = {};
    n.n_kind = 3;
    n.n_data1 = 1;
    n.n_port = gensym("bench");
    for (auto _ : state)
        for (int k = 0; k < 10000; ++k) {
            n.n_data2 = (unsigned char)(k % 128);
            parameter_map_global_midievent(&n);
        }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ControllerEvents)->Arg(5)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
