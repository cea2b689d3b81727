/*
 * An attribute's value copied to the clipboard, {"attributes": {name:
 * value}} (a fill as its entries, "name_key"), and pasted onto the
 * selected row's objects: the value of the row's name, or of a fill's
 * entries, else the first value that fits the row's attribute (as many
 * atoms, of the same kinds; an on/off a long below 2, a colour four values
 * not above 1).  The clipboard may hold JSON from any program: only such
 * values are set.
 */
#include "../box/row_parts.h"

#include <cstring>

#include "vyl/atom.h"
#include "vyl/dictionary.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/jinspector_tools.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/objectlist.h"
#include "vyl/jbox.h"
#include "vyl/jfill.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

using vyl::inspector::sym;

namespace {

/* What "hasdatatype" asks for. */
constexpr long k_attribute_data = 16;
// Asked for only when the clipboard holds no attribute data.
constexpr long k_text_data = 1;

// Each call makes a new object, which may be null; the caller frees it.
t_object *new_clipboard()
{
    return static_cast<t_object *>(object_new(sym("nobox"), sym("clipboard")));
}

bool is_number(const t_atom *a)
{
    return atom_gettype(a) == ATOMTYPE_LONG || atom_gettype(a) == ATOMTYPE_FLOAT;
}

/* Does the value fit an attribute of the style whose value has n atoms? */
bool fits(t_symbol *style, const t_atom *current, long n, long count, const t_atom *atoms)
{
    // Equal counts come first because the checks below index both arrays with the same n.
    if (count != n)
        return false;
    // 0 and 1 fit; 2 does not, nor does a float 1.0, since only a long is taken.
    if (n == 1 && style == sym("onoff"))
        return atom_gettype(atoms) == ATOMTYPE_LONG && atom_getlong(atoms) < 2;
    // The first atom must be a float, the other three may be longs: 0.2 0 0 1 fits, but 1 0 0 1
    // written as longs does not, and 0.5 128 0 1 fails on 128.
    if (n == 4 && style == sym("rgba")) {
        if (atom_gettype(atoms) != ATOMTYPE_FLOAT)
            return false;
        for (long i = 0; i < 4; ++i)
            if (!is_number(atoms + i) || atom_getfloat(atoms + i) > 1)
                return false;
        return true;
    }
    if (n < 1)
        return true;
    for (long i = 0; i < n; ++i) {
        const long a = atom_gettype(current + i), b = atom_gettype(atoms + i);
        // Kinds are compared atom by atom, with long and float as one kind: a current value of 1
        // and a symbol accepts 0.5 and a symbol, but not a symbol and 1.
        if (a != b && !(is_number(current + i) && is_number(atoms + i)))
            return false;
    }
    return true;
}

bool has_prefix(t_symbol *key, t_symbol *name)
{
    return std::strncmp(key->s_name, name->s_name, std::strlen(name->s_name)) == 0;
}

t_kernel_err apply_fill_entries(t_dictionary *d, t_object *o, t_symbol *attrname, long count, t_symbol **keys)
{
    // Stays -1 when no entry is set, which sends the caller on to apply_fitting; otherwise it is
    // the result of the last entry set.
    t_kernel_err result = -1;
    for (long i = 0; i < count; ++i) {
        long n = 0;
        t_atom *atoms = nullptr;
        // The name is a prefix of itself, hence the first test. The order counts further on: n is
        // only meaningful once dictionary_getatoms has filled it in. The last test drops entries
        // the object has no attribute for.
        if (keys[i] != attrname && has_prefix(keys[i], attrname) && !dictionary_entryisdictionary(d, keys[i]) &&
            dictionary_getatoms(d, keys[i], &n, &atoms) == KERNEL_ERR_NONE && n > 0 &&
            object_attr_get(o, keys[i]))
            result = object_attr_setvalueof(o, keys[i], n, atoms);
    }
    return result;
}

t_kernel_err apply_fitting(t_dictionary *d, t_object *o, t_symbol *attrname, long count, t_symbol **keys)
{
    t_symbol *style = object_attr_attr_getsym(o, attrname, sym("style"));
    long n = 0;
    t_atom *current = nullptr;
    object_attr_getvalueof(o, attrname, &n, &current);
    t_kernel_err result = -1;
    // A result of -1 means nothing has been set yet, so the search ends with the first set call
    // that returns anything else.
    for (long i = 0; i < count && result == -1; ++i) {
        long m = 0;
        t_atom *atoms = nullptr;
        if (dictionary_entryisdictionary(d, keys[i]) ||
            dictionary_getatoms(d, keys[i], &m, &atoms) != KERNEL_ERR_NONE)
            continue;
        if (fits(style, current, n, m, atoms))
            result = object_attr_setvalueof(o, attrname, m, atoms);
    }
    // The current value was read into memory this function has to free; the atoms taken from the
    // dictionary are not freed here.
    sysmem_freeptr(current);
    return result;
}

} // namespace

