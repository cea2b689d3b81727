/*
 * The watchpoint of a cord: the line keeps the number and action asked
 * for, makes its probe once it is plugged in, and offers them as the
 * attribute "wiretap_info" (number, action; 0 0 takes the probe off), the
 * one the Watchpoints table sets through undoable edits.
 */
#include "jpatcher_record.h"
#include "jpatchline_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/wiretap.h"
#include "vyl/attr_args.h"

namespace vyl::patcher {
namespace {

t_object *probe_of(const t_jpatchline *x)
{
    return patchline_extras(x).wiretap;
}

// Kept on the cord whether or not it has a probe, so a watchpoint asked for before the cord is
// plugged in can be made later from these values.
void store(t_jpatchline *x, t_atom_long id, t_atom_long flags)
{
    patchline_extras_set(x, &t_patchline_extras::wiretapid, id);
    patchline_extras_set(x, &t_patchline_extras::wiretapflags, flags);
}

/* The probe of a plugged line with both ends; the line hears what it
   records (its "lastmessage"). */
void make_probe(t_jpatchline *x)
{
    const t_patchline_extras &e = patchline_extras(x);
    t_object *tap = wiretap_new(x->l_outlet, jbox_get_object(x->l_box1), jbox_get_object(x->l_box2),
                                x->l_destination, x->l_patcher, &x->l_ob, static_cast<long>(e.wiretapid),
                                static_cast<long>(e.wiretapflags));
    // If the record cannot hold the probe, it is freed at once, as nothing else would refer to it.
    // The number and action asked for stay stored, so a later patchline_plugwiretap tries again.
    if (!tap || !patchline_extras_set(x, &t_patchline_extras::wiretap, tap)) {
        if (tap)
            object_free(tap);
        return;
    }
    // The number is read back from the probe, so the cord stores the one the probe really has.
    store(x, object_attr_getlong(tap, _sym_(id)), patchline_extras(x).wiretapflags);
    // Marks the probe as the cord's own; patchline_dropwiretap detaches and frees it only when
    // this is set.
    patchline_extras_set(x, &t_patchline_extras::wiretapmade, char(1));
    // Attaching is what brings the probe's notifications to msg_notify; patchline_dropwiretap
    // undoes it before freeing the probe.
    object_attach_byptr_register(&x->l_ob, tap, _sym_(nobox));
    jpatcher_linenotify(x->l_patcher, &x->l_ob, gensym("addwiretap"));
}

// Answers from the stored values, so it also reports a watchpoint whose probe is not made yet.
t_kernel_err get_wiretap_info(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    const t_patchline_extras &e = patchline_extras(x);
    char alloc = 0;
    if (atom_alloc_array(2, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setlong(*atoms, e.wiretapid);
    atom_setlong(*atoms + 1, e.wiretapflags);
    *count = 2;
    return KERNEL_ERR_NONE;
}

t_kernel_err set_wiretap_info(t_jpatchline *x, t_object *, long argc, t_atom *argv)
{
    // Too few values change nothing and still count as success.
    if (argc < 2 || !argv)
        return KERNEL_ERR_NONE;
    const t_atom_long id = atom_getlong(argv), flags = atom_getlong(argv + 1);
    // Only two zeros remove the watchpoint: "5 0" keeps number 5 with no action, and "0 3" still
    // asks for one.
    if (id == 0 && flags == 0)
        jpatchline_removewiretap(&x->l_ob);
    else
        jpatchline_addwiretap(&x->l_ob, id, flags);
    return KERNEL_ERR_NONE;
}

// Unlike the attribute, two zeros do not remove anything here: an existing probe just gets action
// 0, and without one none is made.
void msg_addwiretap(t_jpatchline *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc >= 2 && argv)
        jpatchline_addwiretap(&x->l_ob, atom_getlong(argv), atom_getlong(argv + 1));
}

void msg_removewiretap(t_jpatchline *x)
{
    jpatchline_removewiretap(&x->l_ob);
}

// The probe and its number stay; only the action is cleared, so wiretap_info then reads as the
// number and 0. Without a probe nothing changes, not even the stored action.
void msg_disablewiretap(t_jpatchline *x)
{
    if (t_object *tap = probe_of(x)) {
        wiretap_setflags(tap, 0);
        patchline_extras_set(x, &t_patchline_extras::wiretapflags, t_atom_long(0));
        jpatcher_linenotify(x->l_patcher, &x->l_ob, gensym("linechanged"));
    }
}

void msg_notify(t_jpatchline *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    static t_symbol *const lastmessage = gensym("lastmessage"), *const got = gensym("watchpoint_gotmessage");
    // Data is the changed attribute, asked for its name only after the null test. Changes of any
    // attribute but "lastmessage" are not passed on to the patcher.
    if ((sender == x || sender == probe_of(x)) && msg == _sym_(attr_modified) &&
        data && static_cast<t_symbol *>(object_method(data, _sym_(getname))) == lastmessage)
        jpatcher_linenotify(x->l_patcher, &x->l_ob, got);
    (void)s;
}

} // namespace

void patchline_addwiretaps(t_class *c)
{
    class_addmethod(c, as_method(msg_addwiretap), "addwiretap", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_removewiretap), "removewiretap", 0);
    class_addmethod(c, as_method(msg_disablewiretap), "disablewiretap", 0);
    class_addmethod(c, as_method(msg_notify), "notify", ATOMTYPE_CANT, 0);
    class_addattr(c, attribute_new("wiretap_info", gensym("long"), 0, as_method(get_wiretap_info),
                                   as_method(set_wiretap_info)));
}

void patchline_plugwiretap(t_jpatchline *x)
{
    const t_patchline_extras &e = patchline_extras(x);
    // Can be called repeatedly: once a probe exists it does nothing. A number or an action alone
    // is enough to ask for one, but the cord must be plugged and have both boxes.
    if (!e.wiretap && (e.wiretapid || e.wiretapflags) && x->l_plugged && x->l_box1 && x->l_box2)
        make_probe(x);
}

/* The line frees only the probes it made; a watchpoint hung on it from
   outside (through "wiretap") stays its maker's. */
void patchline_dropwiretap(t_jpatchline *x)
{
    t_object *tap = probe_of(x);
    if (!tap)
        return;
    // One hung on from outside may be freed already: only the record says
    // whose it is.
    const bool made = x->l_extras->wiretapmade;
    // The record is cleared before the probe is touched, so whatever detaching or freeing calls
    // back into finds no probe on the cord.
    x->l_extras->wiretap = nullptr;
    x->l_extras->wiretapmade = 0;
    if (!made)
        return;
    // Detaching and removing both use the probe, so freeing it comes last.
    object_detach_byptr(&x->l_ob, tap);
    wiretap_remove(tap);
    object_free(tap);
}

void patchline_writewiretap(t_jpatchline *x, t_dictionary *d)
{
    // The values come from the probe itself, not from the stored copies; a cord without a probe
    // writes neither key.
    if (t_object *tap = probe_of(x)) {
        dictionary_appendlong(d, gensym("watchpoint_id"), object_attr_getlong(tap, _sym_(id)));
        dictionary_appendlong(d, gensym("watchpoint_flags"), object_attr_getlong(tap, _sym_(flags)));
    }
}

} // namespace vyl::patcher

void jpatchline_addwiretap(t_object *line, t_atom_long id, t_atom_long flags)
{
    t_jpatchline *x = vyl::patcher::as_line(line);
    if (!x)
        return;
    // Stored first because make_probe reads the number and action from the cord's record. An
    // existing probe is kept and given the new action instead of being made again.
    vyl::patcher::store(x, id, flags);
    if (t_object *tap = vyl::patcher::probe_of(x)) {
        wiretap_setflags(tap, static_cast<long>(flags));
        jpatcher_linenotify(x->l_patcher, line, gensym("linechanged"));
    } else {
        vyl::patcher::patchline_plugwiretap(x);
    }
}

void jpatchline_removewiretap(t_object *line)
{
    t_jpatchline *x = vyl::patcher::as_line(line);
    if (!x)
        return;
    // Cleared even without a probe, so that plugging the cord in later does not make one from an
    // old request. The patcher is told only if there was a probe to drop.
    vyl::patcher::store(x, 0, 0);
    if (vyl::patcher::probe_of(x)) {
        vyl::patcher::patchline_dropwiretap(x);
        jpatcher_linenotify(x->l_patcher, line, gensym("removewiretap"));
    }
}
