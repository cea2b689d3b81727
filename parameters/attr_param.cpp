/*
 * The "attr_param" class: the owner's "valueof" attribute, an attribute
 * object that knows its owner and carries the parameter settings as its
 * own attributes.  Most read one field of the owner's record or pass
 * through to the record's attribute of the same name; the names, the
 * value, the path and the type offer have rules of their own.  Because
 * the attribute saves its own attributes, a saved box keeps them under
 * "saved_attribute_attributes" → "valueof".
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "object_parameter.h"
#include "param_object.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/typedcall.h"
#include "vyl/translation.h"

namespace vyl::params {
namespace {

// Presents an owner's parameter record as attributes of its "valueof" attribute. A get or set
// starts from that attribute object, finds the owner stored in it and then the owner's record, and
// from there reads a field, passes the call to the record's attribute of the same name, or applies
// a special rule. k_rows pairs the names with their accessors, and attr_param_init registers them
// once; until then attr_param_new returns null. Some setters reach others through attribute names,
// above all in the link between long name and scripting name, so a change in one can run another.
struct t_attr_param {
    t_attr attr;
    t_object *owner;
};

t_class *s_class = nullptr;

// The cast relies on the t_attr_param layout and checks nothing but null, so the argument must be
// an object of this class.
t_object *owner_of(t_object *valueof)
{
    return valueof ? reinterpret_cast<t_attr_param *>(valueof)->owner : nullptr;
}

// The record is looked up anew on each access instead of being kept here, and callers take null to
// mean that there is no record to work on.
t_param_object *record_of(t_object *valueof)
{
    return object_parameter_getparameter(owner_of(valueof));
}

t_symbol *sym(const char *s)
{
    return gensym(s);
}

/* ---- Field accessors: one field of the record, set through the record's
   attribute of the attribute's own name ---- */

t_kernel_err answer_field(long *count, t_atom **atoms, t_atom_long v)
{
    return answer_long(count, atoms, v);
}
// The exact match for int32_t fields is needed: converting to t_atom_long, char or double ranks
// the same, so the call from field_get would be ambiguous without it.
t_kernel_err answer_field(long *count, t_atom **atoms, int32_t v)
{
    return answer_long(count, atoms, v);
}
t_kernel_err answer_field(long *count, t_atom **atoms, char v)
{
    return answer_long(count, atoms, v);
}
t_kernel_err answer_field(long *count, t_atom **atoms, double v)
{
    return answer_float(count, atoms, v);
}
t_kernel_err answer_field(long *count, t_atom **atoms, t_symbol *v)
{
    return vyl::atoms::answer_symbol(count, atoms, v);
}

// The unnamed third parameter only picks the overload by the field's type; its value is not used.
// The write goes through the record's attribute, not straight to the field.
void set_field(t_param_object *r, t_symbol *name, double, const t_atom *a)
{
    object_attr_setfloat(&r->ob, name, atom_getfloat(a));
}
void set_field(t_param_object *r, t_symbol *name, t_symbol *, const t_atom *a)
{
    object_attr_setsym(&r->ob, name, atom_getsym(a));
}
// Takes the integer fields, whatever their width. For double and t_symbol * the plain overloads
// above match equally well and win over a template.
template <typename T>
void set_field(t_param_object *r, t_symbol *name, T, const t_atom *a)
{
    object_attr_setlong(&r->ob, name, atom_getlong(a));
}

// The field is a template argument, so each field yields a plain function of its own that fits the
// Getter type of the table. Without a record it reports success and leaves count and atoms as they
// were.
template <auto Field>
t_kernel_err field_get(t_object *valueof, t_object *, long *count, t_atom **atoms)
{
    t_param_object *r = record_of(valueof);
    return r ? answer_field(count, atoms, r->*Field) : t_kernel_err(KERNEL_ERR_NONE);
}

// The name comes from the attribute being set, so a row's name must also be that of the record's
// attribute. Reading the field here only supplies its type to set_field. An empty value is
// ignored.
template <auto Field>
t_kernel_err field_set(t_object *valueof, t_object *attr, long count, t_atom *atoms)
{
    t_param_object *r = record_of(valueof);
    if (r && count > 0)
        set_field(r, attr_getname(attr), r->*Field, atoms);
    return KERNEL_ERR_NONE;
}

/* ---- Forwarding accessors: the record's attribute of the same name ---- */

