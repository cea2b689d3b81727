/*
 * The slot data of patchers saved in the old text form.  While such a
 * patcher is read, a "vpreset" collector bound to "#X" takes the slot
 * lines ("#X append SLOT FLAG ITEMS...;"); the preset box made next takes
 * its slots over, and once the patcher has loaded each group of a slot
 * (ended by ";", its first atom the index of a box in the patcher's box
 * list, its fifth the selector) becomes an entry for that box.
 */
#include "preset_box.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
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

struct Collector {
    t_object ob;
    std::vector<Slot *> *slots;
};

t_class *s_collector_class = nullptr;

t_symbol *sym_pound_x()
{
    static t_symbol *const s = gensym("#X");
    return s;
}

void *collector_make(t_atom_long)
{
    auto *x = static_cast<Collector *>(object_alloc(s_collector_class));
    if (!x)
        return nullptr;
    x->slots = new std::vector<Slot *>;
    sym_pound_x()->s_thing = &x->ob;
    return x;
}

void collector_free(Collector *x)
{
    if (sym_pound_x()->s_thing == &x->ob)
        sym_pound_x()->s_thing = nullptr;
    if (!x->slots)
        return;
    for (Slot *slot : *x->slots)
        object_free(slot);
    delete x->slots;
}

/* "append SLOT FLAG ITEMS...": one slot line. */
void collector_append(Collector *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2)
        return;
    const t_atom_long n = atom_getlong(argv);
    if (n < 1 || n > kMostSlots)
        return;
    while (static_cast<t_atom_long>(x->slots->size()) < n) {
        Slot *made = slot_new();
        if (!made)
            return;
        x->slots->push_back(made);
    }
    Slot *slot = (*x->slots)[static_cast<size_t>(n - 1)];
    slot->stored = 1;
    if (atomarray_getsize(slot->contents) < 2)
        atomarray_setatoms(slot->contents, argc - 2, argv + 2);
    else
        atomarray_appendatoms(slot->contents, argc - 2, argv + 2);
}

/* One legacy slot's groups as entries. */
std::vector<t_atom> entries_of_groups(Preset *x, long count, t_atom *atoms)
{
    static t_symbol *const invalid = gensym("<invalid>");
    t_object *patcher = jbox_get_patcher(&x->box.b_ob);
    std::vector<t_atom> out;
    for (long start = 0; start < count;) {
        long end = start;
        while (end < count && atoms[end].a_type != ATOMTYPE_SEMI)
            ++end;
        const long m = end - start;
        if (m >= 5) { // shorter groups name no selector
            t_object *box = patcher ? jpatcher_getnthobject(patcher, static_cast<long>(atom_getlong(atoms + start)))
                                    : nullptr;
            t_atom head[4];
            atom_setlong(head, m - 1);
            atom_setobj(head + 1, box ? jbox_get_object(box) : nullptr);
            atom_setsym(head + 2, box ? object_classname(box) : invalid);
            head[3] = atoms[start + 4];
            out.insert(out.end(), head, head + 4);
            out.insert(out.end(), atoms + start + 5, atoms + end);
            if (box && jbox_get_object(box))
                attach_to(x, jbox_get_object(box));
        }
        start = end + 1;
    }
    return out;
}

} // namespace

void adopt_collected(Preset *x)
{
    t_object *thing = sym_pound_x()->s_thing;
    if (!thing || thing->o_magic != OB_MAGIC || object_classname(thing) != gensym("vpreset"))
        return;
    auto *collector = reinterpret_cast<Collector *>(thing);
    std::lock_guard<std::recursive_mutex> guard(x->slots->lock);
    for (Slot *slot : x->slots->records)
        object_free(slot);
    x->slots->records = std::move(*collector->slots);
    collector->slots->clear();
    object_free(collector);
    sym_pound_x()->s_thing = nullptr;
    x->legacy_pending = 1;
}

void convert_legacy(Preset *x)
{
    std::lock_guard<std::recursive_mutex> guard(x->slots->lock);
    for (Slot *slot : x->slots->records) {
        if (!slot->stored)
            continue;
        long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(slot->contents, &count, &atoms);
        std::vector<t_atom> entries = entries_of_groups(x, count, atoms);
        if (!entries.empty())
            atomarray_setatoms(slot->contents, static_cast<long>(entries.size()), entries.data());
    }
}

void *new_collector(t_atom_long unused)
{
    legacy_initclass();
    return collector_make(unused);
}

void legacy_initclass()
{
    if (s_collector_class)
        return;
    t_class *c = class_new("vpreset", as_method(collector_make), as_method(collector_free), sizeof(Collector), nullptr,
                           ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(collector_append), "append", ATOMTYPE_GIMME, 0);
    s_collector_class = c;
}

} // namespace vyl::preset
