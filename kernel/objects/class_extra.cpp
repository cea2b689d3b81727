/*
 * A class's extra items: a table of named values that other parts of the
 * system hang on a class without changing its record (the method objects,
 * sticky attribute-attributes, adornments, typed wrappers, the namespace it
 * was registered in, the folder it was loaded from ...).  The table and the
 * tables it holds are made on first use.
 */
#include <cstring>

#include "class_internal.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/common_symbols.h"

namespace {

t_hashtab *lookup_table(t_hashtab *table, t_symbol *key)
{
    t_object *value = nullptr;
    hashtab_lookup(table, key, &value);
    return reinterpret_cast<t_hashtab *>(value);
}

t_messlist *new_wrapper_entry(const char *name, method m, va_list ap)
{
    auto *entry = reinterpret_cast<t_messlist *>(sysmem_newptrclear(sizeof(t_messlist)));
    if (entry)
        *entry = vyl::classes::make_entry(name, m, ap, false);
    return entry;
}

} // namespace

namespace vyl::classes {

t_hashtab *extra_table(t_class *c, bool make)
{
    if (!c->c_extra && make)
        c->c_extra = hashtab_new(0);
    return static_cast<t_hashtab *>(c->c_extra);
}

t_hashtab *extra_subtable(t_class *c, t_symbol *key, long slots, bool readonly)
{
    t_hashtab *found = lookup_table(extra_table(c, false), key);
    if (found || slots == kNoTable)
        return found;
    t_hashtab *extra = extra_table(c, true);
    t_hashtab *table = extra ? hashtab_new(slots) : nullptr;
    if (!table)
        return nullptr;
    if (readonly)
        hashtab_readonly(table, 1);
    hashtab_store(extra, key, reinterpret_cast<t_object *>(table));
    return table;
}

} // namespace vyl::classes

using vyl::classes::extra_subtable;
using vyl::classes::extra_table;
using vyl::classes::kNoTable;

t_object *class_extra_lookup(t_class *c, t_symbol *key)
{
    if (!c || !key)
        return nullptr;
    t_object *value = nullptr;
    hashtab_lookup(extra_table(c, false), key, &value);
    return value;
}

t_kernel_err class_extra_store(t_class *c, t_symbol *key, t_object *value)
{
    return class_extra_storeflags(c, key, value, 0);
}

t_kernel_err class_extra_storeflags(t_class *c, t_symbol *key, t_object *value, long flags)
{
    if (!c || !key || !value)
        return KERNEL_ERR_INVALID_PTR;
    t_hashtab *extra = extra_table(c, true);
    if (!extra)
        return KERNEL_ERR_GENERIC;
    hashtab_storeflags(extra, key, value, flags);
    return KERNEL_ERR_NONE;
}

t_kernel_err class_sticky(t_class *c, t_symbol *category, t_symbol *key, t_object *value)
{
    if (!c || !category || !key || !value)
        return KERNEL_ERR_INVALID_PTR;
    t_hashtab *table = extra_subtable(c, category, 0, true);
    if (!table)
        return KERNEL_ERR_GENERIC;
    hashtab_store(table, key, value);
    return KERNEL_ERR_NONE;
}

t_kernel_err class_sticky_clear(t_class *c, t_symbol *category, t_symbol *key)
{
    if (!c || !category)
        return KERNEL_ERR_INVALID_PTR;
    if (!key || key == _sym_(all))
        return hashtab_delete(extra_table(c, false), category);
    t_hashtab *table = extra_subtable(c, category, kNoTable, false);
    if (!table)
        return KERNEL_ERR_GENERIC;
    return hashtab_delete(table, key);
}

t_kernel_err class_addadornment(t_class *c, t_object *adornment)
{
    if (!c || !adornment)
        return KERNEL_ERR_INVALID_PTR;
    t_hashtab *table = extra_subtable(c, gensym("adornments"), 0, false);
    if (!table)
        return KERNEL_ERR_INVALID_PTR;
    hashtab_store(table, object_classname(adornment), adornment);
    return KERNEL_ERR_NONE;
}

t_object *class_adornment_get(t_class *c, t_symbol *classname)
{
    if (!c)
        return nullptr;
    t_object *adornment = nullptr;
    hashtab_lookup(extra_subtable(c, gensym("adornments"), kNoTable, false), classname, &adornment);
    return adornment;
}

t_kernel_err class_addtypedwrapper(t_class *c, method m, const char *name, ...)
{
    if (!c || !name)
        return KERNEL_ERR_INVALID_PTR;
    t_hashtab *table = extra_subtable(c, _sym_(typedwrapper), 0, false);
    if (!table)
        return KERNEL_ERR_INVALID_PTR;
    va_list ap;
    va_start(ap, name);
    t_messlist *entry = new_wrapper_entry(name, m, ap);
    va_end(ap);
    if (!entry)
        return KERNEL_ERR_OUT_OF_MEMORY;
    hashtab_storeflags(table, entry->m_sym, reinterpret_cast<t_object *>(entry), OBJ_FLAG_MEMORY);
    return KERNEL_ERR_NONE;
}

t_messlist *class_typedwrapper_get(t_class *c, t_symbol *selector)
{
    if (!c)
        return nullptr;
    t_object *entry = nullptr;
    hashtab_lookup(extra_subtable(c, _sym_(typedwrapper), kNoTable, false), selector, &entry);
    return reinterpret_cast<t_messlist *>(entry);
}

t_messlist *object_typedwrapper_get(t_object *x, t_symbol *selector)
{
    if (!x || !selector)
        return nullptr;
    t_class *c = object_class(x);
    if (c && (c->c_flags & CLASS_FLAG_OBJECTMETHOD)) {
        t_object *own = nullptr;
        t_object *entry = nullptr;
        object_obex_lookup(x, _sym_(typedwrapper), &own);
        hashtab_lookup(reinterpret_cast<t_hashtab *>(own), selector, &entry);
        if (entry)
            return reinterpret_cast<t_messlist *>(entry);
    }
    return class_typedwrapper_get(c, selector);
}
