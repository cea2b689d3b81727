// Dictionaries at 10 to 100,000 keys: appending new keys, replacing values
// in place, reading by key, cloning a flat dictionary, and cloning a
// patcher-like tree of nested dictionaries and lists.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/dictionary.h"

namespace {

const std::vector<t_symbol *> &keys_upto(int64_t n)
{
    static std::vector<t_symbol *> keys;
    while (static_cast<int64_t>(keys.size()) < n)
        keys.push_back(gensym(("dictionary_bench_key_" + std::to_string(keys.size())).c_str()));
    return keys;
}

t_dictionary *filled(int64_t n, long slots = DICTIONARY_DEFAULT_SLOTS)
{
    const std::vector<t_symbol *> &keys = keys_upto(n);
    t_dictionary *d = dictionary_new_hashsize(slots);
    for (int64_t i = 0; i < n; ++i)
        dictionary_appendlong(d, keys[static_cast<size_t>(i)], i);
    return d;
}

// Appending n new keys to an empty dictionary (making and freeing it is
// part of the measure, per key).
void BM_DictionaryAppendNewKeys(benchmark::State &state)
{
    int64_t n = state.range(0);
    const std::vector<t_symbol *> &keys = keys_upto(n);
    for (auto _ : state) {
        t_dictionary *d = dictionary_new();
        for (int64_t i = 0; i < n; ++i)
            dictionary_appendlong(d, keys[static_cast<size_t>(i)], i);
        object_free(d);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DictionaryAppendNewKeys)->Arg(10)->Arg(1000);
// With the default 59 slots every bucket holds some 1,700 keys at this size:
// one fill takes seconds, so it is measured once.
BENCHMARK(BM_DictionaryAppendNewKeys)->Arg(100000)->Iterations(1);

// Runs op(d, key) once per iteration on a dictionary of n keys, going
// through the keys in turn.
template <class Op>
void each_key_in_turn(benchmark::State &state, long slots, Op &&op)
{
    int64_t n = state.range(0);
    const std::vector<t_symbol *> &keys = keys_upto(n);
    t_dictionary *d = filled(n, slots);
    size_t next = 0;
    for (auto _ : state) {
        op(d, keys[next]);
        if (++next == static_cast<size_t>(n))
            next = 0;
    }
    object_free(d);
}

void BM_DictionaryReplaceValue(benchmark::State &state)
{
    each_key_in_turn(state, DICTIONARY_DEFAULT_SLOTS,
                     [](t_dictionary *d, t_symbol *key) { dictionary_appendlong(d, key, 1); });
}
BENCHMARK(BM_DictionaryReplaceValue)->Arg(10)->Arg(1000)->Arg(100000);

void read_long(t_dictionary *d, t_symbol *key)
{
    t_atom_long value = 0;
    dictionary_getlong(d, key, &value);
    benchmark::DoNotOptimize(value);
}

void BM_DictionaryLookup(benchmark::State &state)
{
    each_key_in_turn(state, DICTIONARY_DEFAULT_SLOTS, read_long);
}
BENCHMARK(BM_DictionaryLookup)->Arg(10)->Arg(1000)->Arg(100000);

// The same with a table sized to the keys, as large documents get.
void BM_DictionaryLookupSizedTable(benchmark::State &state)
{
    each_key_in_turn(state, static_cast<long>(state.range(0)), read_long);
}
BENCHMARK(BM_DictionaryLookupSizedTable)->Arg(1000)->Arg(100000);

// Clones d (and frees the clone) once per iteration, then frees d.
void clone_each_iteration(benchmark::State &state, t_dictionary *d)
{
    for (auto _ : state)
        object_free(dictionary_clone(d));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    object_free(d);
}

void BM_DictionaryCloneFlat(benchmark::State &state)
{
    clone_each_iteration(state, filled(state.range(0)));
}
BENCHMARK(BM_DictionaryCloneFlat)->Arg(10)->Arg(1000)->Arg(100000);

// n boxes, each a dictionary with a nested "box" dictionary of a few keys
// and a rectangle list, under "patcher" "boxes", as patcher files are.
t_dictionary *patcher_like(int64_t n)
{
    t_atom rect[4];
    for (int i = 0; i < 4; ++i)
        atom_setfloat(rect + i, 10.0 * i);
    std::vector<t_atom> boxes(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        t_dictionary *box = dictionary_new();
        dictionary_appendsym(box, gensym("maxclass"), gensym("newobj"));
        dictionary_appendstring(box, gensym("text"), "metro 100");
        dictionary_appendatoms(box, gensym("patching_rect"), 4, rect);
        dictionary_appendlong(box, gensym("numinlets"), 2);
        t_dictionary *holder = dictionary_new();
        dictionary_appenddictionary(holder, gensym("box"), reinterpret_cast<t_object *>(box));
        atom_setobj(&boxes[static_cast<size_t>(i)], holder);
    }
    t_dictionary *patcher = dictionary_new();
    dictionary_appendatoms(patcher, gensym("boxes"), static_cast<long>(n), boxes.data());
    t_dictionary *top = dictionary_new();
    dictionary_appenddictionary(top, gensym("patcher"), reinterpret_cast<t_object *>(patcher));
    return top;
}

void BM_DictionaryCloneTree(benchmark::State &state)
{
    clone_each_iteration(state, patcher_like(state.range(0)));
}
BENCHMARK(BM_DictionaryCloneTree)->Arg(10)->Arg(1000);

} // namespace
