/*
 * Attributes of attributes: adding, reading and writing the instance
 * attributes that an attribute object carries, on a class's shared
 * attribute or on one object's attribute.  Adding for one object first
 * makes that object's attribute local (a clone in its own attribute table),
 * so other objects of the class are not affected; setting acts on the
 * attribute the object sees, which is the class's until the object has its
 * own.
 *
 * Adding a new attribute together with its first value, given as atoms, as
 * message text or as a format with values: to a class, to an object, to a
 * class's attribute or to an object's attribute (made local first).  The
 * target is found before the attribute is made, so a missing target leaves
 * nothing behind; an attribute that could not be added is freed.
 *
 * Small calls beside the attributes of attributes: replacing "#1"-style
 * markers by the arguments of the object's patcher, and placeholders that
 * classes install for attributes and methods that no longer exist, so old
 * documents that still set them load without errors.
 *
 * Per-object switches on attributes: disabled (a small table of names in
 * the object's extension record, falling back to the attribute's own
 * "disabled" attribute) and invisible (the attribute's "invisible"
 * attribute).  Each change is notified so that an open inspector can follow
 * it.
 */
#include <cstdarg>

#include "attr_attr_internal.h"
#include "dispatch_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/typedcall.h"

using namespace vyl;

namespace {

t_kernel_err add_to(t_object *attr, t_object *attrattr)
{
    if (!attr || !attrattr)
        return KERNEL_ERR_GENERIC;
    return object_addattr(attr, attrattr);
}

/* The attribute as the object sees it: its own, else its class's. */
t_object *seen_attribute(t_object *x, t_symbol *attrname)
{
    return x ? object_attr_get(x, attrname) : nullptr;
}

t_object *class_attribute(t_class *c, t_symbol *attrname)
{
    return c ? class_attr_get(c, attrname) : nullptr;
}

t_kernel_err set_on(t_object *attr, t_symbol *name, long count, t_atom *atoms)
{
    if (!attr)
        return KERNEL_ERR_GENERIC;
    return object_attr_setvalueof(attr, name, count, atoms);
}

t_kernel_err get_on(t_object *attr, t_symbol *name, long *count, t_atom **atoms)
{
    if (!attr)
        return KERNEL_ERR_GENERIC;
    return object_attr_getvalueof(attr, name, count, atoms);
}

const char *printable(const t_symbol *s)
{
    return dispatch::name_of(s);
}

} // namespace

namespace vyl {
namespace attrattr {

t_object *local_attribute(t_object *x, t_symbol *attrname)
{
    if (object_attr_enforcelocal(x, attrname) != KERNEL_ERR_NONE)
        return nullptr;
    return object_attr_get(x, attrname);
}

} // namespace attrattr
} // namespace vyl

t_kernel_err object_attr_enforcelocal(t_object *x, t_symbol *attrname)
{
    if (!x || !attrname)
        return KERNEL_ERR_GENERIC;
    t_hashtab *own = dispatch::instance_attributes(x, false);
    t_object *present = nullptr;
    if (own && hashtab_lookup(own, attrname, &present) == KERNEL_ERR_NONE && present)
        return KERNEL_ERR_NONE;
    t_object *shared = object_attr_get(x, attrname);
    t_object *clone = shared ? static_cast<t_object *>(object_clone(shared)) : nullptr;
    if (!clone) {
        t_symbol *classname = object_classname(x);
        error("object_attr_enforcelocal: could not enforce %s in %s", printable(attrname), printable(classname));
        return KERNEL_ERR_GENERIC;
    }
    t_kernel_err result = object_addattr(x, clone);
    if (result != KERNEL_ERR_NONE)
        object_free(clone);
    return result;
}

t_kernel_err object_attr_addattr(t_object *x, t_symbol *attrname, t_object *attr)
{
    return add_to(attrattr::local_attribute(x, attrname), attr);
}