t_kernel_err forward_get(t_object *valueof, t_object *attr, long *count, t_atom **atoms)
{
    // One function serves many rows, since the attribute passed in tells which name to ask the
    // record for.
    t_param_object *r = record_of(valueof);
    return r ? object_attr_getvalueof(&r->ob, attr_getname(attr), count, atoms) : t_kernel_err(KERNEL_ERR_NONE);
}

// The record's own error code is not passed on, and an empty value changes nothing; the caller
// gets KERNEL_ERR_NONE either way.
t_kernel_err forward_set(t_object *valueof, t_object *attr, long count, t_atom *atoms)
{
    t_param_object *r = record_of(valueof);
    if (r && count > 0)
        object_attr_setvalueof(&r->ob, attr_getname(attr), count, atoms);
    return KERNEL_ERR_NONE;
}

/* ---- The names ---- */

t_kernel_err linknames_get(t_object *valueof, t_object *, long *count, t_atom **atoms)
{
    t_param_object *r = record_of(valueof);
    return r ? answer_long(count, atoms, r->parameter_linknames) : t_kernel_err(KERNEL_ERR_NONE);
}

/* An existing scripting name wins over the long name. */
t_kernel_err linknames_set(t_object *valueof, t_object *, long count, t_atom *atoms)
{
    t_param_object *r = record_of(valueof);
    if (!r || count <= 0)
        return KERNEL_ERR_NONE;
    // Either reading can turn the link on, so 0.5 counts as on whatever its integer reading gives.
    bool on = atom_getlong(atoms) != 0 || atom_getfloat(atoms) != 0.0;
    // Set before the names are touched, because scriptname_set looks at this field to decide
    // whether to bring the long name along.
    object_attr_setchar(&r->ob, sym("parameter_linknames"), on ? 1 : 0);
    if (!on)
        return KERNEL_ERR_NONE;
    t_symbol *scriptname = object_attr_getsym(valueof, sym("parameter_scriptname"));
    // With no scripting name and the long name Cutoff, scriptname_set names the box Cutoff and,
    // seeing the link on, sets parameter_linknames again. That second pass finds a scripting name,
    // takes the other branch and sets the long name from it, which ends the exchange.
    if (!scriptname || scriptname == _sym_(nothing))
        object_attr_setsym(valueof, sym("parameter_scriptname"), r->parameter_longname);
    else
        object_attr_setsym(valueof, sym("parameter_longname"), scriptname);
    return KERNEL_ERR_NONE;
}

t_kernel_err scriptname_get(t_object *valueof, t_object *, long *count, t_atom **atoms)
{
    // The scripting name lives in the box, not in the record; without a box or a name the answer
    // is _sym_(nothing).
    t_object *box = owner_box(owner_of(valueof));
    t_symbol *name = box ? jbox_get_varname(box) : nullptr;
    return vyl::atoms::answer_symbol(count, atoms, name ? name : _sym_(nothing));
}

/* A box without scripting name is named after its class (an object box
   after what its object calls itself), made unique in its patcher. */
t_symbol *fresh_varname(t_object *owner, t_object *box)
{
    t_symbol *base = jbox_get_vylclass(box);
    if (object_classname(box) == _sym_(newobj)) {
        base = object_classname(owner);
        static t_symbol *const helpname = gensym("helpname");
        if (zgetfn(owner, helpname)) {
            char text[256] = "";
            object_method(owner, helpname, text);
            // text starts empty, so a helpname method that writes nothing leaves the class name in
            // place.
            if (text[0])
                base = gensym(text);
        }
    }
    t_object *patcher = jbox_get_patcher(box);
    t_symbol *unique = patcher && base ? jpatcher_uniqueboxname(patcher, base->s_name) : nullptr;
    // Without a patcher, or when no unique name comes back, the base itself is used, and that is
    // null if no class name was found.
    return unique ? unique : base;
}

