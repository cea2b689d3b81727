/*
 * Replacing argument markers ("#1", "#2-name") in the atoms stored under a
 * key with the arguments of an instantiation, as patcher prototypes and
 * abstractions do.  The caller gets back a copy of the atoms as they were
 * when anything changed, so that it can tell what the markers were.
 */
#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/dictionary.h"

#include "dictionary_internal.h"

using namespace vyl::dictionary_detail;

namespace {

const char *text_of(const t_atom *a)
{
    if (a->a_type == ATOMTYPE_SYM)
        return a->a_w.w_sym->s_name;
    if (a->a_type == ATOMTYPE_OBJ && is_string(a->a_w.w_obj))
        return string_getptr(reinterpret_cast<t_string *>(a->a_w.w_obj));
    return atom_string(a);
}

bool holds_string(const t_atom *a)
{
    return a->a_type == ATOMTYPE_OBJ && is_string(a->a_w.w_obj);
}

// A copy's string object as the symbol of its text; with release the
// object, which the dictionary no longer holds, is freed as well.
void to_symbol(t_atom *a, bool release)
{
    t_object *s = a->a_w.w_obj;
    const char *text = string_getptr(reinterpret_cast<t_string *>(s));
    atom_setsym(a, gensym(text ? text : ""));
    if (release)
        object_free(s);
}

// Replaces the markers of one stored atom; true when its text changed.
bool replace_one(t_atom *stored, t_atom *original, long argc, t_atom *argv, char marker, long keepmarker)
{
    if (!atom_replacearg(stored, argc, argv, marker, keepmarker, 1))
        return false;
    if (holds_string(original))
        to_symbol(original, true);
    const char *now = text_of(stored);
    return !(original->a_type == ATOMTYPE_SYM && now && std::strcmp(now, original->a_w.w_sym->s_name) == 0);
}

// Whether the atom could carry a marker: a text beginning with it, or, for
// '$', a dollar atom.  Most entries carry none, and are then not copied.
bool may_be_marked(const t_atom *a, char marker)
{
    if (marker == '$' && (a->a_type == ATOMTYPE_DOLLAR || a->a_type == ATOMTYPE_DOLLSYM))
        return true;
    const char *text = nullptr;
    if (a->a_type == ATOMTYPE_SYM && a->a_w.w_sym)
        text = a->a_w.w_sym->s_name;
    else if (holds_string(a))
        text = string_getptr(reinterpret_cast<t_string *>(a->a_w.w_obj));
    return text && marker && text[0] == marker;
}

} // namespace

long dictionary_anymarked(t_dictionary *d, char marker)
{
    if (!d)
        return 0;
    Lock lock(d);
    bool marked = false;
    for_each_entry(d, [&](t_dictionary_entry *entry) {
        if (marked || (entry->e_flags & (OBJ_FLAG_DATA | OBJ_FLAG_MEMORY)))
            return;
        long count = 0;
        t_atom *stored = nullptr;
        entry_atoms(entry, false, &count, &stored);
        for (long i = 0; i < count && !marked; ++i)
            marked = may_be_marked(&stored[i], marker);
    });
    return marked ? 1 : 0;
}

t_kernel_err dictionary_replaceargs(t_dictionary *d, t_symbol *key, long argc, t_atom *argv, char marker,
                                    long keepmarker, long *origcount, t_atom **origatoms)
{
    if (!d || !key || !origcount || !origatoms)
        return -1;
    long count = 0;
    t_atom *stored = nullptr;
    {
        // Plain data and memory blocks hold no markers.
        Lock lock(d);
        t_dictionary_entry *entry = find_entry(d, key);
        if (!entry || (entry->e_flags & (OBJ_FLAG_DATA | OBJ_FLAG_MEMORY)))
            return 0;
        entry_atoms(entry, false, &count, &stored);
        bool marked = false;
        for (long i = 0; i < count && !marked; ++i)
            marked = may_be_marked(&stored[i], marker);
        if (!marked) {
            *origcount = 0;
            *origatoms = nullptr;
            return 0;
        }
    }
    long copied = 0;
    t_atom *copy = nullptr;
    if (copyatoms(count, stored, &copied, &copy) != 0)
        return -1;
    bool changed = false;
    for (long i = 0; i < copied; ++i)
        changed |= replace_one(&stored[i], &copy[i], argc, argv, marker, keepmarker);
    if (!changed) {
        sysmem_freeptr(copy);
        *origcount = 0;
        *origatoms = nullptr;
        return 0;
    }
    for (long i = 0; i < copied; ++i)
        if (holds_string(&copy[i]))
            to_symbol(&copy[i], false);
    *origcount = copied;
    *origatoms = copy;
    return 1;
}
