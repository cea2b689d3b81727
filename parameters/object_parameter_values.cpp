/*
 * The value path between a parameter object and its record: the owner's
 * "valueof" attribute, the calls an owner makes when its value changes,
 * reading and setting a parameter's value in its three forms, text and
 * info access, and the notification helper owners use to follow their
 * record.
 */
#include <cmath>
#include <string>

#include "object_parameter.h"
#include "param_hub.h"
#include "param_object.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"

namespace vyl::params {
namespace {

t_param_object *record_of(t_object *x)
{
    return x ? object_parameter_lookup(x, 0) : nullptr;
}

bool enabled(t_object *x)
{
    return x && object_attr_get(x, _sym_(parameter_enable)) &&
           object_attr_getlong(x, _sym_(parameter_enable)) != 0;
}

double valueof_float(t_object *x)
{
    return object_attr_getfloat(x, psym().valueof);
}

double range_distance(t_param_object *r, double linear)
{
    double lo = 0.0, hi = 0.0;
    bounds_of(r, &lo, &hi);
    return hi > lo ? (linear - lo) / (hi - lo) : 0.0;
}

double sornval_through_valueof(t_object *x)
{
    t_object *valueof = object_attr_get(x, psym().valueof);
    if (!valueof || !object_attr_get(valueof, psym().sornval))
        return 0.0;
    return object_attr_getfloat(valueof, psym().sornval);
}

/* Sets the real value v, or reads it back; the result of the numeric
   forms of object_parameter_value_set. */
long set_numeric(t_object *x, t_param_object *r, long kind, long state, double *distance, double *real)
{
    switch (kind) {
    case 0:
    case 3: {
        double v = param_object_distance2real(r, *distance);
        if (state == SETTING_OWNER_OUTPUT) {
            *real = v;
            return -1;
        }
        param_object_set_automation_value(r, param_object_real2linear(r, v));
        break;
    }
    case 1:
    case 4:
        if (state == SETTING_OWNER_OUTPUT) {
            *distance = param_object_real2distance(r, *real);
            return -1;
        }
        param_object_set_automation_value(r, param_object_real2linear(r, *real));
        break;
    default: *real = valueof_float(x); *distance = param_object_real2distance(r, *real); return 0;
    }
    *real = valueof_float(x);
    *distance = range_distance(r, sornval_through_valueof(x));
    return 0;
}

long set_blob_or_file(t_object *x, long kind, long state, double *distance, double *real)
{
    switch (kind) {
    case 0:
    case 3: return -1;
    case 1:
    case 4:
        if (state != SETTING_OWNER_OUTPUT)
            object_attr_setfloat(x, psym().valueof, *real);
        break;
    default: *real = valueof_float(x); break;
    }
    *distance = 0.0;
    return 0;
}

bool device_in_endrestore(t_object *device)
{
    return device && object_parameter_is_in_endrestorepreset(device);
}

} // namespace

t_object *owner_box(t_object *x)
{
    t_object *box = nullptr;
    if (x && object_obex_lookup(x, _sym_(pound_B), &box) == KERNEL_ERR_NONE && box)
        return box;
    // An interface box is its own object.
    return x && class_is_ui(object_class(x)) ? x : nullptr;
}

t_object *owner_patcher(t_object *x)
{
    t_object *patcher = nullptr;
    if (x && object_obex_lookup(x, _sym_(pound_P), &patcher) != KERNEL_ERR_NONE)
        return nullptr;
    return patcher;
}

bool object_class_has_value_methods(t_object *x)
{
    return x && my_object_getmethod(x, _sym_(getvalueof)) && my_object_getmethod(x, _sym_(setvalueof));
}

bool read_owner_number(t_param_object *r, double *value)
{
    long count = 0;
    t_atom *atoms = nullptr;
    bool found = object_getvalueof_ext(r->owner, &count, &atoms, r) == KERNEL_ERR_NONE && count > 0 &&
                 (atom_gettype(atoms) == ATOMTYPE_LONG || atom_gettype(atoms) == ATOMTYPE_FLOAT);
    if (!found) {
        sysmem_freeptr(atoms);
        atoms = nullptr;
        count = 0;
        found = object_getvalueof(r->owner, &count, &atoms) == KERNEL_ERR_NONE && count > 0 &&
                (atom_gettype(atoms) == ATOMTYPE_LONG || atom_gettype(atoms) == ATOMTYPE_FLOAT);
    }
    if (found)
        *value = atom_getfloat(atoms);
    sysmem_freeptr(atoms);
    return found;
}

t_kernel_err object_valueof_get(t_object *x, t_object *, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_NONE;
    t_param_object *r = record_of(x);
    if (!r || !is_numeric(r))
        return object_getvalueof_ext(x, count, atoms, r);
    double v = 0.0;
    if (param_get_notify_state(r)) {
        long n = 0;
        t_atom *asked = nullptr;
        if (object_getvalueof_ext(x, &n, &asked, r) == KERNEL_ERR_NONE && n > 0)
            v = atom_getfloat(asked);
        sysmem_freeptr(asked);
    } else {
        v = r->output_value;
    }
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setfloat(*atoms, r->parameter_type == TYPE_FLOAT ? v : std::floor(v));
    *count = 1;
    return KERNEL_ERR_NONE;
}

t_kernel_err object_valueof_set(t_object *x, t_object *attr, long count, t_atom *atoms)
{
    t_param_object *r = record_of(x);
    if (count <= 0 || !atoms || !r)
        return KERNEL_ERR_NONE;
    long state = param_get_setting_state(r);
    if (state == SETTING_OWNER_OUTPUT)
        return KERNEL_ERR_NONE;
    long notify = param_get_notify_state(r);
    if (is_numeric(r) && state != SETTING_SCHEDULED) {
        double v = atom_getfloat(atoms);
        if (state == SETTING_AUTOMATION)
            return KERNEL_ERR_NONE;
        if (state == SETTING_RECORD_OUTPUT) {
            r->output_value = v;
            if (notify) {
                t_atom a;
                atom_setfloat(&a, v);
                param_begin_setting_state(r, SETTING_OWNER_OUTPUT, 1);
                object_setvalueof_ext(x, 1, &a, r);
                param_end_setting_state();
            }
        } else {
            param_begin_setting_state(r, SETTING_AUTOMATION, notify);
            param_object_set_automation_value(r, param_object_real2linear(r, v));
            param_end_setting_state();
        }
        param_object_parameter_setblobval(r, count, atoms);
        return KERNEL_ERR_NONE;
    }
    if (!r->loaded)
        return KERNEL_ERR_NONE;
    if (r->parameter_type == TYPE_FILE) {
        if (atom_gettype(atoms) != ATOMTYPE_SYM)
            return KERNEL_ERR_NONE;
        count = 1;
    }
    param_object_parameter_setblobval(r, count, atoms);
    t_kernel_err result = KERNEL_ERR_NONE;
    // An owner that reports the change back from its own setvalueof is not
    // entered again, as for numbers.
    if (notify) {
        param_begin_setting_state(r, SETTING_OWNER_OUTPUT, 1);
        result = object_setvalueof_ext(x, count, atoms, r);
        param_end_setting_state();
    }
    object_notify(r, _sym_(attr_modified), attr);
    return result;
}

long param_object_is_automated(const t_param_object *r)
{
    return r && is_numeric(r) && r->parameter_index >= 0 && r->parameter_invisible == VIS_AUTOMATED ? 1 : 0;
}

long param_object_is_visible(const t_param_object *r)
{
    return r && r->parameter_invisible != VIS_HIDDEN ? 1 : 0;
}

void param_object_sorn_gesture_begin(t_param_object *r)
{
    t_object *device = param_object_get_plugdevice(r);
    if (!param_plugdevice_is_Sorn(device))
        return;
    if (systhread_ismainthread())
        object_method(device, gensym("begingesture"));
    else
        qelem_set(r->gesture_qelem);
}

} // namespace vyl::params

