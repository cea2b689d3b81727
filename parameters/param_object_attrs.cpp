/*
 * The settings of a parameter record as attributes: their registration and
 * the rules their setters keep (type, range, enumeration, modulation,
 * visibility, unit style, initial value, names), and the settings that
 * only pass through to the owner's "valueof" attribute.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "object_parameter.h"
#include "param_object.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

namespace vyl::params {
namespace {

using Setter = t_kernel_err (*)(t_param_object *, t_object *, long, t_atom *);
using Getter = t_kernel_err (*)(t_param_object *, t_object *, long *, t_atom **);

constexpr long ENUM_TEXT_MAX = 1023;

bool is_symbol(const t_atom *a)
{
    return atom_gettype(a) == ATOMTYPE_SYM;
}

bool is_number(const t_atom *a)
{
    return atom_gettype(a) == ATOMTYPE_LONG || atom_gettype(a) == ATOMTYPE_FLOAT;
}

/* One atom's text as a symbol atom, cut at the item limit. */
void item_from(const t_atom *in, t_atom *out)
{
    t_atom copy = *in;
    long size = 0;
    char *text = nullptr;
    atom_gettext(1, &copy, &size, &text, ATOM_GETTEXT_RAW_SYMBOLS);
    std::string item = text ? text : "";
    sysmem_freeptr(text);
    if (long(item.size()) > ENUM_TEXT_MAX)
        item.resize(size_t(ENUM_TEXT_MAX));
    atom_setsym(out, gensym(item.c_str()));
}

void replace_items(t_atom **items, t_atom_long *count, long argc, t_atom *argv)
{
    sysmem_freeptr(*items);
    *items = reinterpret_cast<t_atom *>(sysmem_newptrclear(sizeof(t_atom) * size_t(argc)));
    *count = *items ? argc : 0;
    for (long k = 0; k < *count; ++k)
        item_from(argv + k, *items + k);
}

/* ---- Forwarded settings: the attribute of that name on "valueof" ---- */

t_kernel_err forwarded_get(t_param_object *x, t_object *attr, long *count, t_atom **atoms)
{
    t_object *valueof = param_object_get_valueof(x);
    t_symbol *name = static_cast<t_symbol *>(object_method(attr, _sym_(getname)));
    if (!valueof || !object_attr_get(valueof, name))
        return KERNEL_ERR_GENERIC;
    return object_attr_getvalueof(valueof, name, count, atoms);
}

t_kernel_err forwarded_set(t_param_object *x, t_object *attr, long count, t_atom *atoms)
{
    t_object *valueof = param_object_get_valueof(x);
    t_symbol *name = static_cast<t_symbol *>(object_method(attr, _sym_(getname)));
    if (!valueof || !object_attr_get(valueof, name))
        return KERNEL_ERR_GENERIC;
    return object_attr_setvalueof(valueof, name, count, atoms);
}

/* The owner's value, through its "valueof" attribute. */
t_kernel_err vylval_get(t_param_object *x, t_object *, long *count, t_atom **atoms)
{
    if (!x->owner)
        return KERNEL_ERR_GENERIC;
    return object_attr_getvalueof(x->owner, gensym("valueof"), count, atoms);
}

t_kernel_err vylval_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (!x->owner)
        return KERNEL_ERR_GENERIC;
    return object_attr_setvalueof(x->owner, gensym("valueof"), count, atoms);
}

/* ---- Names ---- */

t_kernel_err order_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count > 0 && atom_gettype(atoms) == ATOMTYPE_LONG)
        x->parameter_order = atom_getlong(atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err longname_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count <= 0)
        return KERNEL_ERR_NONE;
    t_symbol *name = joined(count, atoms);
    if (name != _sym_(nothing)) {
        object_obex_storesym(x, gensym("old_longname"), x->parameter_longname);
        x->parameter_longname = name;
        t_object *box = x->owner ? owner_box(x->owner) : nullptr;
        if (x->parameter_linknames && box) {
            x->setting_varname = 1;
            jbox_set_varname(box, name);
            x->setting_varname = 0;
        }
    }
    if (!jpatcher_loading_eventcontext()) {
        x->loaded = 0;
        param_object_loadfn(x);
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err shortname_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    t_symbol *name = joined(count, atoms);
    if (name != _sym_(nothing))
        x->parameter_shortname = name;
    return KERNEL_ERR_NONE;
}

