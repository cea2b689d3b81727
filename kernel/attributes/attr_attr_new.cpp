/*
 * Adding a new attribute together with its first value, given as atoms, as
 * message text or as a format with values: to a class, to an object, to a
 * class's attribute or to an object's attribute (made local first).  The
 * target is found before the attribute is made, so a missing target leaves
 * nothing behind; an attribute that could not be added is freed.
 */
#include <cstdarg>

#include "attr_attr_internal.h"
#include "vyl/attr_attr.h"
#include "vyl/class.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/typedcall.h"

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
