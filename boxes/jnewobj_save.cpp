/*
 * What an object box writes of its object into the saved box dictionary,
 * for the box to restore when it is made again: the object's own "save"
 * and "save2" messages, what it appends itself, and its attributes that
 * are marked to be saved or are frozen, each only where it differs from
 * its default.  An abstraction's box writes nothing of its object: the
 * abstraction is saved in its own file.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "jbox_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

t_symbol *sym(const char *s)
{
    return gensym(s);
}

/* The atoms the object's message wrote into a new message buffer; false
   when the object has no such message or wrote nothing. */
bool written_by(t_object *object, t_symbol *message, std::vector<t_atom> &atoms)
{
    if (!zgetfn(object, message))
        return false;
    t_binbuf *buffer = binbuf_new();
    if (!buffer)
        return false;
    object_method(object, message, buffer);
    long type = 0, value = 0;
    t_atom a;
    while (binbuf_getatom(buffer, &type, &value, &a) == 0)
        atoms.push_back(a);
    object_free(buffer);
    return !atoms.empty();
}

struct SavedValue {
    t_symbol *name;
    long count;
    t_atom *atoms;
};

/* The object's attributes whose attribute attribute `flag` is set, with
   their values (the frozen values when asked), leaving out the empty ones
   and those at their defaults; sorted by name. */
std::vector<SavedValue> flagged_values(t_object *object, t_symbol *flag, long frozen)
{
    std::vector<SavedValue> values;
    long count = 0;
    t_symbol **names = nullptr;
    if (object_attr_getnames(object, &count, &names) != KERNEL_ERR_NONE)
        return values;
    for (long k = 0; k < count; ++k) {
        if (!object_attr_attr_getlong(object, names[k], flag) || jbox_isdefaultattribute(object, names[k]))
            continue;
        long n = 0;
        t_atom *atoms = nullptr;
        object_attr_getvalueof_frozen(object, names[k], frozen, &n, &atoms);
        if (n > 0)
            values.push_back({names[k], n, atoms});
        else
            sysmem_freeptr(atoms);
    }
    sysmem_freeptr(names);
    std::sort(values.begin(), values.end(), [](const SavedValue &a, const SavedValue &b) {
        return jpatcher_string_cmpfn(a.name->s_name, b.name->s_name) < 0;
    });
    return values;
}

bool is_array_attribute(t_object *object, t_symbol *name)
{
    t_object *attr = static_cast<t_object *>(object_attr_get(object, name));
    return attr && object_classname(attr) == sym("attr_offset_array");
}

/* The values in a new dictionary; null when there are none. */
t_dictionary *saved_values(t_object *object, t_symbol *flag, long frozen)
{
    std::vector<SavedValue> values = flagged_values(object, flag, frozen);
    if (values.empty())
        return nullptr;
    t_dictionary *d = dictionary_new();
    for (const SavedValue &v : values) {
        if (v.count == 1 && !is_array_attribute(object, v.name))
            dictionary_appendatom_flags(d, v.name, v.atoms, DICTIONARY_FLAG_CLONED);
        else
            dictionary_appendatoms_flags(d, v.name, v.count, v.atoms, DICTIONARY_FLAG_CLONED);
        sysmem_freeptr(v.atoms);
    }
    return d;
}

bool is_abstraction(t_object *box, t_object *object)
{
    return jpatcher_is_patcher(object) && !jnewobj_containspatcher(box);
}

} // namespace

void jnewobj_appendobjectattributes(t_object *object, t_dictionary *d, t_symbol *flag, long frozen, t_symbol *key)
{
    if (!object || !d || !flag || !key)
        return;
    if (t_dictionary *values = saved_values(object, flag, frozen))
        dictionary_appenddictionary(d, key, &values->d_ob);
}

void jnewobj_appendattrattributes(t_object *object, t_dictionary *d, t_symbol *flag, long frozen, t_symbol *key)
{
    if (!object || !d || !flag || !key)
        return;
    long count = 0;
    t_symbol **names = nullptr;
    if (object_attr_getnames(object, &count, &names) != KERNEL_ERR_NONE)
        return;
    t_dictionary *all = nullptr;
    for (long k = 0; k < count; ++k) {
        t_object *attr = static_cast<t_object *>(object_attr_get(object, names[k]));
        if (!attr || !object_attr_attr_getlong(object, names[k], sym("attr_attr_save")))
            continue;
        t_dictionary *values = saved_values(attr, flag, frozen);
        if (!values)
            continue;
        if (!all)
            all = dictionary_new();
        dictionary_appenddictionary(all, names[k], &values->d_ob);
    }
    sysmem_freeptr(names);
    if (all)
        dictionary_appenddictionary(d, key, &all->d_ob);
}

void jnewobj_jsave(t_object *box, t_dictionary *d)
{
    t_object *object = box ? jbox_get_object(box) : nullptr;
    if (!object || !d || is_abstraction(box, object))
        return;
    // A subpatcher is saved inside the box as its own document, which holds
    // its attributes too (and its "save" would write its file).
    if (jpatcher_is_patcher(object)) {
        jpatcher_appendtodictionary(object, d);
        return;
    }
    std::vector<t_atom> atoms;
    for (const char *message : {"save", "save2"}) {
        atoms.clear();
        if (written_by(object, sym(message), atoms))
            dictionary_appendatoms(d, sym(message), long(atoms.size()), atoms.data());
    }
    if (zgetfn(object, sym("appendtodictionary")))
        object_method(object, sym("appendtodictionary"), d);
    jnewobj_appendobjectattributes(object, d, sym("save"), 0, sym("saved_object_attributes"));
    jnewobj_appendobjectattributes(object, d, sym("frozen"), 1, sym("frozen_object_attributes"));
    jnewobj_appendattrattributes(object, d, sym("save"), 0, sym("saved_attribute_attributes"));
}