t_kernel_err text_set(t_symbol **field, long count, t_atom *atoms)
{
    *field = joined(count, atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err units_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    return text_set(&x->parameter_units, count, atoms);
}

/* The info text and title mirror the owner's annotation attributes. */
t_kernel_err mirrored_text_set(t_param_object *x, t_symbol **field, const char *owner_attr, long count, t_atom *atoms)
{
    *field = joined(count, atoms);
    if (count > 0 && x->owner)
        object_attr_setsym(x->owner, gensym(owner_attr), *field);
    return KERNEL_ERR_NONE;
}

t_kernel_err annotation_name_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    return mirrored_text_set(x, &x->parameter_annotation_name, "annotation_name", count, atoms);
}

t_kernel_err info_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    return mirrored_text_set(x, &x->parameter_info, "annotation", count, atoms);
}

/* ---- Type ---- */

struct Dependent {
    const char *setting;
    bool (*disabled)(const t_param_object *);
};

bool blob_or_file(const t_param_object *x)
{
    return x->parameter_type == TYPE_BLOB || x->parameter_type == TYPE_FILE;
}

bool units_disabled(const t_param_object *x)
{
    return x->parameter_type == TYPE_ENUM ? x->parameter_unitstyle != UNIT_CUSTOM : blob_or_file(x);
}

bool modmode_disabled(const t_param_object *x)
{
    return x->parameter_type == TYPE_ENUM || blob_or_file(x);
}

bool modrange_disabled(const t_param_object *x)
{
    return modmode_disabled(x) || x->parameter_modmode != MOD_ABSOLUTE;
}

bool icons_disabled(const t_param_object *x)
{
    return x->parameter_type != TYPE_ENUM;
}

constexpr Dependent k_dependents[] = {
    {"parameter_range", blob_or_file},        {"parameter_exponent", blob_or_file},
    {"parameter_steps", blob_or_file},        {"parameter_speedlim", blob_or_file},
    {"parameter_defer", blob_or_file},        {"parameter_unitstyle", blob_or_file},
    {"parameter_units", units_disabled},      {"parameter_info", blob_or_file},
    {"parameter_modmode", modmode_disabled},  {"parameter_modrange", modrange_disabled},
    {"parameter_enum_icons", icons_disabled},
};

const char *modmode_items(int32_t type)
{
    switch (type) {
    case TYPE_FLOAT: return "1 1 1 1 1";
    case TYPE_INT: return "1 0 0 0 1";
    case TYPE_ENUM: return "1 0 0 0 0";
    default: return "0 0 0 0 0";
    }
}

const char *unitstyle_items(int32_t type)
{
    switch (type) {
    case TYPE_FLOAT:
    case TYPE_INT: return "1 1 1 1 1 1 1 1 1 1 1";
    case TYPE_ENUM: return "0 0 0 0 0 0 0 0 0 1 1";
    default: return "0 0 0 0 0 0 0 0 0 0 1";
    }
}

void set_menu_items(t_param_object *x, const char *setting, const char *flags)
{
    long count = 0;
    t_atom *atoms = nullptr;
    atom_setparse(&count, &atoms, flags);
    t_object *valueof = param_object_get_valueof(x);
    if (valueof && object_attr_get(valueof, gensym(setting)))
        object_attr_setenumenabled(valueof, gensym(setting), count, atoms);
    std::string dummy = std::string("_") + setting;
    if (x->owner && object_attr_get(x->owner, gensym(dummy.c_str()))) {
        object_attr_setenumenabled(x->owner, gensym(dummy.c_str()), count, atoms);
        object_notify(x->owner, _sym_(attr_modified), object_attr_get(x->owner, gensym(dummy.c_str())));
    }
    sysmem_freeptr(atoms);
}

void update_menus(t_param_object *x, bool became_int)
{
    if (!param_object_get_valueof(x))
        return;
    if (became_int && x->parameter_modmode != MOD_NONE)
        x->parameter_modmode = MOD_ABSOLUTE;
    set_menu_items(x, "parameter_modmode", modmode_items(x->parameter_type));
    set_menu_items(x, "parameter_invisible", blob_or_file(x) ? "0 1 1" : "1 1 1");
    set_menu_items(x, "parameter_unitstyle", unitstyle_items(x->parameter_type));
}

