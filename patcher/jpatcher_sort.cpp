/*
 * Sorting a written document into a stable order, so that two writes of
 * the same patcher give the same text whatever order boxes and lines were
 * made in (documents kept under version control diff cleanly): the keys
 * of every box and line entry in string order, subpatchers first, and
 * the lines by their ends.  Box entries keep their order, which is the
 * stacking order.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "jpatcher_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"

namespace {

/* Subpatchers nested deeper than any document may be are left as they are. */
constexpr int k_max_depth = 1024;

t_dictionary *as_dictionary(const t_atom &a)
{
    return atomisdictionary(&a) ? static_cast<t_dictionary *>(atom_getobj(&a)) : nullptr;
}

t_dictionary *inner_of(t_dictionary *entry, t_symbol *key)
{
    t_object *inner = nullptr;
    if (!entry || dictionary_getdictionary(entry, key, &inner) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(inner);
}

/* The entries of an array under key of d, as the array's own atoms. */
bool array_atoms(t_dictionary *d, const char *key, long *count, t_atom **atoms)
{
    t_object *array = nullptr;
    if (dictionary_getatomarray(d, gensym(key), &array) != KERNEL_ERR_NONE || !array)
        return false;
    return atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), count, atoms) == KERNEL_ERR_NONE;
}

bool key_before(t_symbol *a, t_symbol *b)
{
    return jpatcher_string_cmpfn(a->s_name, b->s_name) < 0;
}

/* Replaces the inner dictionary of the entry by a copy whose keys are in
   string order. */
t_kernel_err sort_keys(t_dictionary *entry, t_symbol *key)
{
    t_dictionary *inner = inner_of(entry, key);
    if (!inner)
        return -1;
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(inner, &count, &keys) != KERNEL_ERR_NONE)
        return -1;
    std::vector<t_symbol *> order(keys, keys + count);
    dictionary_freekeys(inner, count, keys);
    std::stable_sort(order.begin(), order.end(), key_before);
    t_dictionary *sorted = dictionary_new();
    for (t_symbol *k : order) {
        t_symbol *one[] = {k, nullptr};
        dictionary_copyentries(inner, sorted, one);
    }
    dictionary_deleteentry(entry, key);
    dictionary_appenddictionary(entry, key, reinterpret_cast<t_object *>(sorted));
    return 0;
}

struct End {
    t_symbol *id = nullptr;
    t_atom_long index = 0;
};

bool end_of(t_dictionary *line, const char *key, End *end)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (!line || dictionary_getatoms(line, gensym(key), &count, &atoms) != KERNEL_ERR_NONE || count < 2 ||
        atom_gettype(atoms) != ATOMTYPE_SYM)
        return false;
    end->id = atom_getsym(atoms);
    end->index = atom_getlong(atoms + 1);
    return true;
}

struct LineKey {
    bool complete;
    End source, destination;
};

LineKey line_key(const t_atom &entry)
{
    t_dictionary *line = inner_of(as_dictionary(entry), gensym("patchline"));
    LineKey k{};
    k.complete = end_of(line, "source", &k.source) && end_of(line, "destination", &k.destination);
    return k;
}

/* Lines between the same boxes: the larger outlet, then the larger inlet,
   first; otherwise by the ids as strings, source first. */
bool line_before(const LineKey &a, const LineKey &b)
{
    if (!a.complete || !b.complete)
        return false;
    if (a.source.id == b.source.id && a.destination.id == b.destination.id) {
        if (a.source.index != b.source.index)
            return a.source.index > b.source.index;
        return a.destination.index > b.destination.index;
    }
    if (a.source.id != b.source.id)
        return jpatcher_string_cmpfn(a.source.id->s_name, b.source.id->s_name) < 0;
    return jpatcher_string_cmpfn(a.destination.id->s_name, b.destination.id->s_name) < 0;
}

t_kernel_err sort_document(t_dictionary *document, int depth);

t_kernel_err sort_boxes(t_dictionary *patcher, int depth)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (!array_atoms(patcher, "boxes", &count, &atoms))
        return 0;
    t_kernel_err err = 0;
    for (long k = 0; k < count; ++k) {
        t_dictionary *entry = as_dictionary(atoms[k]);
        t_dictionary *box = inner_of(entry, gensym("box"));
        if (!box)
            continue;
        if (inner_of(box, gensym("patcher")))
            err |= sort_document(box, depth + 1);
        err |= sort_keys(entry, gensym("box"));
    }
    return err ? -1 : 0;
}

t_kernel_err sort_lines(t_dictionary *patcher)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (!array_atoms(patcher, "lines", &count, &atoms))
        return 0;
    t_kernel_err err = 0;
    for (long k = 0; k < count; ++k)
        if (t_dictionary *entry = as_dictionary(atoms[k]))
            err |= sort_keys(entry, gensym("patchline"));
    std::vector<std::pair<LineKey, t_atom>> keyed;
    for (long k = 0; k < count; ++k)
        keyed.emplace_back(line_key(atoms[k]), atoms[k]);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return line_before(a.first, b.first); });
    // A permutation of the array's own atoms: each entry stays owned once.
    for (long k = 0; k < count; ++k)
        atoms[k] = keyed[static_cast<size_t>(k)].second;
    return err ? -1 : 0;
}

t_kernel_err sort_document(t_dictionary *document, int depth)
{
    t_dictionary *patcher = inner_of(document, gensym("patcher"));
    if (!patcher || depth > k_max_depth)
        return -1;
    t_kernel_err boxes = sort_boxes(patcher, depth);
    t_kernel_err lines = sort_lines(patcher);
    return boxes || lines ? -1 : 0;
}

} // namespace

long jpatcher_string_cmpfn(const char *a, const char *b)
{
    size_t la = std::strlen(a), lb = std::strlen(b);
    size_t common = la < lb ? la : lb;
    for (size_t k = 0; k < common; ++k) {
        auto ca = static_cast<signed char>(a[k]), cb = static_cast<signed char>(b[k]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return la <= lb ? -1 : 1;
}

t_kernel_err jpatcher_sortdictionary(t_dictionary *document)
{
    return document ? sort_document(document, 0) : -1;
}
