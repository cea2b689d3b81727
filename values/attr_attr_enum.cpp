/*
 * Enabled enumeration items: per object, a dictionary in its extension
 * record maps an attribute name to the items of its enumeration that are
 * available now, which the inspector reads when it shows the menu.
 */
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

t_symbol *enumenabled_key()
{
    static t_symbol *const key = gensym("enumenabled");
    return key;
}

t_dictionary *enabled_items_of(t_object *x)
{
    t_object *d = nullptr;
    if (!x || object_obex_lookup(x, enumenabled_key(), &d) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(d);
}

t_dictionary *enabled_items_made(t_object *x)
{
    if (t_dictionary *d = enabled_items_of(x))
        return d;
    t_dictionary *d = dictionary_new();
    if (!d)
        return nullptr;
    if (object_obex_store(x, enumenabled_key(), &d->d_ob) != KERNEL_ERR_NONE) {
        object_free(d);
        return nullptr;
    }
    return d;
}

} // namespace

t_kernel_err object_attr_getenumenabled(t_object *x, t_symbol *attrname, long *count, t_atom **atoms)
{
    t_dictionary *d = enabled_items_of(x);
    if (!d || !attrname)
        return KERNEL_ERR_GENERIC;
    return dictionary_copyatoms(d, attrname, count, atoms);
}

t_kernel_err object_attr_setenumenabled(t_object *x, t_symbol *attrname, long count, t_atom *atoms)
{
    t_dictionary *d = x && attrname ? enabled_items_made(x) : nullptr;
    if (!d)
        return KERNEL_ERR_GENERIC;
    return dictionary_appendatoms(d, attrname, count, atoms);
}
