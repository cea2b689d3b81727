// The cost of the parameter value path: 100,000 values through a record's
// setsornval (speed limit 0: clip, step, the setting states, the output
// lock, the owner's "valueof" and the hand-over to the hub) side by side
// with as many direct calls of the owner's own setvalueof through the
// kernel (object_setvalueof); the owner is an object box's object whose
// "valueof" is a plain attribute.  Then the same for a parameter object in
// parameter mode, whose "valueof" hands the value to its setvalueof.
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

t_kernel_err owner_getvalueof(Owner *x, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setfloat(*atoms, x->value);
    *count = 1;
    return KERNEL_ERR_NONE;
}

void *owner_new(t_symbol *s, long, t_atom *)
{
    return object_alloc(class_findbyname(gensym("box"), s));
}

/* The object of a new object box of the class. */
t_object *new_owner(t_object *patcher, const char *classname = "bench_param_owner")
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("vylclass"), gensym("newobj"));
    dictionary_appendsym(d, gensym("text"), gensym(classname));
    t_object *box = newobject_fromdictionary(patcher, d);
    object_free(d);
    return jbox_get_object(box);
}

struct Fixture {
    t_object *owner;
    t_param_object *record;
    t_object *plain; /* the same class without parameter: nobody listens */
    /* A parameter object of a class that reports and takes its value, in
       parameter mode (its "valueof" the parameter's), and one not. */
    t_object *parameter;
    t_object *off;
    /* An owner alone, in no box, whose record is no client of it: the
       record's own steps without the kernel's notices. */
    t_object *alone;
    t_param_object *alone_record;
};

t_param_object *ranged(t_param_object *r)
{
    r->parameter_mmax = 100000;
    r->parameter_lmax = 100000;
    r->parameter_speedlim = 0;
    return r;
}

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
        t_class *valued = class_new("bench_param_object", as_method(owner_new), nullptr, sizeof(Owner), nullptr,
                                    ATOMTYPE_GIMME, 0);
        class_addmethod(valued, as_method(owner_getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
        class_addmethod(valued, as_method(owner_setvalueof), "setvalueof", ATOMTYPE_CANT, 0);
        class_register(gensym("box"), valued);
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
        t_object *parameter = new_owner(patcher, "bench_param_object");
        object_attr_setlong(parameter, gensym("parameter_enable"), 1);
        t_object *found = nullptr;
        object_obex_lookup(parameter, gensym("_parameter"), &found);
        auto *pr = reinterpret_cast<t_param_object *>(found);
        object_attr_setlong(&pr->ob, gensym("parameter_type"), 0);
        object_attr_setlong(&pr->ob, gensym("parameter_invisible"), 0); // automated, not stored only
        ranged(pr);
        auto *alone = static_cast<t_object *>(object_alloc(c));
        auto *ar = static_cast<t_param_object *>(object_new(gensym("nobox"), gensym("param_object"), alone));
        object_obex_storeflags(alone, gensym("_parameter"), &ar->ob, OBJ_FLAG_REF);
        ar->loaded = 1;
        return Fixture{owner, ranged(r), plain, parameter, new_owner(patcher, "bench_param_object"), alone,
                       ranged(ar)};
    }();
    return f;
}

constexpr long kValues = 100000;

void through_record(benchmark::State &state, t_param_object *r)
{
    for (auto _ : state)
        for (long k = 0; k < kValues; ++k)
            param_object_parameter_setsornval(r, double(k));
    state.SetItemsProcessed(state.iterations() * kValues);
}

void directly(benchmark::State &state, t_object *owner)
{
    t_atom a;
    for (auto _ : state)
        for (long k = 0; k < kValues; ++k) {
            atom_setfloat(&a, double(k));
            object_setvalueof(owner, 1, &a);
        }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_RecordSetsornval(benchmark::State &state)
{
    through_record(state, fixture().record);
}
BENCHMARK(BM_RecordSetsornval)->Unit(benchmark::kMillisecond);

void BM_OwnerSetvalueofDirect(benchmark::State &state)
{
    directly(state, fixture().plain);
}
BENCHMARK(BM_OwnerSetvalueofDirect)->Unit(benchmark::kMillisecond);

void BM_AloneSetsornval(benchmark::State &state)
{
    through_record(state, fixture().alone_record);
}
BENCHMARK(BM_AloneSetsornval)->Unit(benchmark::kMillisecond);

void BM_AloneSetvalueofDirect(benchmark::State &state)
{
    directly(state, fixture().alone);
}
BENCHMARK(BM_AloneSetvalueofDirect)->Unit(benchmark::kMillisecond);

/* The same through a parameter object's own "valueof": the record's output
   in state 3, the owner's setvalueof in state 4. */
void BM_ParameterObjectSetsornval(benchmark::State &state)
{
    t_object *found = nullptr;
    object_obex_lookup(fixture().parameter, gensym("_parameter"), &found);
    through_record(state, reinterpret_cast<t_param_object *>(found));
}
BENCHMARK(BM_ParameterObjectSetsornval)->Unit(benchmark::kMillisecond);

void BM_ParameterObjectSetvalueofDirect(benchmark::State &state)
{
    directly(state, fixture().off);
}
BENCHMARK(BM_ParameterObjectSetvalueofDirect)->Unit(benchmark::kMillisecond);

} // namespace
