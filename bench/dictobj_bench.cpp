// Named dictionaries and dictionary text: converting a message of
// dictionary text of 100 keys (numbers, words, arrays and a nested
// dictionary) into a dictionary, the atoms form of that dictionary,
// sending a dictionary through an outlet by name, and the YAML text of the
// dictionary both ways.
#include <benchmark/benchmark.h>

#include <string>

#include "vyl/vyl.h"
#include "vyl/internal/yaml.h"

namespace {

// Cycles through four value shapes by i % 4, so 100 keys give 25 of each: key0 holds the number 0,
// key1 the word word1, key2 a four-item array with a quoted item, and key3 a nested dictionary
// whose inner is 3. The trailing space of each entry keeps it apart from the next key.
std::string syntax_text(int keys)
{
    std::string text;
    for (int i = 0; i < keys; ++i) {
        std::string k = "key" + std::to_string(i);
        switch (i % 4) {
        case 0: text += k + " : " + std::to_string(i) + " "; break;
        case 1: text += k + " : word" + std::to_string(i) + " "; break;
        case 2: text += k + " : 1 2.5 three \"four five\" "; break;
        default: text += k + " : { inner : " + std::to_string(i) + " name : x } "; break;
        }
    }
    return text;
}

// The caller owns the result and must free it.
t_dictionary *sample()
{
    t_dictionary *d = nullptr;
    dictobj_dictionaryfromstring(&d, syntax_text(100).c_str(), 0, nullptr);
    return d;
}

void BM_SyntaxToDictionary(benchmark::State &state)
{
    // Built once before the loop, so only parsing and freeing the dictionary are timed.
    const std::string text = syntax_text(100);
    for (auto _ : state) {
        t_dictionary *d = nullptr;
        dictobj_dictionaryfromstring(&d, text.c_str(), 0, nullptr);
        benchmark::DoNotOptimize(d);
        object_free(d);
    }
}
BENCHMARK(BM_SyntaxToDictionary);

void BM_DictionaryToAtoms(benchmark::State &state)
{
    t_dictionary *d = sample();
    for (auto _ : state) {
        long count = 0;
        // The call hands back an array through this pointer, and each iteration frees it with
        // sysmem_freeptr.
        t_atom *atoms = nullptr;
        dictobj_dictionarytoatoms(d, &count, &atoms);
        benchmark::DoNotOptimize(atoms);
        sysmem_freeptr(atoms);
    }
    object_free(d);
}
BENCHMARK(BM_DictionaryToAtoms);

void BM_OutletDictionaryByName(benchmark::State &state)
{
    // The library may call this function several times while it settles on an iteration count; the
    // static makes sure the class is registered just once.
    static t_class *c = [] {
        t_class *k = class_new("dictobjbench_sender", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    auto *sender = static_cast<t_object *>(object_alloc(c));
    // Nothing is connected to this outlet, so no receiver's work enters the time.
    t_outlet *out = outlet_new(sender, nullptr);
    t_dictionary *d = dictionary_new();
    t_atom a;
    // The atom refers to d on every pass, so d is freed only after the loop.
    atom_setobj(&a, d);
    for (auto _ : state)
        dictobj_outlet_atoms(out, 1, &a);
    object_free(d);
    object_free(sender);
}
BENCHMARK(BM_OutletDictionaryByName);

void BM_YamlWrite(benchmark::State &state)
{
    t_dictionary *d = sample();
    for (auto _ : state) {
        char *text = nullptr;
        yaml_dictionary_totext(d, &text);
        benchmark::DoNotOptimize(text);
        sysmem_freeptr(text);
    }
    object_free(d);
}
BENCHMARK(BM_YamlWrite);

void BM_YamlRead(benchmark::State &state)
{
    t_dictionary *d = sample();
    char *text = nullptr;
    yaml_dictionary_totext(d, &text);
    // The text stands on its own once written, so the source dictionary can go before timing
    // starts.
    object_free(d);
    for (auto _ : state) {
        t_dictionary *back = nullptr;
        yaml_dictionary_fromtext(text, &back, nullptr, 0);
        benchmark::DoNotOptimize(back);
        object_free(back);
    }
    sysmem_freeptr(text);
}
BENCHMARK(BM_YamlRead);

} // namespace