void update_dependents(t_param_object *x)
{
    if (!x->owner)
        return;
    object_attr_setdisabled(x->owner, gensym("parameter_mappable"), blob_or_file(x) ? 1 : 0);
    for (const Dependent &d : k_dependents)
        set_owner_disabled(x, d.setting, d.disabled(x));
}

void reapply_range(t_param_object *x)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(&x->ob, gensym("parameter_range"), &count, &atoms) == KERNEL_ERR_NONE && count > 0)
        set_attr(x, "parameter_range", count, atoms);
    sysmem_freeptr(atoms);
}

t_kernel_err type_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count <= 0)
        return KERNEL_ERR_NONE;
    int32_t old = x->parameter_type;
    x->parameter_type = int32_t(std::clamp<t_atom_long>(atom_getlong(atoms), TYPE_FLOAT, TYPE_FILE));
    if (is_numeric(x)) {
        if (x->parameter_type == TYPE_ENUM && x->enum_count < 2) {
            t_atom two[2];
            atom_setlong(two, 0);
            atom_setlong(two + 1, 1);
            set_attr(x, "parameter_enum", 2, two);
            return KERNEL_ERR_NONE;
        }
        if (x->parameter_type == TYPE_ENUM) {
            set_attr_float(x, "parameter_lmin", 0.0);
            set_attr_float(x, "parameter_lmax", double(x->enum_count - 1));
            if (x->parameter_unitstyle < UNIT_CUSTOM)
                set_attr_long(x, "parameter_unitstyle", UNIT_NATIVE);
        } else {
            set_attr_float(x, "parameter_lmin", x->parameter_mmin);
            set_attr_float(x, "parameter_lmax", x->parameter_mmax);
        }
        param_object_parameter_setsornval(x, x->parameter_sornval);
    }
    set_attr_long(x, "parameter_invisible", x->parameter_invisible);
    update_dependents(x);
    update_menus(x, x->parameter_type == TYPE_INT && old != TYPE_INT);
    if (old != x->parameter_type)
        reapply_range(x);
    return KERNEL_ERR_NONE;
}

/* ---- Bounds, range and enumeration ---- */

/* Re-applies the current value when the new bounds move it. */
void reclip(t_param_object *x)
{
    double snapped = param_object_clip_and_step(x, x->parameter_sornval);
    if (snapped != x->parameter_sornval)
        param_object_parameter_setsornval(x, x->parameter_sornval);
}

t_kernel_err mmin_get(t_param_object *x, t_object *, long *count, t_atom **atoms)
{
    if (x->parameter_type == TYPE_ENUM)
        return answer_long(count, atoms, 0);
    return answer_float(count, atoms, x->parameter_mmin);
}

t_kernel_err mmax_get(t_param_object *x, t_object *, long *count, t_atom **atoms)
{
    if (x->parameter_type == TYPE_ENUM)
        return answer_long(count, atoms, x->enum_count - 1);
    return answer_float(count, atoms, x->parameter_mmax);
}

t_kernel_err mmin_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count <= 0 || is_symbol(atoms))
        return KERNEL_ERR_NONE;
    double v = atom_getfloat(atoms);
    if (x->parameter_type == TYPE_ENUM)
        v = 0.0;
    else if (x->parameter_type == TYPE_INT)
        v = std::max(v, x->parameter_mmax - 255.0);
    x->parameter_mmin = v;
    x->parameter_automation_value = std::max(x->parameter_automation_value, v);
    set_attr_float(x, "parameter_lmin", v);
    reclip(x);
    return KERNEL_ERR_NONE;
}

/* An Enum without items takes the numbers up to its new maximum; a maximum
   beyond the largest enumeration any menu holds makes none. */
void items_up_to(t_param_object *x, double maximum)
{
    constexpr t_atom_long most_items = 1 << 16;
    t_atom_long n = std::max<t_atom_long>(0, vyl::atoms::float_to_long(maximum));
    if (n >= most_items)
        return;
    sysmem_freeptr(x->enum_items);
    x->enum_items = reinterpret_cast<t_atom *>(sysmem_newptrclear(sizeof(t_atom) * size_t(n + 1)));
    x->enum_count = x->enum_items ? n + 1 : 0;
    for (t_atom_long k = 0; k < x->enum_count; ++k)
        atom_setlong(x->enum_items + k, k);
}

