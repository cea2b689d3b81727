/*
 * The probes of a cord.  A signal probe asks the cord's source object,
 * through methods named after the type its outlet carries
 * ("signal_startprobe", "signal_probevalue", ...), for the value and
 * channel count the cord carries now, and walks the cord's dashes one
 * step per non-zero value.  An event probe shows the last message that
 * passed through the outlet since the cord was connected.
 */
#include <algorithm>
#include <string>

#include "jpatcher_record.h"
#include "jpatchline_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::patcher {
namespace {

// The phase counts from 0 to 31 and then wraps to 0.
constexpr long k_phases = 32;
constexpr t_atom_long k_all_values = 0xFFFFFFFF;
constexpr long k_most_channels = 1024; // the room a probe's values get

using probe_fn = long (*)(t_object *owner, long ordinal);
using value_fn = void (*)(t_object *owner, t_atom_long which, long outletnum, long *status, long *count, t_atom *atoms);
using channels_fn = void (*)(t_object *owner, long ordinal, long *channels);
using outputs_fn = long (*)(t_object *owner, long ordinal);

// F must be the signature the method was really written with, because calling through any other
// type is undefined behaviour.
template <typename F>
F as_fn(method m)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(m));
}

/* The first source of the cord's outlet whose owner has the method named
   by the format from the source's type and the name. */
method source_method(t_jpatchline *x, const char *format, const char *name, t_object **owner, long *ordinal)
{
    // Without an outlet there are no sources to ask, and the callers treat null as no answer.
    if (!x->l_outlet)
        return nullptr;
    t_symbol *type = nullptr;
    // The walk ends when outlet_gets2_nth reports no n-th source. When no method is found, owner
    // and ordinal may still hold values from the last source looked at, so callers must test the
    // returned method before using them.
    for (long n = 0; outlet_gets2_nth(x->l_outlet, n, owner, &type, ordinal, 0); ++n) {
        if (!*owner || !type)
            continue;
        char selector[256];
        // For a source of type "signal" and the name "startprobe", the format "%s_%s" gives
        // "signal_startprobe". A longer result is cut to 255 characters.
        snprintf(selector, sizeof(selector), format, type->s_name, name);
        if (method m = zgetfn(*owner, gensym(selector)))
            return m;
    }
    return nullptr;
}

// Returns 0 when no source has the method, which a caller cannot tell from a method that itself
// answers 0.
long probemessage(t_jpatchline *x, const char *name)
{
    t_object *owner = nullptr;
    long ordinal = 0;
    method m = source_method(x, "%s_%s", name, &owner, &ordinal);
    return m ? as_fn<probe_fn>(m)(owner, ordinal) : 0;
}

bool is_signal(t_jpatchline *x)
{
    t_symbol *type = jpatchline_gettype(&x->l_ob);
    // Symbols are interned, so comparing pointers compares names.
    return type && (type == gensym("signal") || type == gensym("multichannelsignal"));
}

void msg_startprobe(t_jpatchline *x, long *result)
{
    // The flag is set before the source is asked and whatever it answers, so a later
    // patchline_endprobe sends its message even if the start was refused.
    patchline_extras_set(x, &t_patchline_extras::probing, char(1));
    long r = probemessage(x, "startprobe");
    if (result)
        *result = r;
}

/* The values of every channel, in a new block of atoms the caller frees
   (null and 0 when there are none).  The source is told the room it has
   and what it says it wrote is held to that room. */
void msg_getprobevalue(t_jpatchline *x, void *, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return;
    *count = 0;
    *atoms = nullptr;
    t_object *owner = nullptr;
    // The status starts as a failure, so a method that leaves it alone yields no values.
    long ordinal = 0, status = -1;
    method m = source_method(x, "%s_%s", "probevalue", &owner, &ordinal);
    if (!m)
        return;
    const long room = k_most_channels;
    auto *values = reinterpret_cast<t_atom *>(sysmem_newptrclear(room * static_cast<long>(sizeof(t_atom))));
    // On the way in got holds the room available, on the way out the number written.
    long got = room;
    as_fn<value_fn>(m)(owner, k_all_values, static_cast<long>(x->l_outletnum), &status, &got, values);
    // On failure the block is freed here, because the caller sees null and has nothing to free.
    if (status != 0 || got <= 0) {
        sysmem_freeptr(values);
        return;
    }
    *count = std::min(got, room);
    *atoms = values;
}

