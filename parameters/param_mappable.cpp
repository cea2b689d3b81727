/*
 * Mappable classes: a class whose objects have a range of their own (two
 * attributes for minimum and maximum, one for a size, or two functions)
 * declares it, and its parameter record takes type, range and enumeration
 * from the object, follows the object's range attributes, and hands a
 * range set on the record back to the object.  The declaration lives in
 * two invisible attributes, "##parameter_hasminmax##" and
 * "##parameter_minmax##", whose attribute-attributes hold what the class
 * gave.
 */
#include <cstring>

#include "object_parameter.h"
#include "param_object.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/symbol.h"

namespace vyl::params {
namespace {

using HasGetter = char (*)(t_object *);
using HasSetter = void (*)(t_object *, char);
using EnumGetter = t_kernel_err (*)(t_object *, long *, t_atom **, long);
using EnumSetter = t_kernel_err (*)(t_object *, long, t_atom *);
using RangeGetter = t_kernel_err (*)(t_object *, double *, double *, long);
using RangeSetter = t_kernel_err (*)(t_object *, double, double);
using AttrSetter = t_kernel_err (*)(t_object *, t_object *, long, t_atom *);

// Symbols used as keys throughout, interned once so that lookups need no new gensym. The members
// are filled by position in names(), so a new member needs its initializer at the same place in
// the list.
struct Names {
    t_symbol *hasminmax, *minmax, *setting, *getter, *setter, *enumgetter, *enumsetter, *watch, *minimum, *maximum,
        *size, *readonly, *prototype;
};

const Names &names()
{
    // Built on the first call and not at program start, so that gensym runs only when a class or
    // object first needs a key.
    static const Names n = {gensym("##parameter_hasminmax##"),
                            gensym("##parameter_minmax##"),
                            gensym("##parameter_minmax_setting##"),
                            gensym("getter"),
                            gensym("setter"),
                            gensym("enumgetter"),
                            gensym("enumsetter"),
                            gensym("override_watch"),
                            gensym("override_minimum"),
                            gensym("override_maximum"),
                            gensym("override_size"),
                            gensym("readonly"),
                            gensym("##parameter_prototype##")};
    return n;
}

/* ---- What the declaration keeps on the two attributes ---- */

void keep_function(t_class *c, t_symbol *attr, t_symbol *key, method fn)
{
    // A function pointer travels in an object atom; kept_function checks for that atom type and
    // casts it back.
    t_atom a;
    atom_setobj(&a, reinterpret_cast<void *>(fn));
    class_attr_addattr_atoms(c, attr->s_name, key->s_name, _sym_(object), 0, 1, &a);
}

/* A name and the setter it had before the override. */
void keep_pair(t_class *c, t_symbol *key, t_symbol *name, method fn)
{
    // The order, name first and setter second, is what kept_pair checks by atom type before it
    // accepts the pair.
    t_atom pair[2];
    atom_setsym(pair, name);
    atom_setobj(pair + 1, reinterpret_cast<void *>(fn));
    class_attr_addattr_atoms(c, names().minmax->s_name, key->s_name, _sym_(atom), 0, 2, pair);
}

// Null means that the class gave no such function. Callers test for it and fall back to another
// source of the range or do nothing.
method kept_function(t_object *x, t_symbol *attr, t_symbol *key)
{
    long count = 0;
    t_atom *atoms = nullptr;
    method fn = nullptr;
    if (object_attr_attr_getvalueof(x, attr, key, &count, &atoms) == KERNEL_ERR_NONE && count > 0 &&
        atom_gettype(atoms) == ATOMTYPE_OBJ)
        fn = reinterpret_cast<method>(atom_getobj(atoms));
    sysmem_freeptr(atoms);
    return fn;
}

// Both members stay null until kept_pair succeeds. The setter can be null even then, when the
// attribute had none of its own, and call_own_setter checks for that.
struct Pair {
    t_symbol *name = nullptr;
    method setter = nullptr;
};

// Leaves *pair untouched when nothing valid is kept, so its null name still tells the caller that
// the bound is absent.
bool kept_pair(t_object *x, t_symbol *key, Pair *pair)
{
    long count = 0;
    t_atom *atoms = nullptr;
    bool found = object_attr_attr_getvalueof(x, names().minmax, key, &count, &atoms) == KERNEL_ERR_NONE && count >= 2 &&
                 atom_gettype(atoms) == ATOMTYPE_SYM && atom_gettype(atoms + 1) == ATOMTYPE_OBJ;
    if (found)
        *pair = {atom_getsym(atoms), reinterpret_cast<method>(atom_getobj(atoms + 1))};
    sysmem_freeptr(atoms);
    return found;
}

/* The declaration is the class's (every change of an owner's attributes
   asks, so the class's table alone is read). */
bool declares(t_object *x)
{
    t_class *c = x ? object_class(x) : nullptr;
    return c && class_attr_get(c, names().minmax);
}

// Reads the mark that class_parameter_mappable puts on the range attribute. hand_range then skips
// handing the record's range to the object.
bool is_readonly(t_object *x)
{
    return object_attr_attr_getlong(x, names().minmax, names().readonly) != 0;
}

/* ---- The class's defaults by kind ---- */

void write_defaults(t_class *c, long kind)
{
    t_dictionary *prototype = dictionary_prototypefromclass(c);
    if (!prototype)
        return;
    t_dictionary *defaults = dictionary_new();
    if (!defaults)
        return;
    // Kinds 1 to 3 are enumerations with the range 0 to 1, kind 4 is an integer from 0 to 127 and
    // kind 5 one from 0 to 255. Kind 6 is an integer without a default range.
    t_atom_long type = kind <= 3 ? TYPE_ENUM : TYPE_INT;
    dictionary_appendlong(defaults, gensym("parameter_type"), type);
    if (kind != 6) {
        dictionary_appendfloat(defaults, gensym("parameter_mmin"), 0.0);
        dictionary_appendfloat(defaults, gensym("parameter_mmax"), kind <= 3 ? 1.0 : kind == 4 ? 127.0 : 255.0);
    }
    // An entry already in the class's prototype is removed first, so that the new defaults replace
    // it.
    dictionary_deleteentry(prototype, names().prototype);
    dictionary_appenddictionary(prototype, names().prototype, &defaults->d_ob);
}

/* Installs the override setter on the class's range attribute, keeping
   the setter it had; false when the class has no such attribute. */
bool override_setter(t_class *c, t_symbol *key, t_symbol *attrname, method fn)
{
    t_object *attr = attrname ? class_attr_get(c, attrname) : nullptr;
    if (!attr)
        return false;
    // The present setter must be read before setmethod replaces it. In the other order the
    // override would be kept as the class's own setter and would call itself without end.
    keep_pair(c, key, attrname, reinterpret_cast<t_attr *>(attr)->set);
    object_method(attr, gensym("setmethod"), _sym_(set), fn);
    return true;
}

// Some fields of the info are pointer-sized but carry a small flag, depending on the kind of
// override. Only the lowest byte counts, so 1 gives 1 and 0x100 gives 0.
char low_byte(void *p)
{
    return char(reinterpret_cast<uintptr_t>(p) & 0xff);
}

t_symbol *as_symbol(void *p)
{
    return static_cast<t_symbol *>(p);
}

/* ---- The attributes' accessors ---- */

t_kernel_err hasminmax_get(t_object *x, t_object *attr, long *count, t_atom **atoms)
{
    // The getter is looked up under the name of the attribute being read; without one the answer
    // is 0.
    method fn = kept_function(x, attr_getname(attr), names().getter);
    char has = fn ? native::as<HasGetter>(fn)(x) : 0;
    return vyl::atoms::answer_long(count, atoms, has ? 1 : 0);
}

t_kernel_err hasminmax_set(t_object *x, t_object *attr, long count, t_atom *atoms)
{
    // Without a setter from the class the request is ignored and still answered as a success.
    if (method fn = kept_function(x, attr_getname(attr), names().setter); fn && count > 0)
        native::as<HasSetter>(fn)(x, char(atom_getlong(atoms) & 0xff));
    return KERNEL_ERR_NONE;
}

// Puts the bounds into two float atoms, always minimum first; the readers of the range attribute
// rely on that order and on a count of 2.
t_kernel_err answer_range(long *count, t_atom **atoms, double lo, double hi)
{
    t_atom two[2];
    atom_setfloat(two, lo);
    atom_setfloat(two + 1, hi);
    return answer_atoms(count, atoms, 2, two);
}

// Tries the sources in turn: the class's two bound attributes, its size attribute, its range
// function and at last the record's own range. The first one declared decides, and an error from
// it is returned without trying the next.
t_kernel_err minmax_get(t_object *x, t_object *, long *count, t_atom **atoms)
{
    Pair lo, hi, size;
    bool has_lo = kept_pair(x, names().minimum, &lo), has_hi = kept_pair(x, names().maximum, &hi);
    if (has_lo || has_hi) {
        // Both bounds must be known and the object must say that it has a range at the moment;
        // otherwise there is no answer, not half of one.
        if (!lo.name || !hi.name || !object_attr_getlong(x, names().hasminmax))
            return KERNEL_ERR_GENERIC;
        return answer_range(count, atoms, object_attr_getfloat(x, lo.name), object_attr_getfloat(x, hi.name));
    }
    // A size stands for the range from 0 to size - 1, so a size of 128 reads as 0 to 127.
    if (kept_pair(x, names().size, &size))
        return answer_range(count, atoms, 0.0, object_attr_getfloat(x, size.name) - 1.0);
    if (method fn = kept_function(x, names().minmax, names().getter)) {
        double a = 0.0, b = 0.0;
        if (native::as<RangeGetter>(fn)(x, &a, &b, 0) != KERNEL_ERR_NONE)
            return KERNEL_ERR_GENERIC;
        return answer_range(count, atoms, a, b);
    }
    // Serves classes that declared a kind without an override: their range is the one the record
    // holds, and without a record there is none.
    t_param_object *r = object_parameter_getparameter(x);
    return r ? answer_range(count, atoms, r->parameter_mmin, r->parameter_mmax) : t_kernel_err(KERNEL_ERR_GENERIC);
}

t_kernel_err minmax_set(t_object *x, t_object *, long count, t_atom *atoms)
{
    if (count < 2 || !atoms)
        return KERNEL_ERR_GENERIC;
    Pair lo, hi, size;
    if (kept_pair(x, names().minimum, &lo) && kept_pair(x, names().maximum, &hi)) {
        if (object_attr_setfloat(x, lo.name, atom_getfloat(atoms)) == KERNEL_ERR_NONE)
            object_attr_setfloat(x, hi.name, atom_getfloat(atoms + 1));
        return KERNEL_ERR_GENERIC;
    }
    // The reverse of reading a size: the minimum is ignored and a maximum of 127 sets a size of
    // 128.
    if (kept_pair(x, names().size, &size))
        return object_attr_setfloat(x, size.name, atom_getfloat(atoms + 1) + 1.0);
    if (method fn = kept_function(x, names().minmax, names().setter))
        return native::as<RangeSetter>(fn)(x, atom_getfloat(atoms), atom_getfloat(atoms + 1));
    return KERNEL_ERR_GENERIC;
}

/* The class's own setter of a range attribute, with the first atom only. */
t_kernel_err call_own_setter(t_object *x, const Pair &pair, long count, t_atom *atoms)
{
    // Fails when the attribute is gone or had no setter of its own before the override.
    t_object *attr = object_attr_get(x, pair.name);
    if (!attr || !pair.setter)
        return KERNEL_ERR_GENERIC;
    // The setter gets the attribute's target, which need not be x itself, and one atom at most,
    // however many were sent.
    return native::as<AttrSetter>(pair.setter)(object_attr_gettarget(x, pair.name), attr, count > 0 ? 1 : 0, atoms);
}

// Shared by the two bound setters. The object's own setter runs first, so the object already has
// its new bound when the record is told. An empty message reaches the setter but leaves the record
// alone.
t_kernel_err bound_set(t_object *x, long count, t_atom *atoms, t_symbol *key, long code)
{
    Pair pair;
    if (!declares(x) || !kept_pair(x, key, &pair))
        return KERNEL_ERR_GENERIC;
    call_own_setter(x, pair, count, atoms);
    if (count > 0)
        object_parameter_setinfo(x, code, 1, atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err override_minimum_set(t_object *x, t_object *, long count, t_atom *atoms)
{
    return bound_set(x, count, atoms, names().minimum, 6);
}

t_kernel_err override_maximum_set(t_object *x, t_object *, long count, t_atom *atoms)
{
    return bound_set(x, count, atoms, names().maximum, 7);
}

/* The items 0 to n - 1 as longs, in a new block. */
t_atom *counted_items(t_atom_long n)
{
    // Room for at least one atom is requested, so that null means a failed allocation and not an
    // empty list. The caller frees the block with sysmem_freeptr.
    auto *items = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size_t(n > 0 ? n : 1)));
    for (t_atom_long k = 0; items && k < n; ++k)
        atom_setlong(items + k, k);
    return items;
}

t_kernel_err override_size_set(t_object *x, t_object *, long count, t_atom *atoms)
{
    Pair pair;
    if (!declares(x) || !kept_pair(x, names().size, &pair))
        return KERNEL_ERR_GENERIC;
    t_atom size;
    // An empty message counts as size 1, which for a number gives the range 0 to 0.
    atom_setfloat(&size, count > 0 ? atom_getfloat(atoms) : 1.0);
    call_own_setter(x, pair, 1, &size);
    t_param_object *r = object_parameter_getparameter(x);
    // An object without a record has its new size by now, and there is nobody else to tell.
    if (!r)
        return KERNEL_ERR_NONE;
    double s = atom_getfloat(&size);
    // For a number the size becomes a range: 64 gives 0 to 63. An enumeration needs its items
    // instead and goes on below.
    if (r->parameter_type != TYPE_ENUM) {
        t_atom range[2];
        atom_setfloat(range, 0.0);
        atom_setfloat(range + 1, s - 1.0);
        object_parameter_setinfo(x, 39, 2, range);
        return KERNEL_ERR_NONE;
    }
    long n = 0;
    t_atom *items = nullptr;
    // Items from the class's own getter are preferred; without them the size is counted out, so 4
    // gives the items 0, 1, 2 and 3.
    if (!owner_enum_items(x, -1, &n, &items)) {
        n = long(vyl::atoms::float_to_long(s));
        items = n > 0 ? counted_items(n) : nullptr;
    }
    if (count > 0 && n > 0 && items)
        object_parameter_setinfo(x, 39, n, items);
    sysmem_freeptr(items);
    return KERNEL_ERR_NONE;
}

} // namespace

// Reads through the attribute, so minmax_get picks the source. The bounds are written only when
// true is returned, and callers must not use them otherwise.
bool owner_range(t_object *x, double *lo, double *hi)
{
    if (!declares(x))
        return false;
    long count = 0;
    t_atom *atoms = nullptr;
    bool read = object_attr_getvalueof(x, names().minmax, &count, &atoms) == KERNEL_ERR_NONE && count >= 2;
    if (read) {
        *lo = atom_getfloat(atoms);
        *hi = atom_getfloat(atoms + 1);
    }
    sysmem_freeptr(atoms);
    return read;
}

// On true the caller owns the block in *atoms and frees it. On false both outputs are cleared,
// also when the getter succeeded with an empty list. The argument how is passed to the getter
// unchanged.
bool owner_enum_items(t_object *x, long how, long *count, t_atom **atoms)
{
    method fn = declares(x) ? kept_function(x, names().minmax, names().enumgetter) : nullptr;
    *count = 0;
    *atoms = nullptr;
    if (!fn)
        return false;
    if (native::as<EnumGetter>(fn)(x, count, atoms, how) == KERNEL_ERR_NONE && *count > 0)
        return true;
    // A getter may have allocated a block and then failed or given no items, so the block is
    // released before the pointer is cleared.
    sysmem_freeptr(*atoms);
    *atoms = nullptr;
    *count = 0;
    return false;
}

// Shapes the owner's range for a parameter type: items for an enumeration, two longs for TYPE_INT,
// two floats for TYPE_FLOAT. On success the caller owns the block; another type is an error.
t_kernel_err object_parameter_range_from_minmax(t_object *x, long type, long *count, t_atom **atoms)
{
    long n = 0;
    t_atom *range = nullptr;
    if (object_attr_getvalueof(x, names().minmax, &n, &range) != KERNEL_ERR_NONE || n < 2) {
        sysmem_freeptr(range);
        return KERNEL_ERR_GENERIC;
    }
    double lo = atom_getfloat(range), hi = atom_getfloat(range + 1);
    sysmem_freeptr(range);
    switch (type) {
    case TYPE_ENUM: {
        if (owner_enum_items(x, -1, count, atoms))
            return KERNEL_ERR_NONE;
        // Only the maximum counts here, with items numbered from 0: a maximum of 3.0 gives four
        // items, 0 to 3. A negative maximum leaves none, and more than 65536 are refused before
        // anything is allocated.
        t_atom_long items = vyl::atoms::float_to_long(hi) + 1;
        if (items <= 0 || items > (1 << 16))
            return KERNEL_ERR_GENERIC;
        *atoms = counted_items(items);
        *count = *atoms ? long(items) : 0;
        return *atoms ? t_kernel_err(KERNEL_ERR_NONE) : t_kernel_err(KERNEL_ERR_OUT_OF_MEM);
    }
    case TYPE_INT:
    case TYPE_FLOAT: {
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(2 * sizeof(t_atom)));
        if (!*atoms)
            return KERNEL_ERR_OUT_OF_MEM;
        if (type == TYPE_INT) {
            atom_setlong(*atoms, vyl::atoms::float_to_long(lo));
            atom_setlong(*atoms + 1, vyl::atoms::float_to_long(hi));
        } else {
            atom_setfloat(*atoms, lo);
            atom_setfloat(*atoms + 1, hi);
        }
        *count = 2;
        return KERNEL_ERR_NONE;
    }
    default: return KERNEL_ERR_GENERIC;
    }
}