t_kernel_err mmax_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count <= 0 || is_symbol(atoms))
        return KERNEL_ERR_NONE;
    double v = atom_getfloat(atoms);
    if (x->parameter_type == TYPE_INT)
        v = std::min(v, x->parameter_mmin + 255.0);
    x->parameter_mmax = v;
    x->parameter_automation_value = std::min(x->parameter_automation_value, v);
    set_attr_float(x, "parameter_lmax", v);
    if (x->parameter_type == TYPE_ENUM && x->enum_count == 0)
        items_up_to(x, v);
    reclip(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err enum_get(t_param_object *x, t_object *, long *count, t_atom **atoms)
{
    return answer_atoms(count, atoms, long(x->enum_count), x->enum_items);
}

t_kernel_err enum_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count <= 0)
        return KERNEL_ERR_NONE;
    replace_items(&x->enum_items, &x->enum_count, count, atoms);
    param_begin_setting_state(x, SETTING_DIRECT, 0);
    set_attr_long(x, "parameter_type", x->parameter_type);
    param_end_setting_state();
    return KERNEL_ERR_NONE;
}

t_kernel_err enum_icons_get(t_param_object *x, t_object *, long *count, t_atom **atoms)
{
    return answer_atoms(count, atoms, long(x->enum_icon_count), x->enum_icons);
}

t_kernel_err enum_icons_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count > 0)
        replace_items(&x->enum_icons, &x->enum_icon_count, count, atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err range_get(t_param_object *x, t_object *, long *count, t_atom **atoms)
{
    if (blob_or_file(x)) {
        *count = 0;
        return KERNEL_ERR_GENERIC;
    }
    if (x->parameter_type == TYPE_ENUM)
        return answer_atoms(count, atoms, long(x->enum_count), x->enum_items);
    double lo = x->parameter_mmin, hi = x->parameter_mmax;
    owner_range(x->owner, &lo, &hi);
    t_atom two[2];
    if (x->parameter_type == TYPE_INT) {
        atom_setlong(two, vyl::atoms::float_to_long(lo));
        atom_setlong(two + 1, vyl::atoms::float_to_long(hi));
    } else {
        atom_setfloat(two, lo);
        atom_setfloat(two + 1, hi);
    }
    return answer_atoms(count, atoms, 2, two);
}

t_kernel_err range_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    double low = 0.0, high = 0.0;
    switch (x->parameter_type) {
    case TYPE_INT: {
        if (count < 2 || !is_number(atoms) || !is_number(atoms + 1))
            return KERNEL_ERR_NONE;
        t_atom_long a = atom_getlong(atoms), b = atom_getlong(atoms + 1);
        t_atom_long lo = std::min(a, b), hi = std::max(a, b);
        if (hi >= lo + 255)
            hi = lo + 255;
        low = double(lo);
        high = double(hi);
        break;
    }
    case TYPE_FLOAT:
        if (count != 2 || !is_number(atoms) || !is_number(atoms + 1))
            return KERNEL_ERR_NONE;
        low = std::min(atom_getfloat(atoms), atom_getfloat(atoms + 1));
        high = std::max(atom_getfloat(atoms), atom_getfloat(atoms + 1));
        break;
    case TYPE_ENUM:
        if (count < 2)
            return KERNEL_ERR_NONE;
        break;
    default: return KERNEL_ERR_NONE;
    }
    t_atom lo_atom, hi_atom;
    atom_setfloat(&lo_atom, low);
    atom_setfloat(&hi_atom, high);
    long n = count;
    t_atom *values = atoms;
    t_atom *replaced = nullptr;
    if (x->owner) {
        object_parameter_minmax_set_fromrange(x->owner, x->parameter_type, &lo_atom, &hi_atom, count, atoms, &n,
                                              &replaced);
        if (replaced)
            values = replaced;
        else if (n == 0)
            n = count;
        low = atom_getfloat(&lo_atom);
        high = atom_getfloat(&hi_atom);
    }
    if (x->parameter_type == TYPE_ENUM) {
        set_attr(x, "parameter_enum", n, values);
    } else if (x->parameter_type == TYPE_INT) {
        x->parameter_mmin = low;
        x->parameter_mmax = high;
        set_attr_long(x, "parameter_mmin", vyl::atoms::float_to_long(low));
        set_attr_long(x, "parameter_mmax", vyl::atoms::float_to_long(high));
    } else {
        set_attr_float(x, "parameter_mmin", low);
        set_attr_float(x, "parameter_mmax", high);
    }
    sysmem_freeptr(replaced);
    return KERNEL_ERR_NONE;
}

