/*
 * The atoms form of a dictionary: for every key in insertion order the key,
 * the symbol ":" and the value's atoms, with a dictionary value written as
 * "{", its own atoms form and "}".  Braces and colons inside values are
 * written between double quotes, so the atoms read back as the same
 * dictionary through the dictionary text.
 */
#include <cstring>
#include <string>

#include "dictionary_transaction.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictobj.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

// A growing sysmem block of atoms; a failed resize leaves the old block.
class AtomBlock {
public:
    AtomBlock(t_atom *atoms, long capacity) : atoms_(atoms), capacity_(capacity) {}
    t_atom *atoms() const { return atoms_; }
    long used() const { return used_; }

    bool reserve(long more)
    {
        if (used_ + more <= capacity_)
            return true;
        long capacity = used_ + more + 4;
        auto *grown = reinterpret_cast<t_atom *>(sysmem_resizeptr(atoms_, capacity * sizeof(t_atom)));
        if (!grown)
            return false;
        atoms_ = grown;
        capacity_ = capacity;
        return true;
    }

    void push_symbol(t_symbol *s) { atom_setsym(atoms_ + used_++, s); }

    void push(long count, const t_atom *atoms)
    {
        std::memcpy(atoms_ + used_, atoms, count * sizeof(t_atom));
        used_ += count;
    }

private:
    t_atom *atoms_;
    long capacity_;
    long used_ = 0;
};

bool is_dictionary_atom(const t_atom &a)
{
    return a.a_type == ATOMTYPE_OBJ && a.a_w.w_obj && object_classname(a.a_w.w_obj) == _sym_(dictionary);
}

// A sub-dictionary between its braces; an empty one is the bare pair,
// which the dictionary text reads back as an empty dictionary.
bool write_subdictionary(AtomBlock &block, t_dictionary *sub)
{
    long count = 0;
    t_atom *atoms = nullptr;
    dictobj_dictionarytoatoms(sub, &count, &atoms);
    bool written = block.reserve(count + 2);
    if (written) {
        block.push_symbol(gensym("{"));
        block.push(count, atoms);
        block.push_symbol(gensym("}"));
    }
    if (atoms)
        sysmem_freeptr(atoms);
    return written;
}

bool write_entry(AtomBlock &block, t_dictionary *d, t_symbol *key)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, key, &count, &atoms) != 0 || count < 1)
        return true;
    if (!block.reserve(2))
        return false;
    block.push_symbol(key);
    block.push_symbol(gensym(":"));
    if (is_dictionary_atom(atoms[0]))
        return write_subdictionary(block, reinterpret_cast<t_dictionary *>(atoms[0].a_w.w_obj));
    if (!block.reserve(count))
        return false;
    long at = block.used();
    block.push(count, atoms);
    dictobj_dictionarytoatoms_rewrite(count, block.atoms() + at);
    return true;
}

} // namespace

t_kernel_err dictobj_dictionarytoatoms(t_dictionary *d, long *count, t_atom **atoms)
{
    if (!d || !count || !atoms)
        return -1;
    vyl::data::DictionaryTransaction lock(d);
    long keycount = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &keycount, &keys);
    t_atom *start = *atoms;
    long capacity = 0;
    if (*count && start)
        capacity = static_cast<long>(sysmem_ptrsize(start) / sizeof(t_atom));
    else {
        capacity = 4 * (keycount > 0 ? keycount : 1);
        start = reinterpret_cast<t_atom *>(sysmem_newptr(capacity * sizeof(t_atom)));
    }
    AtomBlock block(start, capacity);
    for (long i = 0; start && i < keycount; ++i)
        if (!write_entry(block, d, keys[i]))
            break;
    if (keys)
        dictionary_freekeys(d, keycount, keys);
    *count = block.used();
    *atoms = block.atoms();
    return block.atoms() && block.used() > 0 ? 0 : -1;
}

t_kernel_err dictobj_dictionarytoatoms_rewrite(long count, t_atom *atoms)
{
    static t_symbol *const open = gensym("{");
    static t_symbol *const close = gensym("}");
    static t_symbol *const colon = gensym(":");
    for (long i = 0; atoms && i < count; ++i) {
        t_symbol *s = atoms[i].a_type == ATOMTYPE_SYM ? atoms[i].a_w.w_sym : nullptr;
        if (s == open || s == close || s == colon)
            atom_setsym(atoms + i, gensym((std::string("\"") + s->s_name + "\"").c_str()));
    }
    return 0;
}