// A given name is set as it is, an atom that is no symbol being made into one first. An empty
// value only names a box that has no name yet, through fresh_varname, so it does not erase an
// existing name.
t_kernel_err scriptname_set(t_object *valueof, t_object *, long count, t_atom *atoms)
{
    t_object *owner = owner_of(valueof);
    t_object *box = owner_box(owner);
    if (!box)
        return KERNEL_ERR_GENERIC;
    t_symbol *present = jbox_get_varname(box);
    bool unnamed = !present || present == _sym_(nothing);
    if (count > 0) {
        t_symbol *name = atom_gettype(atoms) == ATOMTYPE_SYM ? atom_getsym(atoms) : joined(1, atoms);
        // Stops when nothing changes, so the link below is not run for a repeated name. Comparing
        // pointers is enough, because gensym gives one symbol per text.
        if (name == present)
            return KERNEL_ERR_NONE;
        jbox_set_varname(box, name);
    } else if (unnamed) {
        jbox_set_varname(box, fresh_varname(owner, box));
    }
    t_param_object *r = record_of(valueof);
    // With the link on, setting it again makes linknames_set copy the new scripting name to the
    // long name. This has to follow jbox_set_varname, since linknames_set reads the name back from
    // the box.
    if (r && r->parameter_linknames)
        object_attr_setlong(valueof, sym("parameter_linknames"), 1);
    return KERNEL_ERR_NONE;
}

/* ---- The value ---- */

t_kernel_err vylval_get(t_object *valueof, t_object *, long *count, t_atom **atoms)
{
    t_object *owner = owner_of(valueof);
    // The value belongs to the owner, so its own "valueof" attribute is asked, and only where the
    // owner has a record.
    return owner && record_of(valueof) ? object_attr_getvalueof(owner, psym().valueof, count, atoms)
                                       : t_kernel_err(KERNEL_ERR_NONE);
}