t_object *object_attr_attr_get(t_object *x, t_symbol *attrname, t_symbol *name)
{
    t_object *attr = seen_attribute(x, attrname);
    return attr ? object_attr_get(attr, name) : nullptr;
}

t_kernel_err object_attr_attr_setvalueof(t_object *x, t_symbol *attrname, t_symbol *name, long count,
                                         t_atom *atoms)
{
    return set_on(seen_attribute(x, attrname), name, count, atoms);
}

t_kernel_err object_attr_attr_getvalueof(t_object *x, t_symbol *attrname, t_symbol *name, long *count,
                                         t_atom **atoms)
{
    return get_on(seen_attribute(x, attrname), name, count, atoms);
}

t_atom_long object_attr_attr_getlong(t_object *x, t_symbol *attrname, t_symbol *name)
{
    t_object *attr = seen_attribute(x, attrname);
    return attr ? object_attr_getlong(attr, name) : 0;
}

t_symbol *object_attr_attr_getsym(t_object *x, t_symbol *attrname, t_symbol *name)
{
    t_object *attr = seen_attribute(x, attrname);
    return attr ? object_attr_getsym(attr, name) : nullptr;
}

t_kernel_err class_attr_addattr(t_class *c, t_symbol *attrname, t_object *attr)
{
    return add_to(class_attribute(c, attrname), attr);
}

t_object *class_attr_attr_get(t_class *c, t_symbol *attrname, t_symbol *name)
{
    t_object *attr = class_attribute(c, attrname);
    return attr ? object_attr_get(attr, name) : nullptr;
}

t_kernel_err class_attr_attr_setvalueof(t_class *c, t_symbol *attrname, t_symbol *name, long count, t_atom *atoms)
{
    return set_on(class_attribute(c, attrname), name, count, atoms);
}

t_kernel_err class_attr_attr_getvalueof(t_class *c, t_symbol *attrname, t_symbol *name, long *count,
                                        t_atom **atoms)
{
    return get_on(class_attribute(c, attrname), name, count, atoms);
}

using namespace vyl;

namespace {

/* Where a new attribute goes: a class's table or an object's own. */
struct Target {
    t_class *cls;
    t_object *object;

    explicit operator bool() const { return cls || object; }

    t_kernel_err add(t_object *attr) const
    {
        return cls ? class_addattr(cls, attr) : object_addattr(object, attr);
    }
};

Target class_target(t_class *c)
{
    return {c, nullptr};
}

Target object_target(t_object *x)
{
    return {nullptr, x};
}

Target class_attribute_target(t_class *c, const char *attrname)
{
    return {nullptr, c && attrname ? class_attr_get(c, gensym(attrname)) : nullptr};
}

Target object_attribute_target(t_object *x, const char *attrname)
{
    return {nullptr, x && attrname ? attrattr::local_attribute(x, gensym(attrname)) : nullptr};
}

t_kernel_err add_made(const Target &target, t_object *attr)
{
    if (!attr)
        return KERNEL_ERR_GENERIC;
    t_kernel_err result = target.add(attr);
    if (result != KERNEL_ERR_NONE)
        object_free(attr);
    return result;
}

t_kernel_err add_atoms(const Target &target, const char *name, t_symbol *type, long flags, long count,
                       t_atom *atoms)
{
    if (!target || !name)
        return KERNEL_ERR_GENERIC;
    return add_made(target, attribute_new_atoms(name, type, flags, count, atoms));
}

t_kernel_err add_parse(const Target &target, const char *name, t_symbol *type, long flags, const char *text)
{
    if (!target || !name)
        return KERNEL_ERR_GENERIC;
    return add_made(target, attribute_new_parse(name, type, flags, text));
}

t_kernel_err add_format(const Target &target, const char *name, t_symbol *type, long flags, const char *fmt,
                        va_list values)
{
    if (!target || !name)
        return KERNEL_ERR_GENERIC;
    return add_made(target, attribute_new_format_valist(name, type, flags, fmt, values));
}

} // namespace

