/*
 * The preset box's slots: the slot record "preobj", storing (asking the
 * objects that take part for the messages that give their state back),
 * recalling (sending those messages again) and clearing, and the calls
 * through which an object adds its messages while a slot is stored.
 *
 * A store binds a fresh message buffer to "_preset" and the slot being
 * filled to "_presetobj" for as long as it asks; one process-wide lock
 * keeps two stores on two threads from sharing the binding.  A box's own
 * slots sit behind its lock; a recall copies the slot's atoms and sends
 * them unlocked, so the objects it reaches may store or recall in turn
 * (the busy flag makes those do nothing).
 */
#include <cstdarg>
#include <cstring>

#include "preset_box.h"
#include "vyl/preset.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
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

t_class *s_slot_class = nullptr;

t_symbol *sym_preset()
{
    static t_symbol *const s = gensym("_preset");
    return s;
}

t_symbol *sym_presetobj()
{
    static t_symbol *const s = gensym("_presetobj");
    return s;
}

std::recursive_mutex &binding_lock()
{
    static std::recursive_mutex lock;
    return lock;
}

void slot_free(Slot *x)
{
    if (x->contents)
        object_free(x->contents);
}

/* Appends one entry at once: [count + 4, object, class name, selector,
   arguments]. */
void slot_append(Slot *x, t_object *object, t_symbol *selector, long argc, t_atom *argv)
{
    if (!object || !selector || argc < 0)
        return;
    std::vector<t_atom> entry(static_cast<size_t>(argc) + 4);
    atom_setlong(&entry[0], argc + 4);
    atom_setobj(&entry[1], object);
    atom_setsym(&entry[2], object_classname(object));
    atom_setsym(&entry[3], selector);
    for (long i = 0; i < argc; ++i)
        entry[static_cast<size_t>(i) + 4] = argv[i];
    atomarray_appendatoms(x->contents, static_cast<long>(entry.size()), entry.data());
}

void make_slot_class()
{
    t_class *c = class_new("preobj", nullptr, as_method(slot_free), sizeof(Slot), nullptr, 0);
    class_addmethod(c, as_method(slot_append), "append", ATOMTYPE_CANT, 0);
    s_slot_class = c;
}

/* The buffer's messages, each ended by ";", as entries each led by its
   length. */
std::vector<t_atom> entries_of(t_binbuf *b)
{
    std::vector<t_atom> atoms;
    long typeindex = 0, valueoffset = 0;
    t_atom a;
    while (binbuf_getatom(b, &typeindex, &valueoffset, &a) == 0)
        atoms.push_back(a);
    std::vector<t_atom> out;
    out.reserve(atoms.size() + 1);
    size_t head = 0;
    for (const t_atom &item : atoms) {
        if (out.size() == head)
            out.push_back(t_atom{}); // this entry's length, written at its ";"
        if (item.a_type == ATOMTYPE_SEMI) {
            atom_setlong(&out[head], static_cast<t_atom_long>(out.size() - head));
            head = out.size();
        } else {
            out.push_back(item);
        }
    }
    out.resize(head); // a message left without its ";" is no entry
    return out;
}

/* Runs `ask` with a fresh buffer bound to "_preset" and the slot to
   "_presetobj", then appends what it gathered. */
template <class Ask>
void gather(Slot *slot, Ask ask)
{
    std::lock_guard<std::recursive_mutex> bound(binding_lock());
    t_binbuf *buffer = binbuf_new();
    if (!buffer)
        return;
    t_object *previous_buffer = sym_preset()->s_thing, *previous_slot = sym_presetobj()->s_thing;
    sym_preset()->s_thing = &buffer->b_ob;
    sym_presetobj()->s_thing = &slot->ob;
    ask();
    sym_preset()->s_thing = previous_buffer;
    sym_presetobj()->s_thing = previous_slot;
    std::vector<t_atom> entries = entries_of(buffer);
    object_free(buffer);
    if (!entries.empty())
        atomarray_appendatoms(slot->contents, static_cast<long>(entries.size()), entries.data());
}

t_binbuf *bound_buffer()
{
    return reinterpret_cast<t_binbuf *>(sym_preset()->s_thing);
}

/* Whether a box of the patcher is asked when nothing is cabled to the
   include outlet: interface boxes that answer "preset", never object
   boxes or subpatchers, nor those cabled to the exclude outlet. */