/* ---- Modulation, visibility, unit style, steps ---- */

t_kernel_err modmode_get(t_param_object *x, t_object *, long *count, t_atom **atoms)
{
    t_atom_long mode = 0;
    if (x->parameter_type == TYPE_FLOAT)
        mode = x->parameter_modmode;
    else if (x->parameter_type == TYPE_INT && x->parameter_modmode == MOD_ABSOLUTE)
        mode = MOD_ABSOLUTE;
    return answer_long(count, atoms, mode);
}

t_kernel_err modmode_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count <= 0)
        return KERNEL_ERR_NONE;
    int32_t mode = int32_t(std::clamp<t_atom_long>(atom_getlong(atoms), MOD_NONE, MOD_ABSOLUTE));
    if (x->parameter_type == TYPE_INT && mode != MOD_ABSOLUTE)
        mode = MOD_NONE;
    else if (x->parameter_type != TYPE_FLOAT && x->parameter_type != TYPE_INT)
        mode = MOD_NONE;
    x->parameter_modmode = mode;
    if (x->owner)
        set_owner_disabled(x, "parameter_modrange", mode != MOD_ABSOLUTE);
    x->parameter_modulation_value = mode == MOD_UNIPOLAR ? 1.0 : 0.0;
    x->modulation_rate = 0.0;
    return KERNEL_ERR_NONE;
}

t_kernel_err float_field_set(double *field, long count, t_atom *atoms)
{
    if (count > 0 && is_number(atoms))
        *field = atom_getfloat(atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err modmin_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    return float_field_set(&x->parameter_modmin, count, atoms);
}

t_kernel_err modmax_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    return float_field_set(&x->parameter_modmax, count, atoms);
}

t_kernel_err modrange_get(t_param_object *x, t_object *, long *count, t_atom **atoms)
{
    t_atom two[2];
    atom_setfloat(two, x->parameter_modmin);
    atom_setfloat(two + 1, x->parameter_modmax);
    return answer_atoms(count, atoms, 2, two);
}

t_kernel_err modrange_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count != 2 || is_symbol(atoms) || is_symbol(atoms + 1))
        return KERNEL_ERR_NONE;
    double a = atom_getfloat(atoms), b = atom_getfloat(atoms + 1);
    set_attr_float(x, "parameter_modmin", std::min(a, b));
    set_attr_float(x, "parameter_modmax", std::max(a, b));
    return KERNEL_ERR_NONE;
}

t_kernel_err invisible_get(t_param_object *x, t_object *, long *count, t_atom **atoms)
{
    t_atom_long v = x->parameter_invisible;
    if (blob_or_file(x))
        v = v == VIS_HIDDEN ? VIS_HIDDEN : VIS_STORED_ONLY;
    return answer_long(count, atoms, v);
}

t_kernel_err invisible_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count <= 0)
        return KERNEL_ERR_NONE;
    char v = char(std::clamp<t_atom_long>(atom_getlong(atoms), VIS_AUTOMATED, VIS_HIDDEN));
    if (blob_or_file(x) && v == VIS_AUTOMATED)
        v = VIS_STORED_ONLY;
    x->parameter_invisible = v;
    return KERNEL_ERR_NONE;
}

t_kernel_err unitstyle_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count <= 0 || !x->owner)
        return KERNEL_ERR_NONE;
    t_atom_long v = atom_getlong(atoms);
    if (x->parameter_type == TYPE_ENUM)
        v = v <= UNIT_CUSTOM ? UNIT_CUSTOM : UNIT_NATIVE;
    else
        v = std::clamp<t_atom_long>(v, UNIT_INT, UNIT_NATIVE);
    x->parameter_unitstyle = int32_t(v);
    set_owner_disabled(x, "parameter_units", units_disabled(x));
    return KERNEL_ERR_NONE;
}

t_kernel_err steps_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count <= 0)
        return KERNEL_ERR_NONE;
    x->parameter_steps = std::max<t_atom_long>(0, atom_getlong(atoms));
    if (param_object_get_valueof(x))
        param_object_parameter_setsornval(x, x->parameter_sornval);
    return KERNEL_ERR_NONE;
}