t_kernel_err vylval_set(t_object *valueof, t_object *, long count, t_atom *atoms)
{
    t_object *owner = owner_of(valueof);
    // Unlike the field setters, this returns the owner's own result, so an error from there
    // reaches the caller.
    if (owner && record_of(valueof) && count > 0)
        return object_attr_setvalueof(owner, psym().valueof, count, atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err sornval_get(t_object *valueof, t_object *, long *count, t_atom **atoms)
{
    t_param_object *r = record_of(valueof);
    return r ? answer_float(count, atoms, r->parameter_sornval) : t_kernel_err(KERNEL_ERR_NONE);
}

t_kernel_err sornval_set(t_object *valueof, t_object *attr, long count, t_atom *atoms)
{
    t_param_object *r = record_of(valueof);
    if (!r || count <= 0)
        return KERNEL_ERR_NONE;
    param_object_parameter_sornval_setter(r, atom_getfloat(atoms));
    // Two notices go out from the record: one names the attribute set here, the other the record's
    // parameter_vylval, so that a watcher of either hears of the change.
    object_notify(r, _sym_(attr_modified), attr);
    object_notify(r, _sym_(attr_modified), object_attr_get(&r->ob, sym("parameter_vylval")));
    return KERNEL_ERR_NONE;
}

/* ---- Where the parameter sits ---- */

constexpr size_t PATH_MAX_BYTES = 2048;

t_symbol *id_of(t_object *box)
{
    t_symbol *id = box ? jbox_get_id(box) : nullptr;
    // A missing box, a missing id and _sym_(nothing) all become null, so callers have one test for
    // a box that cannot appear in a path.
    return id && id != _sym_(nothing) ? id : nullptr;
}

/* One step up: the box id before the path so far, with the instance of a
   patcher its owner numbers; empty when the box has no id or object. */
std::string step_up(t_object *box, t_object *patcher, bool through_owner, const std::string &sofar)
{
    t_symbol *id = id_of(box);
    t_object *object = box ? jbox_get_object(box) : nullptr;
    // An empty result cannot be mistaken for a path, because a real step contains at least the
    // "::".
    if (!id || !object)
        return {};
    char text[PATH_MAX_BYTES];
    t_atom_long index = 0;
    static t_symbol *const getindex = gensym("getindex");
    // The index is asked for only when the patcher was reached through its owner. A result below 1
    // leaves it out: id obj-3 before obj-7 gives obj-3::obj-7, and with index 2 it gives
    // obj-3.2::obj-7.
    if (through_owner && zgetfn(object, getindex))
        index = t_atom_long(object_method(object, getindex, patcher));
    if (index >= 1)
        std::snprintf(text, sizeof text, "%s.%lld::%s", id->s_name, (long long)index, sofar.c_str());
    else
        std::snprintf(text, sizeof text, "%s::%s", id->s_name, sofar.c_str());
    return text;
}

t_kernel_err path_get(t_object *valueof, t_object *, long *count, t_atom **atoms)
{
    t_object *owner = owner_of(valueof);
    t_object *box = owner_box(owner);
    if (!owner || !record_of(valueof))
        return KERNEL_ERR_NONE;
    t_symbol *own = id_of(box);
    // The path grows from the inside out: it starts as the box's own id and gains the enclosing
    // box in front on each pass. obj-7 in a patcher held by obj-3, itself in a top patcher with no
    // box, gives obj-3::obj-7. Without an id of its own the box gets no path, and the loop is
    // skipped.
    std::string path = own ? own->s_name : "";
    if (own) {
        t_object *patcher = jbox_get_patcher(box);
        long through = 0;
        for (t_object *up = parameter_jpatcher_get_box(patcher, &through); up;
             up = parameter_jpatcher_get_box(patcher, &through)) {
            // step_up needs the patcher being left, to ask for its index, so patcher moves on only
            // after the step. through belongs to the same pass, as each parameter_jpatcher_get_box
            // call rewrites it.
            std::string step = step_up(up, patcher, through != 0, path);
            if (step.empty()) {
                object_error(owner, "error constructing path for parameter object");
                // The part built so far is still answered after the error is posted.
                break;
            }
            path = step.substr(0, PATH_MAX_BYTES - 1);
            patcher = jbox_get_patcher(up);
        }
    }
    return vyl::atoms::answer_symbol(count, atoms, gensym(path.c_str()));
}

// The path is worked out on reading, so a written one is accepted and dropped.
t_kernel_err path_set(t_object *, t_object *, long, t_atom *)
{
    return KERNEL_ERR_NONE;
}

/* ---- Type and the type menu ---- */

t_kernel_err type_get(t_object *valueof, t_object *, long *count, t_atom **atoms)
{
    t_param_object *r = record_of(valueof);
    return r ? answer_long(count, atoms, r->parameter_type) : t_kernel_err(KERNEL_ERR_NONE);
}

/* Only the types the class lets the user choose. */
t_kernel_err type_set(t_object *valueof, t_object *, long count, t_atom *atoms)
{
    t_param_object *r = record_of(valueof);
    if (!r || count <= 0)
        return KERNEL_ERR_NONE;
    t_atom_long type = atom_getlong(atoms);
    long mode = r->parameter_type_enable;
    // Mode 1 takes types up to TYPE_ENUM and mode 2 takes whatever is given. In modes 0 and 3 the
    // request is dropped without an error.
    if ((mode == 1 && type <= TYPE_ENUM) || mode == 2)
        object_attr_setlong(&r->ob, sym("parameter_type"), type);
    return KERNEL_ERR_NONE;
}

t_kernel_err type_enable_get(t_object *valueof, t_object *, long *count, t_atom **atoms)
{
    t_param_object *r = record_of(valueof);
    // Without a record, or a record without owner, the answer is 2, the least restrictive mode in
    // type_set.
    return answer_long(count, atoms, r && r->owner ? r->parameter_type_enable : 2);
}

bool menu_shown(long mode)
{
    return mode == 1 || mode == 2;
}

// Modes 2 and 3 put Blob among the menu's entries; in mode 3 the menu itself stays hidden, since
// menu_shown is false for it.
bool offers_blob(long mode)
{
    return mode == 2 || mode == 3;
}

t_kernel_err type_enable_set(t_object *valueof, t_object *, long count, t_atom *atoms)
{
    t_param_object *r = record_of(valueof);
    if (!r || !r->owner)
        return KERNEL_ERR_NONE;
    // Held to the range 0 to 3, so 7 becomes 3 and -1 becomes 0; an empty value also means 0. The
    // later cast to char therefore loses nothing.
    long mode = count > 0 ? long(std::clamp<t_atom_long>(atom_getlong(atoms), 0, 3)) : 0;
    // Read before the field is overwritten, for the comparison with the new mode below.
    long old = r->parameter_type_enable;
    t_symbol *dummy = sym("_parameter_type");
    if (object_attr_get(r->owner, dummy)) {
        object_attr_setinvisible(r->owner, dummy, menu_shown(mode) ? 0 : 1);
        t_atom types[4];
        const char *names[] = {"Float", "Int", "Enum", "Blob"};
        for (int k = 0; k < 4; ++k)
            atom_setsym(types + k, gensym(names[k]));
        // Passing 3 instead of 4 leaves off the final name, so Blob has to stay last in the array.
        object_attr_attr_setvalueof(r->owner, dummy, sym("enumvals"), offers_blob(mode) ? 4 : 3, types);
        // The disabled flag is written only when the menu's visibility or its Blob entry changes.
        // Going from mode 1 to 2 changes just the second and writes 0; setting the same mode twice
        // leaves the flag alone.
        if (menu_shown(old) != menu_shown(mode) || offers_blob(old) != offers_blob(mode))
            object_attr_setdisabled(r->owner, dummy, menu_shown(mode) ? 0 : 1);
    }
    r->parameter_type_enable = char(mode);
    // The field was written directly, past the record's attribute, so the change is announced
    // here, once the new mode is in place.
    object_attr_touch(&r->ob, sym("parameter_type_enable"));
    return KERNEL_ERR_NONE;
}

/* ---- The initial value ---- */

t_symbol *inspector_key()
{
    static t_symbol *const s = gensym("inspector");
    return s;
}

t_kernel_err initial_editable_get(t_object *valueof, t_object *, long *count, t_atom **atoms)
{
    t_symbol *initial = sym("parameter_initial");
    // Answers 1, editable, when the initial attribute is missing or has no inspector setting.
    t_atom_long shown = object_attr_get(valueof, initial) && object_attr_attr_get(valueof, initial, inspector_key())
                            ? object_attr_attr_getlong(valueof, initial, inspector_key())
                            : 1;
    return answer_long(count, atoms, shown);
}

/* The inspector's choice is this parameter's alone: the attribute becomes
   the value attribute's own before it changes. */
t_kernel_err initial_editable_set(t_object *valueof, t_object *, long count, t_atom *atoms)
{
    if (count <= 0)
        return KERNEL_ERR_NONE;
    t_atom_long editable = atom_getlong(atoms);
    t_symbol *initial = sym("parameter_initial");
    // An unchanged choice skips this block, so the attribute is not made local without need.
    if (object_attr_attr_getlong(valueof, initial, inspector_key()) != editable) {
        object_attr_enforcelocal(valueof, initial);
        t_atom a;
        atom_setlong(&a, editable);
        object_attr_attr_setvalueof(valueof, initial, inspector_key(), 1, &a);
    }
    t_object *owner = owner_of(valueof);
    t_symbol *dummy = sym("_parameter_initial");
    if (owner && object_attr_get(owner, dummy)) {
        // Mirrors the choice on the owner's _parameter_initial: editable shows it, not editable
        // hides it. The flag is written only when it differs from what is wanted.
        bool hidden = object_attr_attr_getlong(owner, dummy, _sym_(invisible)) != 0;
        if (editable && hidden)
            object_attr_setinvisible(owner, dummy, 0);
        else if (!editable && !hidden)
            object_attr_setinvisible(owner, dummy, 1);
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err initial_set(t_object *valueof, t_object *, long count, t_atom *atoms)
{
    t_param_object *r = record_of(valueof);
    // If there is no record, or the record refuses the value, the enable flag keeps its state and
    // the caller still gets KERNEL_ERR_NONE.
    if (!r || object_attr_setvalueof(&r->ob, sym("parameter_initial"), count, atoms) != KERNEL_ERR_NONE)
        return KERNEL_ERR_NONE;
    // The enable flag follows the value: atoms switch it on, an empty value switches it off. It is
    // touched only on a real change.
    char enable = count > 0 ? 1 : 0;
    if (r->parameter_initial_enable != enable) {
        r->parameter_initial_enable = enable;
        object_attr_touch(&r->ob, sym("parameter_initial_enable"));
    }
    return KERNEL_ERR_NONE;
}

/* ---- The table ---- */

using Getter = t_kernel_err (*)(t_object *, t_object *, long *, t_atom **);
using Setter = t_kernel_err (*)(t_object *, t_object *, long, t_atom *);

/* Attribute-attributes beyond label, order, style and default. */
enum More : unsigned {
    // Single bits, so a row can join several with |. ENABLED and DISABLED write the same key, as
    // do INSPECTOR and NOINSPECTOR, so a row takes at most one of each pair. A new bit also needs
    // its line in the flags list of add_row.
    NONE = 0,
    ENABLED = 1 << 0,     /* "disabled" 0 */
    DISABLED = 1 << 1,    /* "disabled" 1 */
    INVISIBLE = 1 << 2,   /* "invisible" 1 */
    BLOB = 1 << 3,        /* "showforblob" 1 */
    FILEREF = 1 << 4,     /* "showforfile" 1 */
    BASIC = 1 << 5,       /* "basic" 1 */
    INSPECTOR = 1 << 6,   /* "inspector" 1 */
    NOINSPECTOR = 1 << 7, /* "inspector" 0 */
    SORN9 = 1 << 8,       /* "showonlyinSorn9" 1 */
    SAVED = 1 << 9,       /* "save" 1 */
};

// One attribute of the class, as add_row consumes it. The rows fill the members by position, so a
// member that is moved or inserted shifts the meaning of every row.
struct Row {
    const char *name;
    const char *type;
    Getter get;
    Setter set;
    const char *label;    /* null: none (translated) */
    long order;           /* -1: none */
    const char *style;    /* null: none */
    const char *enumvals; /* parsed, null: none */
    const char *dflt;     /* parsed, null: none */
    unsigned more;
};

// Fills two members at once, get and set. The getter reads the field f while the setter goes by
// the row's name, so the two must agree or a row would read one setting and write another.
#define FIELD(f) field_get<&t_param_object::f>, field_set<&t_param_object::f>

// A style's number is its place counted from 0, so Int is 0 and Native (Type) is 10, the default
// in the parameter_unitstyle row. Reordering the names would change what a stored number means.
// The inner quotes keep a name with spaces in one piece.
constexpr const char *k_unitstyles =
    "Int Float \"Time (ms)\" \"Frequency (Hz)\" \"Loudness (dB)\" \"Percent (%)\" Pan Semitone \"Midi Note\" Custom "
    "\"Native (Type)\"";

// attr_param_init registers the rows in this sequence, while the order number is a separate
// setting: parameter_invisible with 125 stands before parameter_info with 120. Rows without SAVED,
// such as parameter_path and parameter_range, get no "save" setting of their own from add_row.
const Row k_rows[] = {
    {"parameter_order", "long", FIELD(parameter_order), "Order", 15, nullptr, nullptr, "0",
     SAVED | ENABLED | BLOB | FILEREF},
    {"parameter_linknames", "char", linknames_get, linknames_set, "Link to Scripting Name", 20, "onoff", nullptr, "0",
     SAVED | ENABLED},
    {"parameter_longname", "symbol", forward_get, forward_set, "Long Name", 25, nullptr, nullptr, nullptr,
     SAVED | ENABLED | BLOB | FILEREF | BASIC},
    {"parameter_shortname", "symbol", forward_get, forward_set, "Short Name", 30, nullptr, nullptr, nullptr,
     SAVED | ENABLED | BLOB | BASIC},
    {"parameter_index", "long", FIELD(parameter_index), nullptr, -1, nullptr, nullptr, nullptr, NONE},
    {"parameter_path", "symbol", path_get, path_set, nullptr, -1, nullptr, nullptr, nullptr, NONE},
    {"parameter_type", "long", type_get, type_set, "Type", 35, "enumindex", "Float Int Enum", nullptr, SAVED | BASIC},
    {"parameter_type_enable", "char", type_enable_get, type_enable_set, nullptr, -1, nullptr, nullptr, "1", INVISIBLE},
    {"parameter_mmin", "float64", forward_get, forward_set, "Min", 40, nullptr, nullptr, "0.",
     SAVED | ENABLED | INVISIBLE},
    {"parameter_mmax", "float64", forward_get, forward_set, "Max", 45, nullptr, nullptr, "127.",
     SAVED | ENABLED | INVISIBLE},
    {"parameter_vylval", "atom", vylval_get, vylval_set, nullptr, -1, nullptr, nullptr, nullptr, NONE},
    {"parameter_enum", "atom", forward_get, forward_set, "Enumeration Values", -1, nullptr, nullptr, nullptr,
     SAVED | INVISIBLE},
    {"parameter_range", "atom", forward_get, forward_set, "Range/Enum", 50, nullptr, nullptr, nullptr,
     INSPECTOR | ENABLED | BASIC},
    {"parameter_enum_icons", "atom", forward_get, forward_set, "Enumeration Icons", 55, nullptr, nullptr, nullptr,
     SAVED | DISABLED},
    {"parameter_lmin", "float64", FIELD(parameter_lmin), nullptr, -1, nullptr, nullptr, nullptr, NONE},
    {"parameter_lmax", "float64", FIELD(parameter_lmax), nullptr, -1, nullptr, nullptr, nullptr, NONE},
    {"parameter_sornval", "float64", sornval_get, sornval_set, nullptr, -1, nullptr, nullptr, nullptr, NONE},
    {"parameter_modmode", "long", forward_get, forward_set, "Modulation Mode", 60, "enumindex",
     "None Unipolar Bipolar Additive Absolute", "0", SAVED | ENABLED},
    {"parameter_modmin", "float64", FIELD(parameter_modmin), "Modulation Min", 65, nullptr, nullptr, "0.",
     SAVED | ENABLED | INVISIBLE},
    {"parameter_modmax", "float64", FIELD(parameter_modmax), "Modulation Max", 70, nullptr, nullptr, "127.",
     SAVED | ENABLED | INVISIBLE},
    {"parameter_modrange", "atom", forward_get, forward_set, "Modulation Range", 75, nullptr, nullptr, nullptr,
     INSPECTOR | DISABLED},
    {"parameter_initial_enable", "char", FIELD(parameter_initial_enable), "Initial Enable", 80, "onoff", nullptr, "0",
     SAVED | ENABLED | BLOB | FILEREF | BASIC},
    {"parameter_initial", "atom", forward_get, initial_set, "Initial Value", 85, nullptr, nullptr, nullptr,
     SAVED | BLOB | FILEREF | INSPECTOR | BASIC},
    {"parameter_initial_editable", "char", initial_editable_get, initial_editable_set, nullptr, -1, nullptr, nullptr,
     "1", NOINSPECTOR},
    {"parameter_unitstyle", "long", FIELD(parameter_unitstyle), "Unit Style", 90, "enumindex", k_unitstyles, "10",
     SAVED | ENABLED | BASIC},
    {"parameter_units", "symbol", forward_get, forward_set, "Custom Units", 95, nullptr, nullptr, "\"\"",
     SAVED | ENABLED},
    {"parameter_exponent", "float64", FIELD(parameter_exponent), "Exponent", 100, nullptr, nullptr, "1.",
     SAVED | ENABLED},
    {"parameter_steps", "long", FIELD(parameter_steps), "Steps", 105, nullptr, nullptr, "0", SAVED | ENABLED},
    {"parameter_speedlim", "float64", FIELD(parameter_speedlim), "Update Limit (ms)", 110, nullptr, nullptr, "1.",
     SAVED | ENABLED},
    {"parameter_defer", "char", FIELD(parameter_defer), "Defer Automation Output", 115, "onoff", nullptr, "0",
     SAVED | ENABLED},
    {"parameter_invisible", "char", FIELD(parameter_invisible), "Parameter Visibility", 125, "enumindex",
     "\"Automated and Stored\" \"Stored Only\" Hidden", "0", SAVED | ENABLED | BLOB},
    {"parameter_info", "symbol", FIELD(parameter_info), "Info View Text", 120, nullptr, nullptr, "\"\"",
     SAVED | ENABLED | INVISIBLE},
    {"parameter_annotation_name", "symbol", FIELD(parameter_annotation_name), "Info View Title", 0, nullptr, nullptr,
     "\"\"", SAVED | ENABLED | INVISIBLE},
    {"parameter_scriptname", "symbol", scriptname_get, scriptname_set, nullptr, -1, nullptr, nullptr, nullptr,
     INVISIBLE},
    {"parameter_mapping_index", "long", FIELD(parameter_mapping_index), "Automapping Index", 130, nullptr, nullptr, "0",
     SAVED | ENABLED | SORN9},
};

#undef FIELD

void add_row(t_class *c, const Row &row)
{
    t_symbol *type = gensym(row.type);
    // The attribute must be on the class first, since the calls below refer to it by name.
    class_addattr(c, attribute_new(row.name, type, 0, as_method(row.get), as_method(row.set)));
    if (row.label)
        class_attr_label(c, row.name, row.label);
    // 0 is a real order, which parameter_annotation_name has; only a negative number leaves the
    // setting out.
    if (row.order >= 0)
        class_attr_long(c, row.name, "order", row.order);
    if (row.style)
        class_attr_addattr_parse(c, row.name, "style", _sym_(symbol), 0, row.style);
    if (row.enumvals)
        class_attr_addattr_parse(c, row.name, "enumvals", _sym_(atom), 0, row.enumvals);
    // The default is parsed with the attribute's own type, so "127." is read as a float64 and "10"
    // as a long.
    if (row.dflt)
        class_attr_addattr_parse(c, row.name, "default", type, 0, row.dflt);
    const struct {
        unsigned bit;
        const char *key;
        t_atom_long value;
    } flags[] = {
        {SAVED, "save", 1},
        {ENABLED, "disabled", 0},
        {DISABLED, "disabled", 1},
        {INVISIBLE, "invisible", 1},
        {BLOB, "showforblob", 1},
        {FILEREF, "showforfile", 1},
        {BASIC, "basic", 1},
        {INSPECTOR, "inspector", 1},
        {NOINSPECTOR, "inspector", 0},
        {SORN9, "showonlyinSorn9", 1},
    };
    // A set bit writes one key: INSPECTOR | DISABLED, as on parameter_modrange, gives "disabled" 1
    // and "inspector" 1. Keys whose bit is clear are not written at all, which differs from
    // writing 0.
    for (const auto &f : flags)
        if (row.more & f.bit)
            class_attr_long(c, row.name, f.key, f.value);
}

/* An attribute of the class that holds one value for every "valueof". */
void add_shared(t_class *c, const char *name, t_symbol *type, const t_atom &value)
{
    t_atom a = value;
    class_addattr(c, attribute_new_atoms(name, type, 0, 1, &a));
}

void *attr_param_new_imp(t_object *owner, t_symbol *name, t_symbol *type, long flags, method get, method set)
{
    auto *x = static_cast<t_attr_param *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    attr_object_setup(&x->attr.ob, name ? name->s_name : "", type, flags, get, set);
    // A plain pointer to the owner; attr_param_free does not release it.
    x->owner = owner;
    return x;
}

void attr_param_free(t_attr_param *x)
{
    attr_object_delete(&x->attr.ob);
}

t_object *attr_param_clone(t_attr_param *x)
{
    // The generic clone makes the new object, and attr_object_clone then carries the attribute
    // part over from x. If the first step fails the result is null.
    auto *copy = static_cast<t_object *>(object_clone_generic(x));
    if (copy)
        attr_object_clone(&x->attr.ob, copy);
    return copy;
}

} // namespace

void attr_param_init()
{
    // A second call does nothing, so the class is built and registered once.
    if (s_class)
        return;
    t_class *c = class_new("attr_param", as_method(attr_param_new_imp), as_method(attr_param_free),
                           sizeof(t_attr_param), nullptr, ATOMTYPE_CANT, 0);
    attr_setup_class(c);
    class_addmethod(c, as_method(attr_param_clone), "object_clone", ATOMTYPE_CANT, 0);
    t_atom a;
    atom_setlong(&a, 1);
    add_shared(c, "invisible", _sym_(long), a);
    add_shared(c, "attr_attr_save", _sym_(long), a);
    atom_setlong(&a, 0);
    add_shared(c, "save", _sym_(long), a);
    add_shared(c, "default", _sym_(atom), a);
    atom_setsym(&a, gensym_tr("Parameter Value"));
    add_shared(c, "label", _sym_(symbol), a);
    atom_setsym(&a, gensym_tr("Parameter"));
    add_shared(c, "category", _sym_(symbol), a);
    for (const Row &row : k_rows)
        add_row(c, row);
    class_register(_sym_(nobox), c);
    // Stored last, so that attr_param_new and is_attr_param do not see the class before its
    // attributes are in place.
    s_class = c;
}

t_class *attr_param_class()
{
    return s_class;
}

bool is_attr_param(t_object *attr)
{
    // Until attr_param_init has run, s_class is null and the answer is false for any object.
    return attr && s_class && object_class(attr) == s_class;
}

t_object *attr_param_new(t_object *owner, t_symbol *name, t_symbol *type, long flags, method get, method set)
{
    if (!s_class)
        return nullptr;
    return static_cast<t_object *>(attr_param_new_imp(owner, name, type, flags, get, set));
}

t_object *parameter_jpatcher_get_box(t_object *patcher, long *through_owner)
{
    // Cleared first, so a caller that reuses the variable, as path_get does, does not keep the 1
    // from an earlier step.
    if (through_owner)
        *through_owner = 0;
    if (!patcher)
        return nullptr;
    if (t_object *box = jpatcher_get_box(patcher))
        return box;
    t_object *assoc = nullptr;
    // A patcher without a box of its own may belong to another object. The method reports that
    // object through assoc, which stays null if nothing is written to it.
    object_method(patcher, gensym("getassoc"), &assoc);
    t_object *box = assoc ? owner_box(assoc) : nullptr;
    // Only this second way sets the flag, and the flag is what lets step_up ask the object for an
    // index.
    if (box && through_owner)
        *through_owner = 1;
    return box;
}

} // namespace vyl::params