t_object *gathered_object(Preset *x, t_object *box, bool exclude)
{
    static t_symbol *const newobj = gensym("newobj"), *const preset = gensym("preset");
    if (box == &x->box.b_ob || object_classname(box) == newobj)
        return nullptr;
    t_object *object = jbox_get_object(box);
    if (!object || jpatcher_is_patcher(object) || !zgetfn(object, preset))
        return nullptr;
    if (exclude && outlet_connected(x->excluded, object))
        return nullptr;
    return object;
}

void store_from_patcher(Preset *x, Slot *slot)
{
    static t_symbol *const preset = gensym("preset");
    const bool exclude = outlet_get(x->excluded) != nullptr;
    t_object *patcher = jbox_get_patcher(&x->box.b_ob);
    for (t_object *box = patcher ? jpatcher_get_firstobject(patcher) : nullptr; box; box = jbox_get_nextobject(box))
        if (t_object *object = gathered_object(x, box, exclude))
            gather(slot, [&] { object_method(object, preset); });
}

/* Attaches the box to every object the slot's entries name. */
void attach_entries(Preset *x, Slot *slot)
{
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(slot->contents, &count, &atoms);
    for (long at = 0; at + 1 < count;) {
        const t_atom_long length = atom_getlong(atoms + at);
        if (length < 4 || length > count - at)
            break;
        if (atoms[at + 1].a_type == ATOMTYPE_OBJ && atoms[at + 1].a_w.w_obj)
            attach_to(x, atoms[at + 1].a_w.w_obj);
        at += length;
    }
}

/* Sends one slot's entries, as copied; objects that no longer exist were
   cleared from the entries when they ended. */
void send_entries(std::vector<t_atom> &atoms)
{
    static t_symbol *const realclass = gensym("realclass");
    const long count = static_cast<long>(atoms.size());
    for (long at = 0; at + 1 < count;) {
        const t_atom_long length = atom_getlong(&atoms[at]);
        if (length < 4 || length > count - at)
            break;
        t_object *object = atoms[at + 1].a_type == ATOMTYPE_OBJ ? atoms[at + 1].a_w.w_obj : nullptr;
        t_symbol *classname = atom_getsym(&atoms[at + 2]);
        t_symbol *selector = atom_getsym(&atoms[at + 3]);
        if (object && object->o_magic == OB_MAGIC &&
            (object_classname(object) == classname || object_attr_getsym(object, realclass) == classname))
            object_method_typed(object, selector, static_cast<long>(length - 4), &atoms[at + 4], nullptr);
        at += length;
    }
}

/* A slot message to the linked storage box; no number for one below 1. */
void tell_linked(Preset *x, const char *selector, t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    object_method_typed(x->linked, gensym(selector), n >= 1 ? 1 : 0, &a, nullptr);
}

bool in_range(t_atom_long n, t_atom_long least)
{
    return n >= least && n <= kMostSlots;
}

} // namespace

Slot *slot_new()
{
    if (!s_slot_class)
        make_slot_class();
    auto *x = static_cast<Slot *>(object_alloc(s_slot_class));
    if (!x)
        return nullptr;
    t_atom zero;
    atom_setlong(&zero, 0);
    x->contents = atomarray_new(1, &zero);
    return x;
}

t_outlet *include_outlet(Preset *x)
{
    return outlet_nth(&x->box.b_ob, 0);
}

Slot *expand_to(Preset *x, t_atom_long n)
{
    if (!in_range(n, 1))
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(x->slots->lock);
    auto &records = x->slots->records;
    while (static_cast<t_atom_long>(records.size()) < n) {
        Slot *made = slot_new();
        if (!made)
            return nullptr;
        records.push_back(made);
    }
    return records[static_cast<size_t>(n - 1)];
}

Slot *slot_at(Preset *x, t_atom_long n)
{
    std::lock_guard<std::recursive_mutex> guard(x->slots->lock);
    auto &records = x->slots->records;
    return n >= 1 && n <= static_cast<t_atom_long>(records.size()) ? records[static_cast<size_t>(n - 1)] : nullptr;
}

void free_slots(Preset *x)
{
    for (t_object *object : x->slots->attached)
        object_detach_byptr(x, object);
    for (Slot *slot : x->slots->records)
        object_free(slot);
    delete x->slots;
    x->slots = nullptr;
}