using namespace vyl::params;

long object_parameter_is_in_endrestorepreset(t_object *device)
{
    for (t_eventcontext *c = eventcontext_get(); c; c = c->ec_previous)
        if (c->ec_class == EVENTCONTEXT_CLASS_PARAMETER &&
            (c->ec_variant & ~long(SETTING_NOTIFY_BIT)) == SETTING_PRESET_END && c->ec_object == device)
            return 1;
    return 0;
}

t_kernel_err object_parameter_value_set(t_object *x, long kind, double *distance, double *real, char flag)
{
    t_param_object *r = record_of(x);
    if (!r || !object_attr_get(x, psym().valueof) || !distance || !real)
        return KERNEL_ERR_NONE;
    long state = param_get_setting_state(r);
    if (state == SETTING_RECORD_OUTPUT)
        return KERNEL_ERR_GENERIC;
    long notify = kind != 3 && kind != 4;
    if (state == -1) {
        param_object_sorn_gesture_begin(r);
        state = SETTING_DIRECT;
    }
    param_begin_setting_state(r, state, notify);
    r->report_change = flag;
    long result = is_numeric(r) ? set_numeric(x, r, kind, state, distance, real)
                                : set_blob_or_file(x, kind, state, distance, real);
    param_end_setting_state();
    return t_kernel_err(result);
}