// A non-zero value moves the dashes one step and asks for a redraw. A zero leaves the phase where
// it is and asks for one only while the phase is 0. The redraw flag is set but not cleared here,
// so the caller must initialise it.
void msg_showprobe(t_jpatchline *x, long value, long *redraw)
{
    if (!is_signal(x))
        return;
    bool draw = false;
    if (value) {
        // After 31 comes (31 + 1) % 32 = 0.
        patchline_extras_set(x, &t_patchline_extras::probephase, (patchline_extras(x).probephase + 1) % k_phases);
        draw = true;
    } else {
        draw = patchline_extras(x).probephase == 0;
    }
    if (redraw && draw)
        *redraw = 1;
}

void msg_exitprobe(t_jpatchline *x, long *redraw)
{
    // Going back to phase 0 creates no extras for a cord without them, if 0 is what it already
    // reads.
    patchline_extras_set(x, &t_patchline_extras::probephase, 0L);
    if (redraw)
        *redraw = 1;
}

void msg_endprobe(t_jpatchline *x)
{
    patchline_endprobe(x);
}

void msg_pulsate(t_jpatchline *x, t_atom_long on)
{
    // Any non-zero argument is stored as 1.
    patchline_extras_set(x, &t_patchline_extras::pulsate, char(on ? 1 : 0));
    static t_symbol *const pulsate = gensym("pulsate");
    jpatcher_linenotify(x->l_patcher, &x->l_ob, pulsate);
}

void msg_eventprobe_start(t_jpatchline *x)
{
    // An outlet has room for one probing cord, so starting a second on the same outlet replaces
    // the first.
    if (x->l_outlet)
        x->l_outlet->o_probe = &x->l_ob;
}

void msg_eventprobe_stop(t_jpatchline *x)
{
    // The check keeps a cord that has been replaced from switching off the probe of the cord that
    // took its place.
    if (x->l_outlet && x->l_outlet->o_probe == &x->l_ob)
        x->l_outlet->o_probe = nullptr;
}

// The message passed in is ignored: this only tells the patcher that something arrived, and
// jpatchline_eventprobe_getdata reads the content from the outlet's cache.
void msg_setdata(t_jpatchline *x, t_symbol *, void *, t_atom *)
{
    static t_symbol *const gotmessage = gensym("watchpoint_gotmessage");
    jpatcher_linenotify(x->l_patcher, &x->l_ob, gotmessage);
}

void msg_eventprobe_cleardata(t_jpatchline *x)
{
    // The cache belongs to the outlet, so other cords on the same outlet lose the stored message
    // too.
    if (x->l_outlet)
        outlet_cache_clear(x->l_outlet);
}

// The count is found in steps: the source's probechannels method, then, if that gives 0, its
// multichanneloutputs method, and finally 1. A source without probechannels counts as 1 at once.
t_kernel_err get_channels(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    long channels = 1;
    t_object *owner = nullptr;
    long ordinal = 0;
    if (method m = source_method(x, "%s_%s", "probechannels", &owner, &ordinal)) {
        // Zero marks "no answer", so a method that writes nothing leads on to the second question.
        channels = 0;
        as_fn<channels_fn>(m)(owner, ordinal, &channels);
        if (channels == 0) {
            static t_symbol *const outputs = gensym("multichanneloutputs");
            method ask = zgetfn(owner, outputs);
            channels = ask ? as_fn<outputs_fn>(ask)(owner, ordinal) : 0;
        }
        if (channels == 0)
            channels = 1;
    }
    return answer_long(count, atoms, channels);
}