t_kernel_err class_addattr_atoms(t_class *c, const char *name, t_symbol *type, long flags, long count,
                                 t_atom *atoms)
{
    return add_atoms(class_target(c), name, type, flags, count, atoms);
}

t_kernel_err class_addattr_parse(t_class *c, const char *name, t_symbol *type, long flags, const char *text)
{
    return add_parse(class_target(c), name, type, flags, text);
}

t_kernel_err class_addattr_format(t_class *c, const char *name, t_symbol *type, long flags, const char *fmt, ...)
{
    va_list values;
    va_start(values, fmt);
    t_kernel_err result = add_format(class_target(c), name, type, flags, fmt, values);
    va_end(values);
    return result;
}

t_kernel_err object_addattr_atoms(t_object *x, const char *name, t_symbol *type, long flags, long count,
                                  t_atom *atoms)
{
    return add_atoms(object_target(x), name, type, flags, count, atoms);
}

t_kernel_err object_addattr_parse(t_object *x, const char *name, t_symbol *type, long flags, const char *text)
{
    return add_parse(object_target(x), name, type, flags, text);
}

t_kernel_err object_addattr_format(t_object *x, const char *name, t_symbol *type, long flags, const char *fmt, ...)
{
    va_list values;
    va_start(values, fmt);
    t_kernel_err result = add_format(object_target(x), name, type, flags, fmt, values);
    va_end(values);
    return result;
}

t_kernel_err class_attr_addattr_atoms(t_class *c, const char *attrname, const char *name, t_symbol *type,
                                      long flags, long count, t_atom *atoms)
{
    return add_atoms(class_attribute_target(c, attrname), name, type, flags, count, atoms);
}

t_kernel_err class_attr_addattr_parse(t_class *c, const char *attrname, const char *name, t_symbol *type,
                                      long flags, const char *text)
{
    return add_parse(class_attribute_target(c, attrname), name, type, flags, text);
}

t_kernel_err class_attr_addattr_format(t_class *c, const char *attrname, const char *name, t_symbol *type,
                                       long flags, const char *fmt, ...)
{
    va_list values;
    va_start(values, fmt);
    t_kernel_err result = add_format(class_attribute_target(c, attrname), name, type, flags, fmt, values);
    va_end(values);
    return result;
}

t_kernel_err object_attr_addattr_atoms(t_object *x, const char *attrname, const char *name, t_symbol *type,
                                       long flags, long count, t_atom *atoms)
{
    return add_atoms(object_attribute_target(x, attrname), name, type, flags, count, atoms);
}

t_kernel_err object_attr_addattr_parse(t_object *x, const char *attrname, const char *name, t_symbol *type,
                                       long flags, const char *text)
{
    return add_parse(object_attribute_target(x, attrname), name, type, flags, text);
}

t_kernel_err object_attr_addattr_format(t_object *x, const char *attrname, const char *name, t_symbol *type,
                                        long flags, const char *fmt, ...)
{
    va_list values;
    va_start(values, fmt);
    t_kernel_err result = add_format(object_attribute_target(x, attrname), name, type, flags, fmt, values);
    va_end(values);
    return result;
}

t_kernel_err object_replaceargs(t_object *x, long count, t_atom *atoms, char marker, char keepunmatched)
{
    t_object *patcher = nullptr;
    if (!x || object_obex_lookup(x, _sym_(pound_P), &patcher) != KERNEL_ERR_NONE || !patcher)
        return KERNEL_ERR_GENERIC;
    long argc = 0;
    t_atom *argv = nullptr;
    object_attr_getvalueof(patcher, _sym_(arguments), &argc, &argv);
    for (long i = 0; atoms && i < count; ++i)
        atom_replacearg(&atoms[i], argc, argv, marker, static_cast<unsigned char>(keepunmatched), 0);
    if (argv)
        sysmem_freeptr(argv);
    return KERNEL_ERR_NONE;
}

/* An array the caller supplied stays the caller's: only the count is
   cleared then, so the caller can still free it. */