t_kernel_err object_parameter_value_get(t_object *x, long source, long form, double *value)
{
    if (!value)
        return KERNEL_ERR_NONE;
    t_param_object *r = record_of(x);
    if (!r) {
        *value = 0.0;
        return KERNEL_ERR_NONE;
    }
    if (source == 2)
        return KERNEL_ERR_NONE;
    double v = 0.0;
    if (source == 1)
        v = r->parameter_type == TYPE_INT ? double(round_half_away(r->parameter_automation_value))
                                          : r->parameter_automation_value;
    else
        v = sornval_through_valueof(x);
    if (form == 2)
        v = param_object_linear2real(r, v);
    else if (form == 0)
        v = range_distance(r, v);
    *value = v;
    return KERNEL_ERR_NONE;
}

t_kernel_err object_parameter_value_getvalueof(t_object *x, long *argc, t_atom **argv)
{
    return object_attr_getvalueof(x, psym().valueof, argc, argv);
}

namespace {

t_kernel_err setvalueof(t_object *x, long argc, t_atom *argv, char flag, long kind)
{
    t_param_object *r = record_of(x);
    if (!r)
        return KERNEL_ERR_NONE;
    r->report_change = flag;
    if (argc > 0 && argv && is_numeric(r)) {
        double distance = 0.0, value = atom_getfloat(argv);
        return object_parameter_value_set(x, kind, &distance, &value, flag);
    }
    return object_attr_setvalueof(x, psym().valueof, argc, argv);
}

t_kernel_err value_changed(t_object *x, char flag, bool nonotify)
{
    t_param_object *r = record_of(x);
    if (!r)
        return KERNEL_ERR_NONE;
    if ((r->parameter_type == TYPE_FILE && object_parameter_is_in_Sorn(x)) || r->parameter_type > TYPE_FILE) {
        r->report_change = flag;
        object_notify(r, _sym_(attr_modified), object_attr_get(x, psym().valueof));
        return KERNEL_ERR_NONE;
    }
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(x, psym().valueof, &count, &atoms) != KERNEL_ERR_NONE || count <= 0) {
        sysmem_freeptr(atoms);
        return KERNEL_ERR_NONE;
    }
    t_object *device = r->loaded ? param_object_get_plugdevice(r) : nullptr;
    if (device && !device_in_endrestore(device))
        param_object_sorn_gesture_begin(r);
    if (nonotify)
        object_parameter_value_setvalueof_nonotify(x, count, atoms, flag);
    else
        object_parameter_value_setvalueof(x, count, atoms, flag);
    sysmem_freeptr(atoms);
    return KERNEL_ERR_NONE;
}

} // namespace

t_kernel_err object_parameter_value_setvalueof(t_object *x, long argc, t_atom *argv, char flag)
{
    return setvalueof(x, argc, argv, flag, 1);
}

t_kernel_err object_parameter_value_setvalueof_nonotify(t_object *x, long argc, t_atom *argv, char flag)
{
    t_param_object *r = record_of(x);
    if (!r)
        return KERNEL_ERR_NONE;
    param_begin_setting_state(r, param_get_setting_state(r), 0);
    t_kernel_err result = setvalueof(x, argc, argv, flag, 4);
    param_end_setting_state();
    return result;
}

t_kernel_err object_parameter_value_changed(t_object *x, char flag)
{
    return value_changed(x, flag, false);
}

t_kernel_err object_parameter_value_changed_nonotify(t_object *x, char flag)
{
    return value_changed(x, flag, true);
}

t_kernel_err object_parameter_getinfo(t_object *x, long code, long *argc, t_atom **argv)
{
    if (code == 35) {
        t_object *hub = object_parameter_get_hub(x);
        if (!hub || !argc || !argv)
            return KERNEL_ERR_GENERIC;
        char alloc = 0;
        if (atom_alloc(argc, argv, &alloc) != KERNEL_ERR_NONE)
            return KERNEL_ERR_OUT_OF_MEM;
        atom_setlong(*argv, t_atom_long(object_method(hub, gensym("getdevicestate"))));
        *argc = 1;
        return KERNEL_ERR_NONE;
    }
    t_param_object *r = record_of(x);
    if (!r || !argc || !argv)
        return KERNEL_ERR_GENERIC;
    if (code >= 40 && code <= 42) {
        double v = r->parameter_sornval;
        if (code == 41) {
            double lo = 0.0, hi = 0.0;
            bounds_of(r, &lo, &hi);
            v = range_distance(r, clamp_to(v, lo, hi));
        } else if (code == 40) {
            v = param_object_linear2real(r, v);
        }
        char alloc = 0;
        if (atom_alloc(argc, argv, &alloc) != KERNEL_ERR_NONE)
            return KERNEL_ERR_OUT_OF_MEM;
        atom_setfloat(*argv, v);
        *argc = 1;
        return KERNEL_ERR_NONE;
    }
    t_symbol *name = parameter_symtab_name(code);
    if (!enabled(x) || name == _sym_(nothing))
        return KERNEL_ERR_GENERIC;
    return object_attr_getvalueof(&r->ob, name, argc, argv);
}

