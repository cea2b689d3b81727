/*
 * What the host reads of a device's parameters by index (names, types,
 * ranges, texts), finds by long name, and the device's own state and
 * focus.  A missing current set, an index out of range or an empty slot
 * fails the query: -1, the outs left cleared.  Texts handed out are
 * symbol texts; the enum blocks belong to the hub until the next call.
 */
#include "object_parameter.h"
#include "param_hub_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"
#include "vyl/parameter.h"
#include "vyl/typedcall.h"

namespace vyl::params {
namespace {

// Answers reads by index through with_record, which holds a host call while it finds the record
// and runs the query on it, and requests by long name through with_named, which has
// param_hub_ensure_current look after the set first. Index queries clear their outs before the
// lookup, so a failed one leaves a defined value. The rest handles the device state, of which the
// hub keeps a copy, and the focus, where state->focused names the record that holds it.
const char *text_of(t_symbol *s)
{
    return (s ? s : gensym(""))->s_name;
}

/* The record at index i under a host call, for the query fn. */
template <class Fn>
t_atom_long with_record(t_param_hub *x, t_atom_long index, Fn &&fn)
{
    // Held until fn has run, so fn may use the record, but a pointer to it must not be kept past
    // that. The result 0 says that a record was found, whatever fn made of it.
    HostCall call(x->state->calls);
    t_param_object *r = param_hub_record_at(x, index);
    if (!r)
        return -1;
    fn(r);
    return 0;
}

/* A text of the record's for the value, as a symbol's text; made in a
   block of its own, as the host may ask from its thread. */
const char *display_text(t_param_object *r, double value, char *(*get)(t_param_object *, double, char **))
{
    char *made = nullptr;
    get(r, value, &made);
    // The text is interned before the block is freed, so the pointer handed out is the symbol's
    // own and does not point into the block.
    const char *text = gensym(made ? made : "")->s_name;
    sysmem_freeptr(made);
    return text;
}

t_atom_long hub_getparamcount(t_param_hub *x, t_atom_long *count)
{
    if (!count)
        return 0;
    // This comes before the HostCall: a change of the sets made inside this thread's own call
    // would nest and not wait for the calls of other threads.
    param_hub_ensure_current(x, &HubSet::automatable_count);
    HostCall call(x->state->calls);
    *count = x->state->current ? x->state->current->automatable_count : 0;
    return 0;
}

t_atom_long hub_getparamname(t_param_hub *x, t_atom_long i, const char **out)
{
    if (out)
        *out = nullptr;
    return out ? with_record(x, i, [&](t_param_object *r) { *out = text_of(r->parameter_longname); }) : -1;
}

t_atom_long hub_getparamshortname(t_param_hub *x, t_atom_long i, const char **out)
{
    if (out)
        *out = nullptr;
    return out ? with_record(x, i, [&](t_param_object *r) { *out = text_of(r->parameter_shortname); }) : -1;
}

t_atom_long hub_getparamtype(t_param_hub *x, t_atom_long i, int32_t *out)
{
    if (out)
        *out = -1;
    return out ? with_record(x, i, [&](t_param_object *r) { *out = r->parameter_type; }) : -1;
}

t_atom_long hub_getparamvaluerange(t_param_hub *x, t_atom_long i, float *lo, float *hi)
{
    if (!lo || !hi)
        return -1;
    *lo = *hi = 0.0f;
    return with_record(x, i, [&](t_param_object *r) {
        *lo = float(param_object_parameter_do_mmin_get(r));
        *hi = float(param_object_parameter_do_mmax_get(r));
    });
}

t_atom_long hub_getparammodmode(t_param_hub *x, t_atom_long i, int32_t *out)
{
    if (out)
        *out = 0;
    return out ? with_record(x, i,
                             [&](t_param_object *r) {
                                 // A Float record gives its mode as it is. An Int record gives
                                 // absolute or none, so another mode reads as MOD_NONE. Other
                                 // types keep the 0 set above, and the query still succeeds.
                                 if (r->parameter_type == TYPE_FLOAT)
                                     *out = r->parameter_modmode;
                                 else if (r->parameter_type == TYPE_INT)
                                     *out = r->parameter_modmode == MOD_ABSOLUTE ? MOD_ABSOLUTE : MOD_NONE;
                             })
               : -1;
}

t_atom_long hub_getparammodrange(t_param_hub *x, t_atom_long i, float *lo, float *hi)
{
    if (!lo || !hi)
        return -1;
    *lo = *hi = 0.0f;
    return with_record(x, i, [&](t_param_object *r) {
        *lo = float(r->parameter_modmin);
        *hi = float(r->parameter_modmax);
    });
}

t_atom_long hub_getparamdefault(t_param_hub *x, t_atom_long i, float *value, int32_t *flag)
{
    if (!value || !flag)
        return -1;
    *value = 0.0f;
    *flag = 0;
    // The real value is converted to the record's linear scale before it goes out. The flag
    // becomes 1 once a record is found, which tells a value of 0 from no answer.
    return with_record(x, i, [&](t_param_object *r) {
        *value = float(param_object_real2linear(r, r->parameter_sornval));
        *flag = 1;
    });
}

t_atom_long hub_getparamcurrentvalue(t_param_hub *x, t_atom_long i, double *value)
{
    if (!value)
        return -1;
    *value = 0.0;
    return with_record(x, i, [&](t_param_object *r) { *value = param_object_real2linear(r, r->parameter_sornval); });
}

t_atom_long hub_getparamvaluestring(t_param_hub *x, t_atom_long i, const char **out, double value)
{
    if (!out)
        return -1;
    *out = "";
    return with_record(x, i, [&](t_param_object *r) { *out = display_text(r, value, param_object_parameter_string_get); });
}

t_atom_long hub_getparamvalueeditstring(t_param_hub *x, t_atom_long i, const char **out, double value)
{
    if (!out)
        return -1;
    *out = "";
    return with_record(x, i,
                       [&](t_param_object *r) { *out = display_text(r, value, param_object_parameter_editstring_get); });
}

/* The texts of the atoms in a block of the hub's, handed out. */
t_atom_long enum_block(t_param_hub *x, t_atom_long i, const char ***block, int32_t *count, bool icons)
{
    if (!block || !count)
        return -1;
    *block = nullptr;
    *count = 0;
    // Stays -1 unless an Enum record is found. The result of with_record is not used, as it is 0
    // for a record of any type.
    t_atom_long result = -1;
    with_record(x, i, [&](t_param_object *r) {
        if (r->parameter_type != TYPE_ENUM)
            return;
        t_atom *items = icons ? r->enum_icons : r->enum_items;
        t_atom_long n = icons ? r->enum_icon_count : r->enum_count;
        // One vector serves names and icons, so a successful call ends the block of the one
        // before, even if that one asked for the other kind. The data pointer is taken after the
        // loop, since push_back may move the storage.
        std::vector<const char *> &texts = x->state->enum_texts;
        texts.clear();
        for (t_atom_long k = 0; items && k < n; ++k)
            texts.push_back(joined(1, items + k)->s_name);
        *block = texts.data();
        *count = int32_t(texts.size());
        result = 0;
    });
    return result;
}

t_atom_long hub_getparamenumnames(t_param_hub *x, t_atom_long i, const char ***block, int32_t *count)
{
    return enum_block(x, i, block, count, false);
}

t_atom_long hub_getparamenumicons(t_param_hub *x, t_atom_long i, const char ***block, int32_t *count)
{
    return enum_block(x, i, block, count, true);
}

t_atom_long hub_getstringparamvalue(t_param_hub *x, t_atom_long i, float *value, const char *text)
{
    if (!value)
        return -1;
    *value = 0.0f;
    return with_record(x, i,
                       [&](t_param_object *r) { *value = float(param_object_parameter_value_get(r, text ? text : "")); });
}

t_atom_long hub_geteditstringparamvalue(t_param_hub *x, t_atom_long i, float *value, const char *text)
{
    if (!value)
        return -1;
    *value = 0.0f;
    return with_record(x, i, [&](t_param_object *r) {
        *value = float(param_object_parameter_value_get_editstring(r, text ? text : ""));
    });
}

t_atom_long hub_getparamvalue(t_param_hub *x, t_atom_long i, float *value)
{
    if (!value)
        return -1;
    *value = 0.0f;
    // A record without an owner reads as 0, and the query still succeeds.
    return with_record(x, i,
                       [&](t_param_object *r) { *value = r->owner ? float(r->parameter_automation_value) : 0.0f; });
}

t_atom_long hub_paramautomationstate(t_param_hub *x, t_atom_long i, t_atom_long bits, t_atom_long on)
{
    with_record(x, i, [&](t_param_object *r) {
        // On sets the given bits and off clears them, leaving the others: from state 5, bits 2 on
        // gives 7 and bits 1 off gives 4.
        r->parameter_automation_state = on ? int32_t(r->parameter_automation_state | bits)
                                           : int32_t(r->parameter_automation_state & ~bits);
    });
    return 0;
}

t_atom_long hub_assignment_changed(t_param_hub *x, t_atom_long i, t_atom_long kind, const char *text)
{
    with_record(x, i, [&](t_param_object *r) {
        t_symbol *s = gensym(text ? text : "");
        // Kinds 1, 2 and 3 choose the MIDI, key and macro text. Another kind changes nothing, and
        // the result is 0 then as well.
        if (kind == 1)
            r->parameter_assignment_text_midi = s;
        else if (kind == 2)
            r->parameter_assignment_text_key = s;
        else if (kind == 3)
            r->parameter_assignment_text_macro = s;
    });
    return 0;
}

/* The owned automatable record of that long name, or null. */
t_param_object *automatable_named(t_param_hub *x, t_symbol *longname)
{
    // The caller must hold a host call and have a current set, as with_named does. The first
    // record of the name decides, so an ownerless one gives null even if a later one has an owner.
    for (t_param_object *r : x->state->current->automatable)
        if (r && r->parameter_longname == longname)
            return r->owner ? r : nullptr;
    return nullptr;
}

template <class Fn>
t_atom_long with_named(t_param_hub *x, t_symbol *longname, Fn &&fn)
{
    param_hub_ensure_current(x, &HubSet::automatable_count);
    HostCall call(x->state->calls);
    t_param_object *r = x->state->current ? automatable_named(x, longname) : nullptr;
    // The result of fn is passed on, unlike in with_record, so -1 can mean that no record was
    // found or that fn itself failed.
    return r ? fn(r) : -1;
}

t_atom_long hub_setparamvaluebyname(t_param_hub *x, t_symbol *longname, double value)
{
    return with_named(x, longname, [&](t_param_object *r) -> t_atom_long {
        double distance = 0.0, real = value;
        // The owner's setter runs inside the host call. If it changes the hub's sets, that change
        // nests on this thread instead of waiting for the call it is in.
        return object_parameter_value_set(r->owner, 1, &distance, &real, 1);
    });
}

t_atom_long hub_getparamvaluebyname(t_param_hub *x, t_symbol *longname, double *out)
{
    return with_named(x, longname,
                      [&](t_param_object *r) -> t_atom_long { return object_parameter_value_get(r->owner, 0, 2, out); });
}

t_atom_long hub_getparaminfobyname(t_param_hub *x, t_symbol *longname, long *count, t_atom **atoms)
{
    with_named(x, longname, [&](t_param_object *r) -> t_atom_long {
        char alloc = 0;
        if (!count || !atoms || atom_alloc_array(6, count, atoms, &alloc) != KERNEL_ERR_NONE)
            return -1;
        t_atom *a = *atoms;
        // Name and value in turn: a range of 0 to 10 in dB gives min 0.0 max 10.0 units dB.
        atom_setsym(a, gensym("min"));
        atom_setfloat(a + 1, param_object_parameter_do_mmin_get(r));
        atom_setsym(a + 2, gensym("max"));
        atom_setfloat(a + 3, param_object_parameter_do_mmax_get(r));
        atom_setsym(a + 4, gensym("units"));
        atom_setsym(a + 5, r->parameter_units ? r->parameter_units : gensym(""));
        *count = 6;
        return 0;
    });
    // The result is 0 for an unknown name too; count and atoms are then left as the caller set
    // them.
    return 0;
}

t_atom_long hub_devicestate(t_param_hub *x, t_atom_long bits, t_atom_long on)
{
    uint32_t old = x->state->device_state.load();
    uint32_t fresh = on ? uint32_t(old | uint32_t(bits)) : uint32_t(old & ~uint32_t(bits));
    // With state 1, bits 2 on gives 3 and the records are notified; the same call again gives 3
    // and ends here, so a repeat sends nothing.
    if (fresh == old)
        return 0;
    // Stored before the records are told, so one that reads device_state in answer finds the new
    // state. They receive the whole state, not just the changed bits.
    x->state->device_state.store(fresh);
    HostCall call(x->state->calls);
    if (x->state->current)
        for (t_param_object *r : x->state->current->list)
            object_notify(r, gensym("devicestatechanged"), reinterpret_cast<void *>(t_ptr_int(fresh)));
    return 0;
}

t_atom_long hub_getdevicestate(t_param_hub *x)
{
    if (x->plug_device) {
        t_atom answer;
        // Preset to 0 for a device that succeeds without filling the answer. Without a device, or
        // when it fails, the state last stored is returned.
        atom_setlong(&answer, 0);
        if (object_method_typed(x->plug_device, gensym("getdevicestate"), 0, nullptr, &answer) == KERNEL_ERR_NONE)
            x->state->device_state.store(uint32_t(atom_getlong(&answer)));
    }
    return t_atom_long(x->state->device_state.load());
}

void device_selected(t_param_hub *x)
{
    if (x->plug_device)
        object_method_typed(x->plug_device, gensym("deviceselected"), 0, nullptr, nullptr);
}

void hub_wantsfocus(t_param_hub *x, t_param_object *record)
{
    // The old focus goes first, so the hub marks one record at a time. A null record ends with no
    // focus and no message to the device.
    param_hub_clear_focus(x);
    if (!record)
        return;
    record->parameter_focus = 1;
    x->state->focused = record;
    if (!x->plug_device)
        return;
    // A record without an index cannot be named to the device by number, so the device itself is
    // selected instead.
    if (record->parameter_index == -1)
        object_method_long(x->plug_device, gensym("deviceselected"), 0, nullptr);
    else
        object_method_long(x->plug_device, gensym("focus"), record->parameter_index, nullptr);
}

void hub_boxclicked(t_param_hub *x, t_object *box)
{
    static t_symbol *const focusgained = gensym("focusgained");
    t_object *object = box ? jbox_get_object(box) : nullptr;
    bool answers = object && my_object_getmethod(object, focusgained);
    // For a UI parameter that answers focusgained, the focus stays as it is and the device is not
    // told, so this test has to come before the focus is cleared.
    if (object && answers && (object_class(object)->c_flags & CLASS_FLAG_UI) && object_parameter_is_parameter(object))
        return;
    param_hub_clear_focus(x);
    t_object *inner = nullptr;
    // An object that does not answer focusgained and holds a patcher under #P has that patcher's
    // first view selected. The lookup fills inner before the class test reads it.
    if (object && !answers && object_obex_lookup(object, gensym("#P"), &inner) == KERNEL_ERR_NONE && inner &&
        object_classname(inner) == gensym("jpatcher"))
        if (t_object *view = jpatcher_get_firstview(inner))
            object_method(view, gensym("select"));
    device_selected(x);
}

void hub_unselectdevice(t_param_hub *x)
{
    param_hub_clear_focus(x);
}

char hub_is_in_endrestorepreset(t_param_hub *x)
{
    return char(object_parameter_is_in_endrestorepreset(x->plug_device));
}

} // namespace

void param_hub_clear_focus(t_param_hub *x)
{
    // The focused pointer must be null or name a living record, as the record's flag is written
    // here. Nulling it afterwards keeps it from outlasting the record.
    if (t_param_object *focused = x->state->focused)
        if (focused->parameter_focus)
            focused->parameter_focus = 0;
    x->state->focused = nullptr;
}

void param_hub_addhostquerymethods(t_class *c)
{
    struct Entry {
        method fn;
        const char *name;
    };
    // The handlers return t_atom_long, void or char and take different arguments, yet are stored
    // as one method type, so a caller has to use the signature of the handler behind the name.
    static const Entry entries[] = {
        {as_method(hub_getparamcount), "getparamcount"},
        {as_method(hub_getparamname), "getparamname"},
        {as_method(hub_getparamshortname), "getparamshortname"},
        {as_method(hub_getparamtype), "getparamtype"},
        {as_method(hub_getparamvaluerange), "getparamvaluerange"},
        {as_method(hub_getparammodmode), "getparammodmode"},
        {as_method(hub_getparammodrange), "getparammodrange"},
        {as_method(hub_getparamdefault), "getparamdefault"},
        {as_method(hub_getparamcurrentvalue), "getparamcurrentvalue"},
        {as_method(hub_getparamvaluestring), "getparamvaluestring"},
        {as_method(hub_getparamvalueeditstring), "getparamvalueeditstring"},
        {as_method(hub_getparamenumnames), "getparamenumnames"},
        {as_method(hub_getparamenumicons), "getparamenumicons"},
        {as_method(hub_getstringparamvalue), "getstringparamvalue"},
        {as_method(hub_geteditstringparamvalue), "geteditstringparamvalue"},
        {as_method(hub_getparamvalue), "getparamvalue"},
        {as_method(hub_paramautomationstate), "paramautomationstate"},
        {as_method(hub_assignment_changed), "assignment_changed"},
        {as_method(hub_setparamvaluebyname), "setparamvaluebyname"},
        {as_method(hub_getparamvaluebyname), "getparamvaluebyname"},
        {as_method(hub_getparaminfobyname), "getparaminfobyname"},
        {as_method(hub_devicestate), "devicestate"},
        {as_method(hub_getdevicestate), "getdevicestate"},
        {as_method(hub_wantsfocus), "wantsfocus"},
        {as_method(hub_boxclicked), "boxclicked"},
        {as_method(hub_unselectdevice), "unselectdevice"},
        {as_method(hub_is_in_endrestorepreset), "is_in_endrestorepreset"},
    };
    for (const Entry &e : entries)
        class_addmethod(c, e.fn, e.name, ATOMTYPE_CANT, 0);
}

} // namespace vyl::params
