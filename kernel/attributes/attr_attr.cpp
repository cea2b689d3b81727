/*
 * Attributes of attributes: adding, reading and writing the instance
 * attributes that an attribute object carries, on a class's shared attribute
 * or on one object's attribute.  Adding for one object first makes that
 * object's attribute local (a clone in its own attribute table), so other
 * objects of the class are not affected; setting acts on the attribute the
 * object sees, which is the class's until the object has its own.
 */
#include "attr_attr_internal.h"
#include "dispatch_internal.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/class.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"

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
