/*
 * Time-valued attributes: class_time_addattr declares an attribute whose
 * value lives in the owner's time value of that name (read by formatting,
 * written by parsing), with the companions "lookahead", "defer",
 * "transport" and "eventlist" chosen by flag.  Each companion names its
 * time attribute in its "timeobj" attribute.  Also the "positiveminimum"
 * attribute of the "time" class.
 */
#include "itm_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/itm.h"
#include "vyl/internal/time_value.h"

namespace {

using namespace vyl::itm;

// The lookup goes by the attribute's own name, so the owner's time value and the attribute have to
// share one name. With no such value get_time and set_time return an error.
t_time_value *value_of(t_object *owner, t_object *attr)
{
    return time_getnamed(owner, attr_getname(attr));
}

/* The time value a companion attribute belongs to. */
t_time_value *companion_value(t_object *owner, t_object *attr)
{
    // add_companion writes "timeobj" with the name of the time attribute. Without it the result is
    // null, and the companion getters then report a default.
    t_symbol *name = object_attr_getsym(attr, gensym("timeobj"));
    return name ? time_getnamed(owner, name) : nullptr;
}

t_kernel_err get_time(t_object *owner, t_object *attr, long *count, t_atom **atoms)
{
    t_time_value *x = value_of(owner, attr);
    if (!x)
        return KERNEL_ERR_GENERIC;
    // Milliseconds and ticks are both handed over, and itm_format uses the one that the unit calls
    // for.
    itm_format(time_getitm(x), static_cast<long>(x->flags), x->unit, count, atoms, x->ms, time_getticks(x));
    return KERNEL_ERR_NONE;
}

/* Text that does not parse keeps the old value and is reported. */
/* A time value is written in at most this many atoms; more are left out. */
constexpr long kMostTimeAtoms = 10;

t_kernel_err set_time(t_object *owner, t_object *attr, long count, t_atom *atoms)
{
    // The cut comes before parsing, so the parser looks for a trailing unit no further than the
    // tenth atom.
    if (count > kMostTimeAtoms)
        count = kMostTimeAtoms;
    t_time_value *x = value_of(owner, attr);
    if (!x || itm_object_setparse(time_getitm(x), x, count, atoms) != 0)
        return KERNEL_ERR_GENERIC;
    // Runs only once the parse has succeeded, so a refused text never gets here.
    time_after_set(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err get_lookahead(t_object *owner, t_object *attr, long *count, t_atom **atoms)
{
    t_time_value *x = companion_value(owner, attr);
    return out_float(count, atoms, x ? x->lookahead : 0.0);
}

t_kernel_err set_lookahead(t_object *owner, t_object *attr, long count, t_atom *atoms)
{
    // A missing time value or an empty atom list leaves everything as it was and still counts as
    // success.
    if (t_time_value *x = companion_value(owner, attr))
        if (count > 0 && atoms)
            x->lookahead = atom_getfloat(atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err get_defer(t_object *owner, t_object *attr, long *count, t_atom **atoms)
{
    t_time_value *x = companion_value(owner, attr);
    return out_float(count, atoms, x ? static_cast<double>(x->defer) : 0.0);
}

t_kernel_err set_defer(t_object *owner, t_object *attr, long count, t_atom *atoms)
{
    // The number is narrowed to a char, the type of the field, and get_defer widens it to a double
    // again.
    if (t_time_value *x = companion_value(owner, attr))
        if (count > 0 && atoms)
            x->defer = static_cast<char>(atom_getlong(atoms));
    return KERNEL_ERR_NONE;
}

// The transport is looked up from the owner alone, so the attribute and its "timeobj" play no part
// here.
t_kernel_err get_transport(t_object *owner, t_object *, long *count, t_atom **atoms)
{
    return out_sym(count, atoms, time_transport_name(owner));
}

t_kernel_err set_transport(t_object *owner, t_object *, long count, t_atom *atoms)
{
    // An empty list is a real write here: it switches to the "nothing" symbol, where set_lookahead
    // would keep the old value.
    time_switch_transport(owner, count > 0 && atoms ? atom_getsym(atoms) : _sym_(nothing));
    return KERNEL_ERR_NONE;
}

t_kernel_err get_eventlist(t_object *owner, t_object *attr, long *count, t_atom **atoms)
{
    t_time_value *x = companion_value(owner, attr);
    return out_sym(count, atoms, x ? x->eventlist : _sym_(nothing));
}

t_kernel_err set_eventlist(t_object *owner, t_object *attr, long count, t_atom *atoms)
{
    // As with the transport, setting no atoms clears the name to the "nothing" symbol.
    if (t_time_value *x = companion_value(owner, attr))
        x->eventlist = count > 0 && atoms ? atom_getsym(atoms) : _sym_(nothing);
    return KERNEL_ERR_NONE;
}

void set_attr_sym(t_class *c, const char *attr, const char *key, t_symbol *value)
{
    t_atom a;
    atom_setsym(&a, value);
    class_attr_addattr_atoms(c, attr, key, _sym_(symbol), 0, 1, &a);
}

// One row of the companion table. A companion is added when its flag bit is set in the flags of
// the time attribute. The type is a function, so its symbol is fetched when the companion is added
// and not when the table is built.
struct Companion {
    long flag;
    const char *name;
    t_symbol *(*type)();
    const char *label;
    method get;
    method set;
};

t_symbol *float64_type()
{
    return _sym_(float64);
}

t_symbol *symbol_type()
{
    return _sym_(symbol);
}

// The attribute itself has to be added first, since the calls after it find it in the class by
// name.
void add_companion(t_class *c, const Companion &k, const char *timeattr)
{
    class_addattr(c, attribute_new(k.name, k.type(), 0, k.get, k.set));
    set_attr_sym(c, k.name, "label", translate(k.label));
    set_attr_sym(c, k.name, "category", translate("Timing"));
    // This is the link companion_value follows: for a time attribute "interval", the companion
    // "lookahead" gets the "timeobj" "interval".
    set_attr_sym(c, k.name, "timeobj", gensym(timeattr));
    if (k.flag == TIME_FLAGS_LOOKAHEAD)
        class_attr_addattr_parse(c, k.name, "invisible", _sym_(long), 0, "1");
    if (k.flag == TIME_FLAGS_DEFER)
        set_attr_sym(c, k.name, "style", gensym("onoff"));
}

// The list only describes the choices in the "units" attribute; the limit itself is kept by
// itm_parse, which gets the flags with each value. Ticks-only is tested first and wins when both
// flags are set.
const char *offered_units(long flags)
{
    if (flags & TIME_FLAGS_TICKSONLY)
        return "ticks bars.beats.units notevalues";
    if (flags & TIME_FLAGS_FIXEDONLY)
        return "ms hh:mm:ss hz samples";
    return "ms hh:mm:ss ticks bars.beats.units notevalues hz samples";
}

/* "positiveminimum" of the class "time". */
t_kernel_err get_positiveminimum(t_time_value *x, t_object *, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_GENERIC;
    // No stored minimum reads as the single number 0.0, the same value that clears it when set.
    if (!x->positiveminimum)
        return out_float(count, atoms, 0.0);
    return atomarray_copyatoms(x->positiveminimum, count, atoms) == KERNEL_ERR_NONE ? KERNEL_ERR_NONE
                                                                                    : KERNEL_ERR_OUT_OF_MEM;
}

t_kernel_err set_positiveminimum(t_time_value *x, t_object *, long count, t_atom *atoms)
{
    // A minimum is accepted only by time values that carry the positive flag.
    if (!(x->flags & TIME_FLAGS_POSITIVE))
        return KERNEL_ERR_GENERIC;
    t_itm *t = time_getitm(x);
    // The parse goes into a local, so text that fails leaves the stored minimum untouched.
    t_itm_time minimum{0.0, 0.0, nullptr};
    if (itm_parse(t, count, atoms, static_cast<long>(x->flags), &minimum.ticks, &minimum.ms, &minimum.unit, nullptr,
                  nullptr) != 0)
        return KERNEL_ERR_GENERIC;
    // The parser fills either ms or ticks and leaves the other at 0, so the unit decides which to
    // test: 500 gives 500 ms, 4n gives ticks. The positive flag has already raised negative input
    // to 0, so -5 counts as "no minimum".
    bool positive = itm_isunitfixed(minimum.unit) ? minimum.ms > 0.0 : minimum.ticks > 0.0;
    if (!positive) {
        object_free(x->positiveminimum);
        // Cleared right after the free, because the getter and the next set both test this
        // pointer.
        x->positiveminimum = nullptr;
        return KERNEL_ERR_NONE;
    }
    // The atoms are kept as they were written and not as a parsed number; a later set replaces the
    // contents of the same array.
    if (!x->positiveminimum)
        x->positiveminimum = atomarray_new(count, atoms);
    else
        atomarray_setatoms(x->positiveminimum, count, atoms);
    // The zero count and null pointer make itm_format allocate the atoms, which are freed here
    // after use. The current value is then set again from its own text, now that the new minimum
    // is in place.
    long ac = 0;
    t_atom *av = nullptr;
    itm_format(t, static_cast<long>(x->flags), x->unit, &ac, &av, x->ms, time_getticks(x));
    if (av) {
        time_setvalue(x, nullptr, ac, av);
        sysmem_freeptr(av);
    }
    return KERNEL_ERR_NONE;
}

} // namespace

void time_add_positiveminimum(t_class *c)
{
    // The type is a plain atom because the value may be a number, a symbol or a list ending in a
    // unit.
    t_object *attr = attribute_new("positiveminimum", _sym_(atom), 0, as_method(get_positiveminimum),
                                   as_method(set_positiveminimum));
    class_addattr(c, attr);
}

t_kernel_err class_time_addattr(t_class *c, const char *name, const char *label, long flags)
{
    if (!c || !name)
        return KERNEL_ERR_GENERIC;
    // The timeline class is set up on demand, when no global timeline exists yet.
    if (!itm_getglobal())
        itm_initclass();
    t_kernel_err err = class_addattr(c, attribute_new(name, _sym_(atom), 0, as_method(get_time),
                                                      as_method(set_time)));
    // Stops before the companions, which would otherwise name a time attribute that was not added.
    if (err != KERNEL_ERR_NONE)
        return err;
    set_attr_sym(c, name, "style", gensym("time"));
    if (label)
        set_attr_sym(c, name, "label", translate(label));
    class_attr_addattr_parse(c, name, "units", _sym_(symbol), 0, offered_units(flags));
    set_attr_sym(c, name, "category", translate("Timing"));
    // Built once, on the first call that gets this far, and shared by all classes.
    static const Companion companions[] = {
        {TIME_FLAGS_LOOKAHEAD, "lookahead", float64_type, "Lookahead", as_method(get_lookahead),
         as_method(set_lookahead)},
        {TIME_FLAGS_DEFER, "defer", float64_type, "Defer", as_method(get_defer),
         as_method(set_defer)},
        {TIME_FLAGS_TRANSPORT, "transport", symbol_type, "Transport", as_method(get_transport),
         as_method(set_transport)},
        {TIME_FLAGS_EVENTLIST, "eventlist", symbol_type, "Event List", as_method(get_eventlist),
         as_method(set_eventlist)},
    };
    for (const Companion &k : companions)
        if (flags & k.flag)
            add_companion(c, k, name);
    return KERNEL_ERR_NONE;
}
