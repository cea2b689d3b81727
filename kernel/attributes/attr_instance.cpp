/*
 * Attributes of single objects: attribute objects kept under their names in
 * the object's "attributes" extension item, beside the class's attributes.
 * Adding and deleting tell the object's clients ("attr_added",
 * "attr_deleted").
 */
#include "dispatch_internal.h"
#include "vyl/common_symbols.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

using namespace vyl;

namespace {

/* Few objects carry more than a handful of attributes of their own. */
constexpr t_atom_long INSTANCE_ATTRIBUTE_SLOTS = 7;

t_hashtab *make_instance_attributes(t_object *x)
{
    t_hashtab *attrs = hashtab_new(INSTANCE_ATTRIBUTE_SLOTS);
    if (!attrs)
        return nullptr;
    if (object_obex_store(x, _sym_(attributes), &attrs->ob) != KERNEL_ERR_NONE) {
        freeobject(attrs);
        return nullptr;
    }
    return attrs;
}

/* The table for removing a name: -2 / -1 as the removal's result when
   there is none. */
t_kernel_err removal_table(t_object *x, t_symbol *name, t_hashtab **attrs)
{
    if (!x || !name)
        return KERNEL_ERR_INVALID_PTR;
    *attrs = object_obex_get(x) ? dispatch::instance_attributes(x, false) : nullptr;
    return *attrs ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
}

} // namespace

namespace vyl {
namespace dispatch {

t_hashtab *instance_attributes(t_object *x, bool make)
{
    t_object *attrs = nullptr;
    if (object_obex_lookup(x, _sym_(attributes), &attrs) == KERNEL_ERR_NONE && attrs)
        return reinterpret_cast<t_hashtab *>(attrs);
    return make ? make_instance_attributes(x) : nullptr;
}

} // namespace dispatch
} // namespace vyl

t_kernel_err object_addattr(t_object *x, t_object *attr)
{
    if (!x || !attr)
        return KERNEL_ERR_INVALID_PTR;
    auto *name = static_cast<t_symbol *>(object_method(attr, _sym_(getname)));
    if (!name)
        return KERNEL_ERR_INVALID_PTR;
    t_hashtab *attrs = dispatch::instance_attributes(x, true);
    if (!attrs)
        return KERNEL_ERR_GENERIC;
    t_object *present = nullptr;
    hashtab_lookup(attrs, name, &present);
    /* Storing replaces and frees what was there, which must not be the
       attribute being added. */
    if (present != attr)
        hashtab_store(attrs, name, attr);
    object_notify(x, gensym("attr_added"), attr);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_deleteattr(t_object *x, t_symbol *name)
{
    t_hashtab *attrs = nullptr;
    if (t_kernel_err err = removal_table(x, name, &attrs))
        return err;
    t_object *attr = nullptr;
    if (hashtab_lookup(attrs, name, &attr) == KERNEL_ERR_NONE && attr) {
        object_notify(x, gensym("attr_deleted"), attr);
        hashtab_delete(attrs, name);
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err object_chuckattr(t_object *x, t_symbol *name)
{
    t_hashtab *attrs = nullptr;
    if (t_kernel_err err = removal_table(x, name, &attrs))
        return err;
    hashtab_chuckkey(attrs, name);
    return KERNEL_ERR_NONE;
}
