// The "dict" object's key messages as a patch sends them: "set" of one value,
// "set" through a two-level path made by "replace", "get" to the value
// outlet, and "get" of "dictwrap" answering an atom array.
#include <benchmark/benchmark.h>

#include "vyl/dictobj_class.h"
#include "vyl/vyl.h"

namespace {

t_dictobj *make(const char *classname, const char *name_space, const char *name)
{
    dictobj_initclass();
    t_atom a;
    atom_setsym(&a, gensym(name));
    return reinterpret_cast<t_dictobj *>(object_new_typed(gensym(name_space), gensym(classname), 1, &a));
}

void set_atoms(t_atom *message, const char *key, t_atom_long value)
{
    atom_setsym(message, gensym(key));
    atom_setlong(message + 1, value);
}

// One stored value per iteration, through the given selector and key.
void store_each_time(benchmark::State &state, const char *name, const char *selector, const char *key)
{
    t_dictobj *x = make("dict", "box", name);
    t_atom message[2];
    t_atom_long n = 0;
    for (auto _ : state) {
        set_atoms(message, key, ++n);
        object_method_typed(x, gensym(selector), 2, message, nullptr);
    }
    object_free(x);
}

void BM_DictSetOneValue(benchmark::State &state) { store_each_time(state, "bench_set", "set", "key"); }
BENCHMARK(BM_DictSetOneValue);

void BM_DictReplaceThroughPath(benchmark::State &state)
{
    store_each_time(state, "bench_path", "replace", "outer::inner::key");
}
BENCHMARK(BM_DictReplaceThroughPath);

void BM_DictGetToOutlet(benchmark::State &state)
{
    t_dictobj *x = make("dict", "box", "bench_get");
    t_atom message[2];
    set_atoms(message, "key", 7);
    object_method_typed(x, gensym("set"), 2, message, nullptr);
    for (auto _ : state)
        object_method_typed(x, gensym("get"), 1, message, nullptr);
    object_free(x);
}
BENCHMARK(BM_DictGetToOutlet);

void BM_DictwrapGetArray(benchmark::State &state)
{
    t_dictobj *w = make("dictwrap", "nobox", "bench_wrap");
    t_atom message[4];
    atom_setsym(message, gensym("list"));
    for (int i = 1; i < 4; ++i)
        atom_setlong(message + i, i);
    t_atom rv;
    object_method_typed(w, gensym("set"), 4, message, &rv);
    for (auto _ : state) {
        object_method_typed(w, gensym("get"), 1, message, &rv);
        object_free(rv.a_w.w_obj);
    }
    object_free(w);
}
BENCHMARK(BM_DictwrapGetArray);

} // namespace
