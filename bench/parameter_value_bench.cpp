// The cost of the parameter value path: 100,000 values through a record's
// setsornval (speed limit 0: clip, step, the setting states, the output
// lock and the owner's "valueof") side by side with as many direct calls
// of the owner's own setvalueof through the kernel (object_setvalueof).
#include <benchmark/benchmark.h>

#include "../parameters/param_object.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/sched.h"
#include "vyl/vyl.h"

namespace {

using namespace vyl::params;

struct Owner {
    t_object ob;
    double value;
};

void owner_setvalueof(Owner *x, long count, t_atom *atoms)
{
    if (count > 0)
        x->value = atom_getfloat(atoms);
    benchmark::DoNotOptimize(x->value);
}

t_kernel_err owner_valueof_set(Owner *x, t_object *, long count, t_atom *atoms)
{
    owner_setvalueof(x, count, atoms);
    return KERNEL_ERR_NONE;
}

struct Fixture {
    Owner *owner;
    t_param_object *record;
};

Fixture &fixture()
{
    static Fixture f = [] {
        scheduler_init();
        jpatcher_api_init();
        parameter_init();
        t_class *c = class_new("bench_param_owner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_addattr(c, attribute_new("valueof", gensym("float64"), 0, nullptr, as_method(owner_valueof_set)));
        class_addmethod(c, as_method(owner_setvalueof), "setvalueof", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
        auto *owner = static_cast<Owner *>(object_alloc(c));
        auto *r = static_cast<t_param_object *>(object_new(gensym("nobox"), gensym("param_object"), owner));
        r->parameter_mmax = 100000;
        r->parameter_lmax = 100000;
        r->parameter_speedlim = 0;
        r->loaded = 1;
        return Fixture{owner, r};
    }();
    return f;
}

constexpr long kValues = 100000;

void BM_RecordSetsornval(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        for (long k = 0; k < kValues; ++k)
            param_object_parameter_setsornval(f.record, double(k));
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_RecordSetsornval)->Unit(benchmark::kMillisecond);

void BM_OwnerSetvalueofDirect(benchmark::State &state)
{
    Fixture &f = fixture();
    t_atom a;
    for (auto _ : state)
        for (long k = 0; k < kValues; ++k) {
            atom_setfloat(&a, double(k));
            object_setvalueof(f.owner, 1, &a);
        }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_OwnerSetvalueofDirect)->Unit(benchmark::kMillisecond);

} // namespace
