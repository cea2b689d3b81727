/*
 * Per-object switches on attributes: disabled (a small table of names in the
 * object's extension record, falling back to the attribute's own "disabled"
 * attribute) and invisible (the attribute's "invisible" attribute).  Each
 * change is notified so that an open inspector can follow it.
 */
#include "dispatch_internal.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/common_symbols.h"
#include "vyl/hashtab.h"
#include "vyl/kernel_hooks.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

using namespace vyl;

namespace {

/* The table is tiny: few objects disable more than one or two attributes. */
constexpr t_atom_long DISABLED_TABLE_SLOTS = 3;
/* Ownership flag of the table: values are plain numbers. */
constexpr t_atom_long PLAIN_DATA = 2;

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
    t_hashtab *table = hashtab_new(DISABLED_TABLE_SLOTS);
    if (!table)
        return nullptr;
    hashtab_flags(table, PLAIN_DATA);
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