void attach_to(Preset *x, t_object *object)
{
    std::lock_guard<std::recursive_mutex> guard(x->slots->lock);
    if (x->slots->attached.insert(object).second &&
        object_attach_byptr_register(x, object, gensym("nobox")) != KERNEL_ERR_NONE)
        x->slots->attached.erase(object);
}

void forget_object(Preset *x, t_object *object)
{
    std::lock_guard<std::recursive_mutex> guard(x->slots->lock);
    if (!x->slots->attached.erase(object))
        return;
    for (Slot *slot : x->slots->records) {
        long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(slot->contents, &count, &atoms);
        for (long i = 0; i < count; ++i)
            if (atoms[i].a_type == ATOMTYPE_OBJ && atoms[i].a_w.w_obj == object)
                atoms[i].a_w.w_obj = nullptr;
    }
}

void store(Preset *x, t_atom_long n)
{
    if (!in_range(n, 0) || x->busy)
        return;
    if (n == 0) {
        t_atom_long none = 0;
        x->current.compare_exchange_strong(none, 1);
        n = x->current;
    }
    Slot *slot = expand_to(x, n);
    if (!slot)
        return;
    atomarray_clear(slot->contents);
    if (link_in_force(x)) {
        tell_linked(x, "store", n);
    } else {
        std::lock_guard<std::recursive_mutex> guard(x->slots->lock);
        if (outlet_get(include_outlet(x)))
            gather(slot, [&] { outlet_anything_exact(include_outlet(x), gensym("preset"), 0, nullptr); });
        else
            store_from_patcher(x, slot);
        attach_entries(x, slot);
    }
    slot->stored = 1;
    jbox_redraw(&x->box);
}

void recall(Preset *x, t_atom_long n)
{
    convert_pending(x);
    if (n < 1 || x->busy)
        return;
    Slot *slot = slot_at(x, n);
    if (!slot || !slot->contents)
        return;
    if (link_in_force(x)) {
        tell_linked(x, "int", n);
    } else {
        std::vector<t_atom> atoms;
        {
            std::lock_guard<std::recursive_mutex> guard(x->slots->lock);
            long count = 0;
            t_atom *held = nullptr;
            atomarray_getatoms(slot->contents, &count, &held);
            atoms.assign(held, held + count);
        }
        if (atoms.size() >= 2) {
            x->busy = 1;
            send_entries(atoms);
            x->busy = 0;
        }
    }
    x->current = n;
    jbox_redraw(&x->box);
}

void clear(Preset *x, t_atom_long n)
{
    if (!in_range(n, -1) || x->busy)
        return;
    if (n == 0)
        n = x->current ? x->current.load() : 1;
    if (link_in_force(x)) {
        tell_linked(x, "delete", n);
    } else {
        std::lock_guard<std::recursive_mutex> guard(x->slots->lock);
        for (size_t k = 0; k < x->slots->records.size(); ++k) {
            if (n >= 1 && static_cast<t_atom_long>(k) + 1 != n)
                continue;
            atomarray_clear(x->slots->records[k]->contents);
            x->slots->records[k]->stored = 0;
        }
    }
    if (n == -1 || n == x->current)
        x->current = 0;
    jbox_redraw(&x->box);
}

int state_of(Preset *x, t_atom_long n)
{
    Slot *slot = slot_at(x, n);
    const bool stored = slot && slot->stored;
    if (n == x->pressed && (stored || x->store_armed))
        return 0;
    if (stored)
        return n == x->current ? 1 : 2;
    return 3;
}

} // namespace vyl::preset

using namespace vyl::preset;

void preset_store(const char *format, ...)
{
    t_binbuf *buffer = bound_buffer();
    if (!buffer || !format)
        return;
    va_list args;
    va_start(args, format);
    binbuf_valistinsert(buffer, format, args);
    va_end(args);
}

namespace {

void add_message(void *object, const char *selector, t_atom_long value)
{
    t_binbuf *buffer = bound_buffer();
    if (!buffer || !object)
        return;
    binbuf_vinsert(buffer, "ossl", object, object_classname(object), gensym(selector), value);
}

} // namespace

void preset_int(void *object, t_atom_long value)
{
    add_message(object, "int", value);
}

void preset_set(void *object, t_atom_long value)
{
    add_message(object, "set", value);
}
