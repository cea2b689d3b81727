// The parameter hub of a patcher with n parameters: one gather (the name
// table's records sorted into hub order, orphans pruned) and one swap (the
// automatable ones indexed, the hub attached to each); and one host "tick"
// of n records whose ramps are running.  The cost per record must stay
// flat as the patcher grows (compare 2,000 and 4,000 records, and 500 and
// 1,000 ticked, in one run).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "param_hub_internal.h"
#include "param_object.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/registration.h"
#include "vyl/vyl.h"

namespace {

using namespace vyl::params;

struct Owner {
    t_object ob;
};

t_class *owner_class()
{
    static t_class *c = [] {
        scheduler_init();
        jpatcher_api_init();
        parameter_init();
        t_class *made = class_new("bench_hub_owner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_addattr(made, attribute_new("valueof", gensym("float64"), 0, nullptr, nullptr));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

/* A patcher whose hub holds n named parameters, orders in a few runs. */
struct Tree {
    t_object *patcher;
    t_object *hub;
    std::vector<t_object *> owners;

    explicit Tree(long n)
    {
        t_class *c = owner_class(); // starts the patcher and parameter systems first
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        for (long k = 0; k < n; ++k) {
            auto *owner = static_cast<t_object *>(object_alloc(c));
            object_obex_store(owner, gensym("#P"), patcher);
            auto *r = static_cast<t_param_object *>(object_new(gensym("nobox"), gensym("param_object"), owner));
            object_obex_storeflags(owner, gensym("_parameter"), &r->ob, OBJ_FLAG_REF);
            r->parameter_longname = gensym(("p" + std::to_string((k * 7919) % n)).c_str());
            r->parameter_order = k % 5;
            param_object_loadfn(r);
            owners.push_back(owner);
        }
        hub = parameter_get_hub_for_patcher(patcher, 1);
    }
};

void BM_HubGatherAndSwap(benchmark::State &state)
{
    static Tree small(2000), large(4000);
    Tree &tree = state.range(0) == 2000 ? small : large;
    object_method(tree.hub, gensym("gather"), 0);
    object_method(tree.hub, gensym("swap"));
    t_atom_long count = 0;
    t_object **block = nullptr;
    param_hub_getparamarray(tree.hub, &count, &block);
    sysmem_freeptr(block);
    if (count != state.range(0))
        state.SkipWithError(("the hub holds " + std::to_string(count) + " parameters").c_str());
    for (auto _ : state) {
        object_method(tree.hub, gensym("gather"), 0);
        object_method(tree.hub, gensym("swap"));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HubGatherAndSwap)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

using SetAutomation = t_atom_long (*)(t_object *, t_atom_long, double, double, double, double);
using Tick = t_atom_long (*)(t_object *);

template <class F>
F hub_call(t_object *hub, const char *name)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(object_method_direct_getmethod(hub, gensym(name))));
}

void BM_HubTick(benchmark::State &state)
{
    static Tree small(500), large(1000);
    Tree &tree = state.range(0) == 500 ? small : large;
    object_method(tree.hub, gensym("gather"), 0);
    object_method(tree.hub, gensym("swap"));
    auto automate = hub_call<SetAutomation>(tree.hub, "setautomationvalue");
    auto tick = hub_call<Tick>(tree.hub, "tick");
    // Ramps that run for the whole benchmark, so each tick moves every
    // record and schedules it again.
    for (t_atom_long i = 0; i < state.range(0); ++i)
        automate(tree.hub, i, 1.0, 0.0, 1e12, 0.0);
    if (as_hub(tree.hub)->state->touched_current->count != uint64_t(state.range(0)))
        state.SkipWithError("not every record is scheduled");
    for (auto _ : state)
        tick(tree.hub);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HubTick)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

