/*
 * A class's attributes: the table of attribute objects shared by all its
 * instances, and the copying of a table of attributes onto one object (the
 * sticky items a class gives every new attribute or method object).
 */
#include "class_internal.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

namespace {

constexpr long kAttributeTableSlots = 101;

t_symbol *attribute_name(t_object *attr)
{
    return static_cast<t_symbol *>(object_method(attr, _sym_(getname)));
}

t_hashtab *attribute_table(t_class *c)
{
    if (!c->c_attributes) {
        t_hashtab *table = hashtab_new(kAttributeTableSlots);
        if (table)
            hashtab_readonly(table, 1);
        c->c_attributes = table;
    }
    return static_cast<t_hashtab *>(c->c_attributes);
}

void *add_clone_of_value(t_hashtab_entry *entry, void *target)
{
    auto *clone = static_cast<t_object *>(object_clone(entry->value));
    if (clone && object_addattr(static_cast<t_object *>(target), clone) != KERNEL_ERR_NONE)
        freeobject(clone);
    return nullptr;
}

} // namespace

t_kernel_err class_addattr(t_class *c, t_object *attr)
{
    if (!c || !attr)
        return KERNEL_ERR_INVALID_PTR;
    t_symbol *name = attribute_name(attr);
    if (!name)
        return KERNEL_ERR_INVALID_PTR;
    t_hashtab *table = attribute_table(c);
    if (!table)
        return KERNEL_ERR_GENERIC;
    t_hashtab *sticky = vyl::classes::extra_subtable(c, _sym_(sticky_attr), vyl::classes::kNoTable, false);
    object_attrhash_apply(attr, sticky);
    hashtab_store(table, name, attr);
    return KERNEL_ERR_NONE;
}

t_object *class_attr_get(t_class *c, t_symbol *name)
{
    if (!c)
        return nullptr;
    t_object *attr = nullptr;
    hashtab_lookup(static_cast<t_hashtab *>(c->c_attributes), name, &attr);
    return attr;
}

t_kernel_err object_attrhash_apply(t_object *x, t_hashtab *attrs)
{
    if (x && attrs && hashtab_getsize(attrs) > 0)
        hashtab_funall(attrs, as_method(add_clone_of_value), x);
    return KERNEL_ERR_NONE;
}