t_kernel_err sornval_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count > 0 && x->owner && x->loaded)
        param_object_parameter_sornval_setter(x, atom_getfloat(atoms));
    return KERNEL_ERR_NONE;
}

t_kernel_err type_enable_set(t_param_object *x, t_object *attr, long count, t_atom *atoms)
{
    x->parameter_type_enable = char(count > 0 ? atom_getlong(atoms) : 0);
    if (x->owner)
        forwarded_set(x, attr, count, atoms);
    return KERNEL_ERR_NONE;
}

/* ---- Initial value ---- */

t_kernel_err initial_enable_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count <= 0)
        return KERNEL_ERR_NONE;
    x->parameter_initial_enable = atom_getlong(atoms) != 0 || atom_getfloat(atoms) != 0.0;
    if (x->parameter_initial_enable && x->loaded && x->owner)
        object_parameter_current_to_initial(x->owner);
    return KERNEL_ERR_NONE;
}

t_kernel_err initial_get(t_param_object *x, t_object *, long *count, t_atom **atoms)
{
    if (!x->initial_value) {
        *count = 0;
        return KERNEL_ERR_NONE;
    }
    return answer_atoms(count, atoms, long(x->initial_value->ac), x->initial_value->av);
}

t_kernel_err initial_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (x->initial_value) {
        object_free(x->initial_value);
        x->initial_value = nullptr;
    }
    if (count <= 0)
        return KERNEL_ERR_NONE;
    t_object *first = atom_gettype(atoms) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(atoms)) : nullptr;
    if (first && object_classname(first) == gensym("atomarray")) {
        x->initial_value = static_cast<t_atomarray *>(atomarray_clone(reinterpret_cast<t_atomarray *>(first)));
        if (x->initial_value)
            atomarray_flags(x->initial_value, ATOMARRAY_FLAG_FREECHILDREN);
        return KERNEL_ERR_NONE;
    }
    long n = is_numeric(x) ? 1 : count;
    t_atom *copy = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size_t(n)));
    if (!copy)
        return KERNEL_ERR_OUT_OF_MEM;
    for (long k = 0; k < n; ++k)
        parameter_atom_fix_objects(atoms + k, copy + k, 0);
    x->initial_value = atomarray_new(n, copy);
    sysmem_freeptr(copy);
    if (x->initial_value)
        atomarray_flags(x->initial_value, ATOMARRAY_FLAG_FREECHILDREN);
    if (!x->loaded && x->initial_value)
        param_object_parameter_setblobval(x, long(x->initial_value->ac), x->initial_value->av);
    return KERNEL_ERR_NONE;
}

/* ---- Mapping, learning, file reference ---- */

t_kernel_err mapping_index_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count <= 0 || atom_gettype(atoms) != ATOMTYPE_LONG)
        return KERNEL_ERR_GENERIC;
    t_atom_long index = atom_getlong(atoms);
    if (index != 0) {
        t_object *hub = param_object_get_hub(x);
        t_atom_long taken = 0;
        if (hub && my_object_getmethod(hub, gensym("automappingindexexists")))
            object_method(hub, gensym("automappingindexexists"), reinterpret_cast<void *>(index), &taken);
        if (taken && x->loaded && x->owner)
            object_warn(x->owner, "Automapping index exists.");
    }
    x->parameter_mapping_index = index;
    return KERNEL_ERR_NONE;
}

t_kernel_err learning_mode_get(t_param_object *x, t_object *, long *count, t_atom **atoms)
{
    t_object *device = param_object_get_plugdevice(x);
    t_atom_long mode = 0;
    if (device) {
        auto fn = vyl::native::as<t_atom_long (*)(t_object *, t_jrgba *, t_atom_long *)>(
            my_object_getmethod(device, gensym("getlearningcolor")));
        t_jrgba colour = {0, 0, 0, 0};
        if (fn)
            fn(device, &colour, &mode);
    }
    return answer_long(count, atoms, mode);
}

t_kernel_err fileref_path_set(t_param_object *x, t_object *, long count, t_atom *atoms)
{
    if (count <= 0 || !is_symbol(atoms))
        return KERNEL_ERR_NONE;
    x->parameter_fileref_path = atom_getsym(atoms);
    param_object_fileref_changed(x);
    return KERNEL_ERR_NONE;
}

/* ---- The table ---- */

