// Dictionaries read while another thread replaces their values: the class
// tests of the typed reads and of every step of a path happen under the
// dictionary's lock, so a reader never looks at a value already freed.
// Readers that use a returned sub-dictionary or array hold the transaction
// lock meanwhile; the others look only at the result codes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "vyl/vyl.h"

namespace {

constexpr int kRounds = 4000;

t_object *inner_dictionary(t_atom_long x)
{
    t_dictionary *inner = dictionary_new();
    dictionary_appendlong(inner, gensym("x"), x);
    return reinterpret_cast<t_object *>(inner);
}

// An array does not own the objects among its atoms: the caller frees the
// dictionary it puts in, once no reader is left.
t_object *pair_array(std::vector<t_object *> &elements)
{
    t_atom two[2];
    atom_setlong(two, 1);
    elements.push_back(inner_dictionary(2));
    atom_setobj(two + 1, elements.back());
    return reinterpret_cast<t_object *>(atomarray_new(2, two));
}

// Puts a value of another class under "v" each round: a dictionary, an
// atom array whose second element is a dictionary, and a number.
void replace_values(t_dictionary *d, std::atomic<bool> &done, std::vector<t_object *> &elements)
{
    for (int i = 0; i < kRounds; i++) {
        switch (i % 3) {
        case 0:
            dictionary_appenddictionary(d, gensym("v"), inner_dictionary(1));
            break;
        case 1:
            dictionary_appendatomarray(d, gensym("v"), pair_array(elements));
            break;
        default:
            dictionary_appendlong(d, gensym("v"), i);
        }
    }
    done = true;
}

struct Counts {
    std::atomic<long> wrong{0};
    std::atomic<long> hits{0};
};

void read_unlocked(t_dictionary *d, const std::atomic<bool> &done, Counts &c)
{
    t_symbol *v = gensym("v");
    while (!done) {
        t_object *o = nullptr;
        long is_dict = dictionary_entryisdictionary(d, v);
        long is_array = dictionary_entryisatomarray(d, v);
        c.hits += is_dict + is_array;
        c.hits += dictionary_getdictionary(d, v, &o) == 0;
        c.hits += dictionary_getatomarray(d, v, &o) == 0;
    }
}

void read_in_transaction(t_dictionary *d, const std::atomic<bool> &done, Counts &c)
{
    t_symbol *v = gensym("v");
    while (!done) {
        dictionary_transaction_lock(d);
        t_object *o = nullptr;
        t_atom_long x = 0;
        if (dictionary_getdictionary(d, v, &o) == 0) {
            c.hits++;
            if (dictionary_getlong(reinterpret_cast<t_dictionary *>(o), gensym("x"), &x) != 0 || x != 1)
                c.wrong++;
        }
        if (dictionary_getatomarray(d, v, &o) == 0) {
            c.hits++;
            if (atomarray_getsize(reinterpret_cast<t_atomarray *>(o)) != 2)
                c.wrong++;
        }
        dictionary_transaction_unlock(d);
    }
}

void read_paths(t_dictionary *d, const std::atomic<bool> &done, Counts &c, bool in_transaction)
{
    t_symbol *plain = gensym("v::x"), *indexed = gensym("v[1]::x");
    while (!done) {
        for (t_symbol *path : {plain, indexed}) {
            if (in_transaction)
                dictionary_transaction_lock(d);
            long count = 0;
            t_atom *atoms = nullptr;
            char error[DICTIONARY_ERRTEXT_SIZE];
            if (dictionary_get_ex(d, path, &count, &atoms, error) == 0 && count == 1) {
                c.hits++;
                if (in_transaction && atom_getlong(atoms) != (path == plain ? 1 : 2))
                    c.wrong++;
            }
            if (in_transaction)
                dictionary_transaction_unlock(d);
        }
    }
}

} // namespace

TEST(DictionaryConcurrency, TypedAndPathReadsWhileAWriterReplacesTheValue)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("v"), 0);
    std::atomic<bool> done{false};
    Counts counts;
    std::vector<std::thread> threads;
    threads.emplace_back([&] { read_unlocked(d, done, counts); });
    threads.emplace_back([&] { read_in_transaction(d, done, counts); });
    threads.emplace_back([&] { read_paths(d, done, counts, false); });
    threads.emplace_back([&] { read_paths(d, done, counts, true); });
    std::vector<t_object *> elements;
    replace_values(d, done, elements);
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(counts.wrong.load(), 0);
    object_free(d);
    for (t_object *o : elements)
        object_free(o);
}