// The setter of "channels": the count is worked out on each read, so a write has nothing to change
// and gets an error.
t_kernel_err refuse(t_jpatchline *, t_object *, long, t_atom *)
{
    return KERNEL_ERR_GENERIC;
}

} // namespace

// Stores the outlet's current message count as a baseline, so that messages sent before this call
// are not reported for this cord.
void patchline_note_outletserial(t_jpatchline *x)
{
    t_symbol *s = nullptr;
    long ac = 0;
    t_atom *av = nullptr;
    t_atom_long serial = 0;
    outlet_cache_getdata(x->l_outlet, &s, &ac, &av, &serial);
    // Only the serial is wanted, but the atoms handed out with it still have to be freed.
    sysmem_freeptr(av);
    patchline_extras_set(x, &t_patchline_extras::outletserial, serial);
}

void patchline_endprobe(t_jpatchline *x)
{
    // Makes a second call harmless: the source gets one endprobe for each probe begun.
    if (!patchline_extras(x).probing)
        return;
    probemessage(x, "endprobe");
    // Writing through l_extras directly relies on the flag being set, which required the cord to
    // have extras of its own.
    x->l_extras->probing = 0;
}

// Both steps go through the cord's outlet, so this has to run while l_outlet is still valid.
void patchline_forgetprobes(t_jpatchline *x)
{
    patchline_endprobe(x);
    // The outlet must not call a cord that is gone.
    msg_eventprobe_stop(x);
}

void patchline_addprobes(t_class *c)
{
    class_addmethod(c, as_method(msg_startprobe), "startprobe", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getprobevalue), "getprobevalue", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_endprobe), "endprobe", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_showprobe), "showprobe", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_exitprobe), "exitprobe", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_pulsate), "pulsate", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(msg_eventprobe_start), "eventprobe_start", 0);
    class_addmethod(c, as_method(msg_eventprobe_stop), "eventprobe_stop", 0);
    class_addmethod(c, as_method(msg_setdata), "setdata", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jpatchline_eventprobe_getdata), "eventprobe_getdata", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_eventprobe_cleardata), "eventprobe_cleardata", 0);
    const long readonly = ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER;
    class_addattr(c, attribute_new("channels", gensym("long"), readonly, as_method(get_channels), as_method(refuse)));
}

} // namespace vyl::patcher

char jpatchline_get_pulsate(t_object *line)
{
    t_jpatchline *x = vyl::patcher::as_line(line);
    return x ? vyl::patcher::patchline_extras(x).pulsate : 0;
}

// Returns 1 when a message is handed over that the cache had cut short, and 0 for a complete
// message as well as for none, so the caller must look at the selector. A message handed over
// brings its atoms with it, and they become the caller's to free.
long jpatchline_eventprobe_getdata(t_object *line, t_symbol **selector, long *count, t_atom **atoms)
{
    t_jpatchline *x = vyl::patcher::as_line(line);
    if (!selector || !count || !atoms)
        return 0;
    *selector = nullptr;
    *count = 0;
    *atoms = nullptr;
    if (!x || !x->l_outlet)
        return 0;
    t_symbol *s = nullptr;
    long ac = 0;
    t_atom *av = nullptr;
    t_atom_long serial = 0;
    const long truncated = outlet_cache_getdata(x->l_outlet, &s, &ac, &av, &serial);
    // With a baseline of 5, a serial of 5 is an old message and gives nothing, while 6 is new and
    // is returned.
    if (serial > vyl::patcher::patchline_extras(x).outletserial && s) {
        *selector = s;
        *count = ac;
        *atoms = av;
        return truncated ? 1 : 0;
    }
    // Atoms that are not handed to the caller are freed here.
    sysmem_freeptr(av);
    return 0;
}

long jpatchline_issignaltype(t_object *line)
{
    t_jpatchline *x = vyl::patcher::as_line(line);
    return x && vyl::patcher::is_signal(x) ? 1 : 0;
}