t_kernel_err dictionary_applyattributes(t_dictionary *d, t_object *o, t_symbol *attrname)
{
    if (!d || !o || !attrname || !object_attr_get(o, attrname))
        return -1;
    long count = 0;
    t_symbol **keys = nullptr;
    // The order of the keys decides which value apply_fitting meets first, and so which one is
    // set.
    if (dictionary_getkeys_ordered(d, &count, &keys) != KERNEL_ERR_NONE)
        return -1;
    t_kernel_err result = -1;
    bool named = false;
    for (long i = 0; i < count && !named; ++i) {
        long n = 0;
        t_atom *atoms = nullptr;
        // Symbols are unique per name, so comparing pointers compares names.
        if (keys[i] != attrname)
            continue;
        // Set even if the entry turns out to be a dictionary or unreadable: an entry under the
        // right name rules out both fallbacks, so no other key's value is put in its place.
        named = true;
        if (!dictionary_entryisdictionary(d, keys[i]) &&
            dictionary_getatoms(d, keys[i], &n, &atoms) == KERNEL_ERR_NONE)
            result = object_attr_setvalueof(o, attrname, n, atoms);
    }
    if (!named && object_attr_attr_get(o, attrname, sym("fill")))
        result = apply_fill_entries(d, o, attrname, count, keys);
    // Also reached by a fill for which no entry could be set, since apply_fill_entries then
    // returns -1.
    if (!named && result == -1)
        result = apply_fitting(d, o, attrname, count, keys);
    dictionary_freekeys(d, count, keys);
    return result;
}

long objectlist_apply(t_objectlist *x, t_symbol *attrname, t_dictionary *attributes)
{
    t_object *first = objectlist_getfirst(x);
    if (!first || !attributes)
        return -1;
    // The first object's patcher stands for the whole list. Without a patcher or controller the
    // values are still set, but outside any transaction.
    t_object *patcher = jbox_get_patcher(first);
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    long count = 0;
    t_atom *objects = nullptr;
    if (controller) {
        // The order matters: begin, save with 0 before the change, set the values, save with 1
        // after it, end. Both saves must get the same objects and attribute.
        jpatchercontroller_begintransaction_localized(controller, sym("pasteattr"));
        objectlist_toatoms(x, &count, &objects);
        jpatchercontroller_saveattr(controller, 0, count, objects, attrname);
    }
    // Each object's result is dropped, so one that takes no value does not stop the rest, and the
    // function still returns 0.
    for (long i = 0; i < objectlist_count(x); ++i)
        dictionary_applyattributes(attributes, x->objects[i], attrname);
    if (controller) {
        jpatchercontroller_saveattr(controller, 1, count, objects, attrname);
        jpatchercontroller_endtransaction(controller);
    }
    // Freed only after the second save has used it; still null when there was no controller.
    sysmem_freeptr(objects);
    return 0;
}

void jinspector_copy(t_jinspector *x)
{
    t_attreditor *e = jinspector_selectedrow(x);
    if (!e)
        return;
    // Text selected in a cell goes first: it is copied as text by the inspector's own "copy", and
    // the row's value is left out.
    if (jdataview_iscelltextselected(x->dv, 0)) {
        object_method(x, sym("copy"));
        return;
    }
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(objectlist_getfirst(e->list), e->name, &count, &atoms) != KERNEL_ERR_NONE ||
        count < 1) {
        sysmem_freeptr(atoms);
        return;
    }
    t_dictionary *values = dictionary_new();
    // A single dictionary object is a fill. It is spread into entries under the row's name, the
    // form apply_fill_entries looks for when pasting.
    if (count == 1 && atom_gettype(atoms) == ATOMTYPE_OBJ &&
        object_classname(atom_getobj(atoms)) == sym("dictionary"))
        fill_appendtodictionary(static_cast<t_dictionary *>(atom_getobj(atoms)), e->name, values);
    else
        dictionary_appendatoms(values, e->name, count, atoms);
    sysmem_freeptr(atoms);
    t_dictionary *wrapper = dictionary_new();
    // The wrapper takes over values here, so only the wrapper is freed at the end.
    dictionary_appenddictionary(wrapper, sym("attributes"), &values->d_ob);
    if (t_object *clipboard = new_clipboard()) {
        object_method(clipboard, sym("fromdictionary"), wrapper);
        object_free(clipboard);
    }
    object_free(wrapper);
}

void jinspector_paste(t_jinspector *x)
{
    t_attreditor *e = jinspector_selectedrow(x);
    // With no row selected no clipboard is made, so the one null test below covers both cases.
    t_object *clipboard = e ? new_clipboard() : nullptr;
    if (!clipboard)
        return;
    // Held at 1 for the whole paste and set back below; a return added in between would leave it
    // on.
    x->inchange = 1;
    if (object_method(clipboard, sym("hasdatatype"), reinterpret_cast<void *>(k_attribute_data))) {
        t_dictionary *d = nullptr;
        t_object *attributes = nullptr;
        object_method(clipboard, sym("todictionary"), &d);
        if (d && dictionary_getdictionary(d, sym("attributes"), &attributes) == KERNEL_ERR_NONE && attributes)
            objectlist_apply(e->list, e->name, reinterpret_cast<t_dictionary *>(attributes));
        // Freed only now because attributes is a part of d and was in use until here.
        if (d)
            object_free(d);
    } else if (object_method(clipboard, sym("hasdatatype"), reinterpret_cast<void *>(k_text_data)) &&
               jdataview_iscelltextselected(x->dv, 1)) {
        object_method(x, sym("paste"));
    }
    x->inchange = 0;
    object_free(clipboard);
}