t_kernel_err object_attr_obsolete_getter(t_object *x, t_object *attr, long *count, t_atom **atoms)
{
    bool supplied = count && *count > 0 && atoms && *atoms;
    if (count)
        *count = 0;
    if (atoms && !supplied)
        *atoms = nullptr;
    return KERNEL_ERR_NONE;
}

t_kernel_err object_attr_obsolete_setter(t_object *x, t_object *attr, long count, t_atom *atoms)
{
    return KERNEL_ERR_NONE;
}

void object_method_obsolete(t_object *x, t_symbol *s, long count, t_atom *atoms) {}

using namespace vyl;

namespace {

/* The table is tiny: few objects disable more than one or two attributes. */
constexpr t_atom_long kDisabledTableSlots = 3;
/* Ownership flag of the table: values are plain numbers. */
constexpr t_atom_long kPlainData = 2;

t_symbol *disabled_table_key()
{
    static t_symbol *const key = gensym("disabledattrs");
    return key;
}

t_hashtab *disabled_table_of(t_object *x)
{
    t_object *table = nullptr;
    if (object_obex_lookup(x, disabled_table_key(), &table) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_hashtab *>(table);
}

/* A user-interface box keeps its switches on the object it holds. */
t_hashtab *disabled_table_seen_by(t_object *x)
{
    if (t_hashtab *own = disabled_table_of(x))
        return own;
    t_class *c = object_class(x);
    if (!c || !(dispatch::class_flags(c) & CLASS_FLAG_UI))
        return nullptr;
    t_object *held = g_kernel_hooks.box_object ? g_kernel_hooks.box_object(x) : nullptr;
    return held && held != x ? disabled_table_of(held) : nullptr;
}

t_hashtab *disabled_table_made(t_object *x)
{
    if (t_hashtab *own = disabled_table_of(x))
        return own;
    t_hashtab *table = hashtab_new(kDisabledTableSlots);
    if (!table)
        return nullptr;
    hashtab_flags(table, kPlainData);
    if (object_obex_store(x, disabled_table_key(), &table->ob) != KERNEL_ERR_NONE) {
        object_free(table);
        return nullptr;
    }
    return table;
}

} // namespace

long object_attr_getdisabled(t_object *x, t_symbol *attrname)
{
    if (!x || !attrname)
        return 0;
    if (t_hashtab *table = disabled_table_seen_by(x)) {
        t_atom_long stored = 0;
        hashtab_lookuplong(table, attrname, &stored);
        return stored != 0;
    }
    return object_attr_attr_getlong(x, attrname, _sym_(disabled)) != 0;
}

long object_attr_frozen(t_object *x, t_symbol *attrname)
{
    return x && attrname && object_attr_attr_getlong(x, attrname, _sym_(frozen)) != 0;
}

t_kernel_err object_attr_setdisabled(t_object *x, t_symbol *attrname, long way)
{
    t_object *attr = x ? object_attr_get(x, attrname) : nullptr;
    if (!attr)
        return KERNEL_ERR_GENERIC;
    t_hashtab *table = disabled_table_made(x);
    if (!table)
        return KERNEL_ERR_GENERIC;
    hashtab_storelong(table, attrname, way ? 1 : 0);
    object_notify(x, gensym("attr_setdisabled"), attr);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_attr_setinvisible(t_object *x, t_symbol *attrname, long way)
{
    t_object *attr = x ? object_attr_get(x, attrname) : nullptr;
    if (!attr)
        return KERNEL_ERR_GENERIC;
    t_kernel_err result;
    if (object_attr_get(attr, _sym_(invisible))) {
        result = object_attr_setlong(attr, _sym_(invisible), way);
    } else {
        t_atom on;
        atom_setlong(&on, way);
        result = object_attr_addattr_atoms(x, attrname->s_name, "invisible", _sym_(char), 0, 1, &on);
        attr = object_attr_get(x, attrname);
    }
    object_notify(x, gensym("attr_setinvisible"), attr);
    return result;
}