t_kernel_err object_parameter_setinfo(t_object *x, long code, long argc, t_atom *argv)
{
    if (code == 35 || argc <= 0 || !argv)
        return KERNEL_ERR_GENERIC;
    t_param_object *r = record_of(x);
    if (!r || !enabled(x))
        return KERNEL_ERR_GENERIC;
    t_symbol *name = parameter_symtab_name(code);
    t_object *attr = name == _sym_(nothing) ? nullptr : object_attr_get(&r->ob, name);
    if (!attr)
        return KERNEL_ERR_GENERIC;
    if (object_attr_attr_get(&r->ob, name, _sym_(readonly)))
        return KERNEL_ERR_NONE;
    return object_attr_setvalueof(&r->ob, name, argc, argv);
}

t_kernel_err object_parameter_string_get(t_object *x, double value, char **text)
{
    if (!enabled(x))
        return KERNEL_ERR_GENERIC;
    if (t_param_object *r = record_of(x))
        param_object_parameter_string_get(r, value, text);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_parameter_stringtovalue(t_object *x, double *value, char *text)
{
    if (!enabled(x))
        return KERNEL_ERR_GENERIC;
    if (t_param_object *r = record_of(x); r && value)
        *value = param_object_parameter_value_get(r, text);
    return KERNEL_ERR_NONE;
}

long object_parameter_notify(t_object *x, t_symbol *, t_symbol *msg, void *sender, void *data,
                             t_parameter_notify_info *info)
{
    if (!info)
        return 0;
    info->code = -1;
    info->argc = 0;
    info->argv = nullptr;
    auto *from = static_cast<t_object *>(sender);
    if (!is_record(from))
        return 0;
    if (msg == _sym_(attr_modified)) {
        auto *name = data ? static_cast<t_symbol *>(object_method(data, _sym_(getname))) : nullptr;
        long code = parameter_symtab_code(name);
        if (code < 0)
            return 0;
        long count = 0;
        t_atom *atoms = nullptr;
        object_attr_getvalueof(from, name, &count, &atoms);
        info->code = int32_t(code);
        info->argc = count;
        info->argv = atoms;
        std::string dummy = std::string("_") + name->s_name;
        object_attr_touch(x, gensym(dummy.c_str()));
        return 1;
    }
    if (msg == gensym("devicestatechanged")) {
        info->code = 35;
        info->argc = 1;
        info->argv = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (info->argv)
            atom_setlong(info->argv, t_atom_long(data));
        return 1;
    }
    return 0;
}

t_kernel_err object_parameter_current_to_initial(t_object *x)
{
    if (!x || object_attr_getlong(x, _sym_(parameter_enable)) == 0)
        return KERNEL_ERR_GENERIC;
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(x, psym().valueof, &count, &atoms) == KERNEL_ERR_NONE && count > 0) {
        if (t_object *valueof = object_attr_get(x, psym().valueof))
            object_attr_setvalueof(valueof, gensym("parameter_initial"), count, atoms);
        object_attr_touch(x, gensym("_parameter_initial"));
    }
    sysmem_freeptr(atoms);
    return KERNEL_ERR_NONE;
}

long object_parameter_is_automated(t_object *x)
{
    return enabled(x) && param_object_is_automated(record_of(x));
}

long object_parameter_wants_focus(t_object *x)
{
    t_param_object *r = enabled(x) ? record_of(x) : nullptr;
    t_object *hub = r ? param_object_get_hub(r) : nullptr;
    if (!hub)
        return -1;
    object_method(hub, gensym("wantsfocus"), r);
    return 0;
}

long object_parameter_is_in_Sorn(t_object *x)
{
    t_object *device = nullptr;
    object_parameter_getplugdevice(x, &device);
    return param_plugdevice_is_Sorn(device) ? 1 : 0;
}