namespace {

/* The owner takes the record's range, or says which range it has. */
t_kernel_err hand_range(t_object *x, long type, t_atom *minimum, t_atom *maximum, long enumcount, t_atom *enumatoms,
                        long *outcount, t_atom **outatoms)
{
    bool set = false;
    if (!is_readonly(x)) {
        // A copy, so that the caller's minimum and maximum stay unchanged unless the owner's own
        // range has to replace them further down.
        t_atom two[2] = {*minimum, *maximum};
        if (type == TYPE_ENUM) {
            // The class's function for items goes first. If there is none or it refuses, only the
            // number of items is handed over as a range, so three items become 0 to 2.
            method fn = kept_function(x, names().minmax, names().enumsetter);
            if (fn && native::as<EnumSetter>(fn)(x, enumcount, enumatoms) == KERNEL_ERR_NONE)
                return KERNEL_ERR_NONE;
            atom_setfloat(two, 0.0);
            atom_setfloat(two + 1, double(enumcount - 1));
        } else {
            atom_setfloat(two, atom_getfloat(minimum));
            atom_setfloat(two + 1, atom_getfloat(maximum));
        }
        set = object_attr_setvalueof(x, names().minmax, 2, two) == KERNEL_ERR_NONE;
    }
    if (set)
        return KERNEL_ERR_NONE;
    // The owner did not take the range, so its own is read back for the record to adopt. If it has
    // none either, the caller's values stand.
    long n = 0;
    t_atom *owners = nullptr;
    if (object_parameter_range_from_minmax(x, type, &n, &owners) != KERNEL_ERR_NONE)
        return KERNEL_ERR_NONE;
    // The block of items passes to the caller through outatoms, and the caller has to free it. For
    // a number the two atoms are copied into the caller's and the block is freed here.
    if (type == TYPE_ENUM) {
        *outcount = n;
        *outatoms = owners;
        return KERNEL_ERR_NONE;
    }
    *minimum = owners[0];
    *maximum = owners[1];
    sysmem_freeptr(owners);
    return KERNEL_ERR_NONE;
}

} // namespace

