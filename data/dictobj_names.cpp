/*
 * Dictionaries registered under names in the namespace "dictionary": the
 * thin layer over object registration through which "dict" objects, their
 * wrappers and plug-ins share one dictionary by name.  Names never made by
 * the caller come from symbol_unique ("u" and nine digits).
 */
#include "vyl/internal/dictobj.h"

#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"

namespace {

bool is_named(const t_symbol *name) { return name && name != _sym_(nothing) && name->s_name[0]; }

} // namespace

t_dictionary *dictobj_register(t_dictionary *d, t_symbol **name)
{
    if (!d || !name)
        return nullptr;
    if (!is_named(*name))
        *name = symbol_unique();
    return static_cast<t_dictionary *>(object_register(_sym_(dictionary), *name, d));
}

t_kernel_err dictobj_unregister(t_dictionary *d) { return object_unregister(d); }

t_dictionary *dictobj_findregistered_retain(t_symbol *name)
{
    if (!is_named(name))
        return nullptr;
    // One step under the registration mutex: a dictionary whose free has
    // begun is not found, never retained back to life.
    return static_cast<t_dictionary *>(object_findregistered_retain(_sym_(dictionary), name));
}

t_dictionary *dictobj_findregistered_clone(t_symbol *name)
{
    t_dictionary *d = dictobj_findregistered_retain(name);
    if (!d)
        return nullptr;
    auto *copy = static_cast<t_dictionary *>(object_clone(d));
    dictobj_release(d);
    return copy;
}

t_kernel_err dictobj_release(t_dictionary *d) { return object_release(d); }

t_symbol *dictobj_namefromptr(t_dictionary *d)
{
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    if (!d || object_findregisteredbyptr(&name_space, &name, d) != 0)
        return nullptr;
    return name;
}
