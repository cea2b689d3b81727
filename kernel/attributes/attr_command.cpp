/*
 * Class commands: a named action with a handler, an optional enabler that
 * says whether the command is available now (menus and toolbars ask it),
 * and a method under the same name so that the command can also be sent as
 * a message.  Handlers and enablers live in two tables of the class's extra
 * items; they hold function pointers, so the tables never free their values.
 */
#include "vyl/internal/native_call.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

using namespace vyl;

namespace {

/* Ownership flag of the tables: the values are functions, not objects. */
constexpr t_atom_long kPlainData = 2;

t_symbol *commands_key()
{
    static t_symbol *const key = gensym("commandtab");
    return key;
}

t_symbol *enablers_key()
{
    static t_symbol *const key = gensym("enablertab");
    return key;
}

t_hashtab *table_of(t_class *c, t_symbol *key)
{
    return c ? reinterpret_cast<t_hashtab *>(class_extra_lookup(c, key)) : nullptr;
}

t_hashtab *table_made(t_class *c, t_symbol *key)
{
    if (t_hashtab *table = table_of(c, key))
        return table;
    t_hashtab *table = hashtab_new(HASHTAB_DEFAULT_SLOTS);
    if (!table)
        return nullptr;
    hashtab_flags(table, kPlainData);
    hashtab_readonly(table, 1);
    if (class_extra_store(c, key, &table->ob) != KERNEL_ERR_NONE) {
        object_free(table);
        return nullptr;
    }
    return table;
}

t_kernel_err lookup_function(t_object *x, t_symbol *key, t_symbol *cmd, method *fn)
{
    t_hashtab *table = x && cmd ? table_of(object_class(x), key) : nullptr;
    t_object *found = nullptr;
    if (!table || hashtab_lookup(table, cmd, &found) != KERNEL_ERR_NONE || !found)
        return KERNEL_ERR_GENERIC;
    if (fn)
        *fn = reinterpret_cast<method>(found);
    return KERNEL_ERR_NONE;
}

t_object *as_value(method fn)
{
    return reinterpret_cast<t_object *>(fn);
}

} // namespace

t_kernel_err class_addcommand(t_class *c, method handler, method enabler, method messagefn, const char *name)
{
    if (!c || !handler || !name)
        return KERNEL_ERR_INVALID_PTR;
    t_hashtab *commands = table_made(c, commands_key());
    t_hashtab *enablers = table_made(c, enablers_key());
    if (!commands || !enablers)
        return KERNEL_ERR_GENERIC;
    class_addmethod(c, messagefn ? messagefn : handler, name, ATOMTYPE_GIMMEBACK, 0);
    t_symbol *cmd = gensym(name);
    hashtab_store(commands, cmd, as_value(handler));
    if (enabler)
        hashtab_store(enablers, cmd, as_value(enabler));
    return KERNEL_ERR_NONE;
}

t_kernel_err object_getcommand(t_object *x, t_symbol *cmd, method *fn)
{
    return lookup_function(x, commands_key(), cmd, fn);
}

t_kernel_err object_getenabler(t_object *x, t_symbol *cmd, method *fn)
{
    return lookup_function(x, enablers_key(), cmd, fn);
}

long object_commandenabled(t_object *x, t_symbol *cmd)
{
    method enabler = nullptr;
    if (object_getenabler(x, cmd, &enabler) != KERNEL_ERR_NONE)
        return 0;
    return native::call_as<long>(enabler, static_cast<void *>(x), cmd);
}

void *object_handlecommand(t_object *x, t_symbol *cmd, void *a1, void *a2, void *a3)
{
    method handler = nullptr;
    if (object_getcommand(x, cmd, &handler) != KERNEL_ERR_NONE)
        return nullptr;
    return native::call_as<void *>(handler, static_cast<void *>(x), cmd, a1, a2, a3);
}
