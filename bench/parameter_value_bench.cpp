// The cost of the parameter value path: 100,000 values through a record's
// setsornval (speed limit 0: clip, step, the setting states, the output
// lock, the owner's "valueof" and the hand-over to the hub) side by side
// with as many direct calls of the owner's own setvalueof through the
// kernel (object_setvalueof).
#include <benchmark/benchmark.h>

#include "param_object.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/sched.h"
#include "vyl/vyl.h"

namespace {

using namespace vyl::params;

/* A box object holding one number, in an object box of a patcher that
   holds a parameter hub: a parameter's owner as the value path meets it. */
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

t_class *s_owner_class = nullptr;

void *owner_new(t_symbol *, long, t_atom *)
{
    return object_alloc(s_owner_class);
}

/* The object of a new object box of the class. */
t_object *new_owner(t_object *patcher)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("vylclass"), gensym("newobj"));
    dictionary_appendsym(d, gensym("text"), gensym("bench_param_owner"));
    t_object *box = newobject_fromdictionary(patcher, d);
    object_free(d);
    return jbox_get_object(box);
}

struct Fixture {
    t_object *owner;
    t_param_object *record;
    t_object *plain; /* the same class without parameter: nobody listens */
};

Fixture &fixture()
{
    static Fixture f = [] {
        scheduler_init();
        jpatcher_api_init();
        parameter_init();
        t_class *c = class_new("bench_param_owner", as_method(owner_new), nullptr, sizeof(Owner), nullptr,
                               ATOMTYPE_GIMME, 0);
        class_addattr(c, attribute_new("valueof", gensym("float64"), 0, nullptr, as_method(owner_valueof_set)));
        class_addmethod(c, as_method(owner_setvalueof), "setvalueof", ATOMTYPE_CANT, 0);
        class_register(gensym("box"), c);
        s_owner_class = c;
        auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        t_object *owner = new_owner(patcher);
        t_object *plain = new_owner(patcher);
        // The record as the owner's parameter code makes it, named and
        // registered by its load function.
        auto *r = static_cast<t_param_object *>(object_new(gensym("nobox"), gensym("param_object"), owner));
        object_attach_byptr_register(r, owner, gensym("box"));
        object_obex_storeflags(owner, gensym("_parameter"), &r->ob, OBJ_FLAG_REF);
        r->parameter_longname = gensym("level");
        param_object_loadfn(r);
        r->parameter_mmax = 100000;
        r->parameter_lmax = 100000;
        r->parameter_speedlim = 0;
        return Fixture{owner, r, plain};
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
            object_setvalueof(f.plain, 1, &a);
        }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_OwnerSetvalueofDirect)->Unit(benchmark::kMillisecond);

} // namespace