t_kernel_err object_parameter_minmax_set_fromrange(t_object *x, long type, t_atom *minimum, t_atom *maximum,
                                                   long enumcount, t_atom *enumatoms, long *outcount, t_atom **outatoms)
{
    *outcount = 0;
    *outatoms = nullptr;
    if (!declares(x))
        return KERNEL_ERR_NONE;
    // Setting the owner's range can bring the change back to this function through the override
    // setters and the record. The flag on the object makes that inner call return at once, so the
    // two do not answer each other forever.
    t_atom_long busy = 0;
    if (object_obex_lookuplong(x, names().setting, &busy) == KERNEL_ERR_NONE && busy)
        return KERNEL_ERR_NONE;
    object_obex_storelong(x, names().setting, 1);
    // The work sits in a function of its own so that each of its early returns still comes back to
    // clear the flag. A flag left at 1 would shut the object off from later ranges.
    hand_range(x, type, minimum, maximum, enumcount, enumatoms, outcount, outatoms);
    object_obex_storelong(x, names().setting, 0);
    return KERNEL_ERR_NONE;
}

// The name of the attribute whose change also changes the range, declared with the function kind
// of override. Null means there is nothing to watch; the empty symbol is treated the same.
t_symbol *object_parameter_minmax_watched(t_object *x)
{
    t_symbol *watched = declares(x) ? object_attr_attr_getsym(x, names().minmax, names().watch) : nullptr;
    return watched && watched != _sym_(nothing) ? watched : nullptr;
}

