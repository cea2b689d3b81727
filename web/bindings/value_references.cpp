/*
 * Named dictionary references in atom blocks, and the freeing of converted
 * blocks (value_atoms.h).  A block made by ReplaceObjectsWithNamedReferences
 * holds one retain for each "dictionary" pair it wrote; which pairs those
 * are is recorded beside the block, by its address, until the block is
 * freed here, so that a pair that came in as two plain symbols (from a
 * page, or from a patcher's message) is never released.
 */
#include <map>
#include <mutex>
#include <set>

#include "value_atoms.h"
#include "vyl/atom.h"
#include "vyl/atomarray.h"
#include "vyl/dictobj.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace vyl::web {

namespace {

// Block address -> the indexes of the names whose pairs hold a retain.
struct RetainedPairs {
    std::mutex lock;
    std::map<const t_atom *, std::set<long>> blocks;
};

RetainedPairs &retained_pairs()
{
    static RetainedPairs *pairs = new RetainedPairs; // used until the last block goes
    return *pairs;
}

std::set<long> take_retained_pairs(const t_atom *block)
{
    RetainedPairs &pairs = retained_pairs();
    std::lock_guard<std::mutex> hold(pairs.lock);
    auto found = pairs.blocks.find(block);
    if (found == pairs.blocks.end())
        return {};
    std::set<long> indexes = std::move(found->second);
    pairs.blocks.erase(found);
    return indexes;
}

void record_retained_pairs(const t_atom *block, std::set<long> indexes)
{
    if (indexes.empty())
        return;
    RetainedPairs &pairs = retained_pairs();
    std::lock_guard<std::mutex> hold(pairs.lock);
    pairs.blocks[block] = std::move(indexes);
}

t_atom *new_block(long count)
{
    if (count <= 0)
        return nullptr;
    return reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(count) * sizeof(t_atom)));
}

bool is_symbol(const t_atom &atom, t_symbol *which)
{
    return atom.a_type == ATOMTYPE_SYM && atom.a_w.w_sym == which;
}

bool holds_class(const t_atom &atom, const char *name)
{
    return atom.a_type == ATOMTYPE_OBJ && atom.a_w.w_obj && object_classname_compare(atom.a_w.w_obj, gensym(name));
}

// A new registered name for a dictionary or an atom array, retained once
// for the block that will hold the name.
t_symbol *register_for_block(t_object *object)
{
    t_dictionary *d = nullptr;
    object_retain(object);
    if (object_classname_compare(object, gensym("atomarray"))) {
        d = dictionary_new();
        dictionary_appendatomarray(d, gensym("array"), object);
    } else {
        d = reinterpret_cast<t_dictionary *>(object);
    }
    t_symbol *name = nullptr;
    dictobj_register(d, &name);
    return name;
}

} // namespace

long CountDictionariesAndAtomarrays(long count, t_atom *atoms)
{
    long found = 0;
    for (long i = 0; atoms && i < count; i++)
        if (holds_class(atoms[i], "dictionary") || holds_class(atoms[i], "atomarray"))
            found++;
    return found;
}

void ReplaceNamedDictReferencesWithObjects(long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return;
    const long in = *count > 0 && *atoms ? *count : 0;
    t_atom *made = new_block(in);
    if (in > 0 && !made) {
        *count = 0;
        *atoms = nullptr;
        return;
    }
    t_symbol *dictionary = gensym("dictionary");
    long written = 0;
    for (long i = 0; i < in; i++) {
        const t_atom &atom = (*atoms)[i];
        if (is_symbol(atom, dictionary) && i + 1 < in && (*atoms)[i + 1].a_type == ATOMTYPE_SYM)
            if (t_dictionary *d = dictobj_findregistered_retain((*atoms)[i + 1].a_w.w_sym)) {
                atom_setobj(made + written++, d);
                i++;
                continue;
            }
        made[written++] = atom;
    }
    *count = written;
    *atoms = written > 0 ? made : nullptr;
    if (written == 0)
        sysmem_freeptr(made);
}

void ReplaceObjectsWithNamedReferences(long *count, t_atom **atoms)
{
    if (!count || !atoms || *count <= 0 || !*atoms)
        return;
    const long in = *count;
    t_atom *input = *atoms;
    const long extra = CountDictionariesAndAtomarrays(in, input);
    if (extra == 0)
        return;
    t_atom *made = new_block(in + extra);
    if (!made)
        return;
    const std::set<long> input_pairs = take_retained_pairs(input);
    std::set<long> pairs;
    long written = 0;
    for (long i = 0; i < in; i++) {
        t_atom &atom = input[i];
        if (holds_class(atom, "dictionary") || holds_class(atom, "atomarray")) {
            atom_setsym(made + written++, gensym("dictionary"));
            pairs.insert(written);
            atom_setsym(made + written++, register_for_block(static_cast<t_object *>(atom.a_w.w_obj)));
            continue;
        }
        if (input_pairs.count(i))
            pairs.insert(written);
        made[written++] = atom;
        if (atom.a_type == ATOMTYPE_OBJ) // its reference moves to the new block
            atom.a_type = ATOMTYPE_NOTHING;
    }
    FreeAtomsAndObjectsInAtoms(in, input);
    record_retained_pairs(made, std::move(pairs));
    *count = written;
    *atoms = made;
}

void FreeAtomsAndObjectsInAtoms(long count, t_atom *atoms)
{
    if (!atoms)
        return;
    const std::set<long> pairs = take_retained_pairs(atoms);
    for (long i = 0; i < count; i++) {
        const t_atom &atom = atoms[i];
        if (atom.a_type == ATOMTYPE_OBJ && atom.a_w.w_obj)
            object_free(atom.a_w.w_obj);
        else if (pairs.count(i) && atom.a_type == ATOMTYPE_SYM)
            if (auto *d = static_cast<t_dictionary *>(object_findregistered(gensym("dictionary"), atom.a_w.w_sym)))
                dictobj_release(d);
    }
    sysmem_freeptr(atoms);
}

} // namespace vyl::web