struct Row {
    const char *name;
    const char *type;
    long offset; /* -1: no field */
    Getter get;
    Setter set;
    long flags;
};

#define FIELD(f) long(offsetof(t_param_object, f))

constexpr long NO_USER = ATTR_GET_OPAQUE_USER | ATTR_SET_OPAQUE_USER;
constexpr long NO_SET = ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER;

const Row k_rows[] = {
    {"parameter_order", "long", FIELD(parameter_order), nullptr, order_set, 0},
    {"parameter_index", "long", FIELD(parameter_index), nullptr, nullptr, NO_USER},
    {"parameter_linknames", "char", FIELD(parameter_linknames), nullptr, nullptr, 0},
    {"parameter_longname", "symbol", FIELD(parameter_longname), nullptr, longname_set, 0},
    {"parameter_scriptname", "symbol", -1, forwarded_get, forwarded_set, 0},
    {"parameter_shortname", "symbol", FIELD(parameter_shortname), nullptr, shortname_set, 0},
    {"parameter_type", "int32", FIELD(parameter_type), nullptr, type_set, 0},
    {"parameter_mmin", "float64", -1, mmin_get, mmin_set, 0},
    {"parameter_mmax", "float64", -1, mmax_get, mmax_set, 0},
    {"parameter_vylval", "atom", -1, vylval_get, vylval_set, 0},
    {"parameter_enum", "atom", -1, enum_get, enum_set, 0},
    {"parameter_enum_icons", "atom", -1, enum_icons_get, enum_icons_set, 0},
    {"parameter_range", "atom", -1, range_get, range_set, 0},
    {"parameter_lmin", "float64", FIELD(parameter_lmin), nullptr, nullptr, 0},
    {"parameter_lmax", "float64", FIELD(parameter_lmax), nullptr, nullptr, 0},
    {"parameter_sornval", "float64", -1, forwarded_get, sornval_set, 0},
    {"parameter_modmode", "int32", -1, modmode_get, modmode_set, 0},
    {"parameter_modmin", "float64", FIELD(parameter_modmin), nullptr, modmin_set, 0},
    {"parameter_modmax", "float64", FIELD(parameter_modmax), nullptr, modmax_set, 0},
    {"parameter_modrange", "atom", -1, modrange_get, modrange_set, 0},
    {"parameter_initial_enable", "char", FIELD(parameter_initial_enable), nullptr, initial_enable_set, 0},
    {"parameter_initial", "atom", -1, initial_get, initial_set, 0},
    {"parameter_initial_editable", "char", -1, forwarded_get, forwarded_set, 0},
    {"parameter_unitstyle", "int32", FIELD(parameter_unitstyle), nullptr, unitstyle_set, 0},
    {"parameter_exponent", "float64", FIELD(parameter_exponent), nullptr, nullptr, 0},
    {"parameter_steps", "long", FIELD(parameter_steps), nullptr, steps_set, 0},
    {"parameter_speedlim", "float64", FIELD(parameter_speedlim), nullptr, nullptr, 0},
    {"parameter_defer", "char", FIELD(parameter_defer), nullptr, nullptr, 0},
    {"parameter_units", "symbol", FIELD(parameter_units), nullptr, units_set, 0},
    {"parameter_annotation_name", "symbol", FIELD(parameter_annotation_name), nullptr, annotation_name_set, 0},
    {"parameter_info", "symbol", FIELD(parameter_info), nullptr, info_set, 0},
    {"parameter_bogus", "int32", FIELD(parameter_bogus), nullptr, nullptr, 0},
    {"parameter_focus", "char", FIELD(parameter_focus), nullptr, nullptr, 0},
    {"parameter_invisible", "char", -1, invisible_get, invisible_set, 0},
    {"parameter_type_enable", "char", FIELD(parameter_type_enable), nullptr, type_enable_set, 0},
    {"parameter_automation_value", "float64", FIELD(parameter_automation_value), nullptr, nullptr, 0},
    {"parameter_modulation_value", "float64", FIELD(parameter_modulation_value), nullptr, nullptr, 0},
    {"parameter_automation_state", "int32", FIELD(parameter_automation_state), nullptr, nullptr, 0},
    {"parameter_dirty", "char", FIELD(parameter_dirty), nullptr, nullptr, 0},
    {"parameter_assignment_text_midi", "symbol", FIELD(parameter_assignment_text_midi), nullptr, nullptr, 0},
    {"parameter_assignment_text_key", "symbol", FIELD(parameter_assignment_text_key), nullptr, nullptr, 0},
    {"parameter_assignment_text_macro", "symbol", FIELD(parameter_assignment_text_macro), nullptr, nullptr, 0},
    {"parameter_learning_mode", "int32", -1, learning_mode_get, nullptr, NO_SET},
    {"parameter_mapping_index", "long", FIELD(parameter_mapping_index), nullptr, mapping_index_set, 0},
    {"parameter_fileref_path", "symbol", FIELD(parameter_fileref_path), nullptr, fileref_path_set,
     ATTR_SET_OPAQUE_USER},
    {"parameter_fileref_displaypath", "symbol", FIELD(parameter_fileref_displaypath), nullptr, nullptr, NO_SET},
    {"parameter_fileref_displayname", "symbol", FIELD(parameter_fileref_displayname), nullptr, nullptr, NO_SET},
    {"parameter_noblobcache", "char", FIELD(parameter_noblobcache), nullptr, nullptr, 0},
};