// Reads the range afresh and passes it to the record. The attribute's name is only checked for
// presence, so the caller decides whether the change concerns the watched one.
void object_parameter_minmax_watch(t_object *x, t_symbol *attribute)
{
    if (!attribute || !declares(x))
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    if (minmax_get(x, object_attr_get(x, names().minmax), &count, &atoms) == KERNEL_ERR_NONE && count >= 2)
        object_parameter_setinfo(x, 39, 2, atoms);
    sysmem_freeptr(atoms);
}

// The getter used when a class gives none: its objects then have a range at all times, and
// minmax_get does not turn them away.
char object_parameter_hasminmax_true(t_object *)
{
    return 1;
}

char object_parameter_hasminmax_false(t_object *)
{
    return 0;
}

// Gives the longs 0 and 1 in a block the caller frees. class_parameter_mappable puts it in for
// kind 1 when the class has no getter for its items.
t_kernel_err object_parameter_enum_toggle_zeroone(t_object *, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_GENERIC;
    *atoms = counted_items(2);
    *count = *atoms ? 2 : 0;
    return *atoms ? t_kernel_err(KERNEL_ERR_NONE) : t_kernel_err(KERNEL_ERR_OUT_OF_MEM);
}

// The items stand in the order of their values, "off" for 0 and "on" for 1, which fits the default
// range of 0 to 1 for kind 2. The caller frees the block.
t_kernel_err object_parameter_enum_toggle_offon(t_object *, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_GENERIC;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(2 * sizeof(t_atom)));
    if (!*atoms) {
        *count = 0;
        return KERNEL_ERR_OUT_OF_MEM;
    }
    atom_setsym(*atoms, gensym("off"));
    atom_setsym(*atoms + 1, gensym("on"));
    *count = 2;
    return KERNEL_ERR_NONE;
}

} // namespace vyl::params

