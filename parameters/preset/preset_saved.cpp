/*
 * The preset box's slots in their saved form: the box dictionary's
 * "preset_data", an array of {"number", "data"} dictionaries whose entries
 * name each object by its box's id ("<invalid>" for one that is gone), and
 * the load-time conversion of those ids back into objects once every box
 * of the patcher exists.
 *
 * Saved data is document data: slot numbers outside 1 to 2048 are refused,
 * and every walk of a slot's entries stops at the first entry whose length
 * is below 4 or runs past the atoms left.
 */
#include <algorithm>

#include "preset_box.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/color_attributes.h"
#include "vyl/defer.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/patcherview.h"
#include "vyl/post.h"
#include "vyl/proxy.h"
#include "vyl/registration.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/types.h"
#include "vyl/dictionary.h"

namespace vyl::preset {
namespace {

t_symbol *sym_invalid()
{
    static t_symbol *const s = gensym("<invalid>");
    return s;
}

/* Calls fn(entry start) for each entry the atoms hold whole. */
template <class Fn>
void each_entry(long count, t_atom *atoms, Fn fn)
{
    for (long at = 0; at + 1 < count;) {
        const t_atom_long length = atoms[at].a_type == ATOMTYPE_LONG ? atoms[at].a_w.w_long : 0;
        if (length < 4 || length > count - at)
            return;
        fn(atoms + at);
        at += length;
    }
}

/* The id an entry's object is saved under. */
t_symbol *saved_id(Preset *x, t_atom *object)
{
    t_object *o = object->a_type == ATOMTYPE_OBJ ? object->a_w.w_obj : nullptr;
    if (!o)
        return sym_invalid(); // gone: its end cleared it from the entries
    t_symbol *id = jbox_get_id(o);
    if (!id) {
        t_object *box = nullptr;
        if (object_obex_lookup(o, gensym("#B"), &box) == KERNEL_ERR_NONE && box)
            id = jbox_get_id(box);
    }
    return id && id != gensym("") ? id : sym_invalid();
}

/* The object a saved id names in the box's patcher: an object box's
   wrapped object, any other box itself. */
t_object *object_of_id(Preset *x, t_symbol *id)
{
    t_object *patcher = jbox_get_patcher(&x->box.b_ob);
    if (!patcher || !id || id == sym_invalid())
        return nullptr;
    t_object *box = jpatcher_getboxfromid(patcher, id);
    if (!box)
        return nullptr;
    return object_classname(box) == gensym("newobj") ? jbox_get_object(box) : box;
}

t_dictionary *saved_slot(Preset *x, t_atom_long number, Slot *slot)
{
    long count = 0;
    t_atom *copy = nullptr;
    if (atomarray_copyatoms(slot->contents, &count, &copy) != KERNEL_ERR_NONE || count == 0) {
        sysmem_freeptr(copy);
        return nullptr;
    }
    each_entry(count, copy, [&](t_atom *entry) { atom_setsym(entry + 1, saved_id(x, entry + 1)); });
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("number"), number);
    dictionary_appendatoms(d, gensym("data"), count, copy);
    sysmem_freeptr(copy);
    return d;
}

bool has_contents(Slot *slot)
{
    return slot->stored && atomarray_getsize(slot->contents) > 0;
}

/* One saved item: its slot number and data, or false. */
bool take_item(Preset *x, t_atom *item)
{
    auto *o = atom_gettype(item) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(item)) : nullptr;
    if (!o || !object_classname_compare(o, gensym("dictionary")))
        return false;
    auto *d = reinterpret_cast<t_dictionary *>(o);
    t_atom number{};
    long count = 0;
    t_atom *data = nullptr;
    if (dictionary_getatom(d, gensym("number"), &number) != KERNEL_ERR_NONE || number.a_type != ATOMTYPE_LONG ||
        dictionary_getatoms(d, gensym("data"), &count, &data) != KERNEL_ERR_NONE || number.a_w.w_long < 1 ||
        number.a_w.w_long > kMostSlots)
        return false;
    if (count == 0)
        return true;
    Slot *slot = expand_to(x, number.a_w.w_long);
    if (!slot)
        return false;
    atomarray_setatoms(slot->contents, count, data);
    slot->stored = 1;
    x->ids_pending = 1;
    return true;
}

void convert_ids(Preset *x)
{
    std::lock_guard<std::recursive_mutex> guard(x->slots->lock);
    for (Slot *slot : x->slots->records) {
        if (!slot->stored)
            continue;
        long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(slot->contents, &count, &atoms);
        each_entry(count, atoms, [&](t_atom *entry) {
            t_object *object = entry[1].a_type == ATOMTYPE_SYM ? object_of_id(x, entry[1].a_w.w_sym) : nullptr;
            atom_setobj(entry + 1, object);
            if (object)
                attach_to(x, object);
        });
    }
}

} // namespace

void save_into(Preset *x, t_dictionary *d)
{
    convert_pending(x);
    if (x->pattrstorage && x->pattrstorage != gensym("")) {
        dictionary_appendsym(d, gensym("pattrstorage"), x->pattrstorage);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(x->slots->lock);
    const auto &records = x->slots->records;
    if (std::none_of(records.begin(), records.end(), has_contents))
        return;
    std::vector<t_atom> items;
    for (size_t k = 0; k < records.size(); ++k) {
        const t_atom_long number = static_cast<t_atom_long>(k) + 1;
        if ((x->write_filter && number != x->write_filter) || !has_contents(records[k]))
            continue;
        if (t_dictionary *saved = saved_slot(x, number, records[k])) {
            t_atom a;
            atom_setobj(&a, saved);
            items.push_back(a);
        }
    }
    t_atomarray *array = atomarray_new(static_cast<long>(items.size()), items.data());
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(d, gensym("preset_data"), &array->ob);
}

void take_saved(Preset *x, long argc, t_atom *argv)
{
    long refused = 0;
    for (long i = 0; i < argc; ++i)
        refused += take_item(x, argv + i) ? 0 : 1;
    if (refused)
        object_error(&x->box.b_ob, "preset: %ld saved slots are not a number from 1 to %ld with its data", refused,
                     static_cast<long>(kMostSlots));
    if (argc > 0)
        jbox_redraw(&x->box);
}

void convert_pending(Preset *x)
{
    if (x->legacy_pending) {
        convert_legacy(x);
        x->legacy_pending = 0;
        x->ids_pending = 0;
    } else if (x->ids_pending) {
        convert_ids(x);
        x->ids_pending = 0;
    }
}

} // namespace vyl::preset