#undef FIELD

} // namespace

/* The atoms joined to one text, symbols as they are. */
t_symbol *joined(long count, t_atom *atoms)
{
    if (count <= 0)
        return _sym_(nothing);
    long size = 0;
    char *text = nullptr;
    atom_gettext(count, atoms, &size, &text, ATOM_GETTEXT_RAW_SYMBOLS);
    t_symbol *s = gensym(text ? text : "");
    sysmem_freeptr(text);
    return s;
}

/* Answers a copy of the atoms (none for none). */
t_kernel_err answer_atoms(long *count, t_atom **atoms, long n, const t_atom *from)
{
    if (n <= 0) {
        *count = 0;
        return KERNEL_ERR_NONE;
    }
    char alloc = 0;
    if (atom_alloc_array(n, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    for (long k = 0; k < n && k < *count; ++k)
        (*atoms)[k] = from[k];
    *count = std::min(n, *count);
    return KERNEL_ERR_NONE;
}

t_kernel_err answer_long(long *count, t_atom **atoms, t_atom_long v)
{
    t_atom a;
    atom_setlong(&a, v);
    return answer_atoms(count, atoms, 1, &a);
}

t_kernel_err answer_float(long *count, t_atom **atoms, double v)
{
    t_atom a;
    atom_setfloat(&a, v);
    return answer_atoms(count, atoms, 1, &a);
}


void param_object_addattrs(t_class *c)
{
    for (const Row &row : k_rows) {
        method get = as_method(row.get), set = as_method(row.set);
        t_object *attr = row.offset >= 0 ? attr_offset_new(row.name, gensym(row.type), row.flags, get, set, row.offset)
                                         : attribute_new(row.name, gensym(row.type), row.flags, get, set);
        class_addattr(c, attr);
    }
    class_attr_addattr_parse(c, "parameter_focus", "readonly", _sym_(long), 0, "1");
    class_attr_addattr_parse(c, "parameter_mapping_index", "invisible", _sym_(long), 0, "1");
}

void set_attr(t_param_object *x, const char *name, long count, t_atom *atoms)
{
    object_attr_setvalueof(&x->ob, gensym(name), count, atoms);
}

void set_attr_long(t_param_object *x, const char *name, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    set_attr(x, name, 1, &a);
}

void set_attr_float(t_param_object *x, const char *name, double value)
{
    t_atom a;
    atom_setfloat(&a, value);
    set_attr(x, name, 1, &a);
}

void set_owner_disabled(t_param_object *x, const char *setting, bool disabled)
{
    if (!x->owner)
        return;
    std::string dummy = std::string("_") + setting;
    t_symbol *dummy_sym = gensym(dummy.c_str());
    if ((object_attr_getdisabled(x->owner, dummy_sym) != 0) == disabled && object_attr_get(x->owner, dummy_sym))
        return;
    t_object *valueof = param_object_get_valueof(x);
    if (valueof && object_attr_get(valueof, gensym(setting)))
        object_attr_setdisabled(valueof, gensym(setting), disabled ? 1 : 0);
    if (object_attr_get(x->owner, dummy_sym))
        object_attr_setdisabled(x->owner, dummy_sym, disabled ? 1 : 0);
}

} // namespace vyl::params