using namespace vyl::params;

// Declares the range once per class: a second call finds the attributes and does nothing. The
// class must already carry the parameter flag. The info is written to, as missing getters and the
// override flag are filled in, so it must not be constant or shared between classes.
void class_parameter_mappable(t_class *c, t_parameter_mappable_info *info)
{
    if (!c || !info || !(c->c_flags & CLASS_FLAG_PARAMETER) || class_attr_get(c, names().hasminmax) ||
        class_attr_get(c, names().minmax))
        return;
    // Both attributes have to exist before the functions and pairs are kept, since those are
    // stored on them.
    class_addattr(c, attribute_new(names().hasminmax->s_name, _sym_(char), 0, as_method(hasminmax_get),
                                   as_method(hasminmax_set)));
    class_attr_long(c, names().hasminmax->s_name, "invisible", 1);
    class_addattr(c,
                  attribute_new(names().minmax->s_name, _sym_(atom), 0, as_method(minmax_get), as_method(minmax_set)));
    class_attr_long(c, names().minmax->s_name, "invisible", 1);
    // The low four bits hold the kind. Values outside 1 to 6 get no defaults, but the rest of the
    // declaration still applies.
    long kind = long(info->flags & 0xf);
    bool ro = false;
    if (kind >= 1 && kind <= 6) {
        write_defaults(c, kind);
        if (kind == 1 && !info->enum_getter)
            info->enum_getter = as_method(object_parameter_enum_toggle_zeroone);
        if (kind == 2 && !info->enum_getter)
            info->enum_getter = as_method(object_parameter_enum_toggle_offon);
        // These two kinds always go on to the override part, whether or not the class set the
        // flag.
        if (kind == 3 || kind == 6)
            info->flags |= PARAMETER_MAPPABLE_OVERRIDE;
        ro = kind == 1 || kind == 2 || kind == 4 || kind == 5;
    }
    if (kind >= 1 && kind <= 3) {
        if (info->enum_getter)
            keep_function(c, names().minmax, names().enumgetter, info->enum_getter);
        if (info->enum_setter)
            keep_function(c, names().minmax, names().enumsetter, info->enum_setter);
    }
    if (!info->hasminmax_getter)
        info->hasminmax_getter = as_method(object_parameter_hasminmax_true);
    keep_function(c, names().hasminmax, names().getter, info->hasminmax_getter);
    if (info->hasminmax_setter)
        keep_function(c, names().hasminmax, names().setter, info->hasminmax_setter);
    // Without an override the object has no range of its own to set, so the attribute is read-only
    // and minmax_get answers with the record's range.
    if (!(info->flags & PARAMETER_MAPPABLE_OVERRIDE)) {
        class_attr_long(c, names().minmax->s_name, "readonly", 1);
        return;
    }
    // The meaning of first, second and third depends on this kind: getter, setter and watched
    // attribute for 3; size attribute and read-only flag for 2; the two bound attributes and the
    // flag for 1.
    switch (info->override_kind) {
    case 3:
        if (info->first)
            keep_function(c, names().minmax, names().getter, reinterpret_cast<method>(info->first));
        // Without a function to set it, the range can only be read, whatever the kind said before.
        if (info->second)
            keep_function(c, names().minmax, names().setter, reinterpret_cast<method>(info->second));
        else
            ro = true;
        // A name that is no attribute of the class is not kept, so nothing is watched for it.
        if (info->third && class_attr_get(c, as_symbol(info->third))) {
            t_atom a;
            atom_setsym(&a, as_symbol(info->third));
            class_attr_addattr_atoms(c, names().minmax->s_name, names().watch->s_name, _sym_(symbol), 0, 1, &a);
        }
        break;
    case 2:
        // The class's flag replaces the value set by the kind only if the size attribute exists
        // and was overridden.
        if (override_setter(c, names().size, as_symbol(info->first), as_method(override_size_set)))
            ro = low_byte(info->second) != 0;
        break;
    case 1:
        // Both attributes are checked before either is changed. A class with only one of them
        // would otherwise get one overridden setter and a range with a single bound.
        if (class_attr_get(c, as_symbol(info->first)) && class_attr_get(c, as_symbol(info->second))) {
            override_setter(c, names().minimum, as_symbol(info->first), as_method(override_minimum_set));
            override_setter(c, names().maximum, as_symbol(info->second), as_method(override_maximum_set));
            ro = low_byte(info->third) != 0;
        }
        break;
    default: ro = true; break;
    }
    if (ro)
        class_attr_long(c, names().minmax->s_name, "readonly", 1);
}
