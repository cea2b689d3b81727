/*
 * Filters around an attribute's getter and setter: installing and removing
 * the filter objects, the wrappers that "getmethod" hands out while a
 * filter is set, and the "get" and "set" methods that run the accessors
 * through them.  The set side filters a private copy, so the caller's atoms
 * never change.
 */
#include <cstring>

#include "attribute_internal.h"
#include "native_call.h"
#include "vyl/class.h"
#include "vyl/common_symbols.h"
#include "vyl/mess.h"
#include "vyl/object.h"

using namespace vyl::attribute;

namespace {

bool answers_filter(t_object *filter)
{
    method fn = object_getmethod(filter, _sym_(filter));
    return fn && fn != as_method(method_false);
}

t_kernel_err install(t_object *attr, t_object *t_attr::*slot, t_object *filter)
{
    if (!attr)
        return KERNEL_ERR_INVALID_PTR;
    if (filter && !answers_filter(filter))
        return KERNEL_ERR_GENERIC;
    t_object *&held = as_attr(attr)->*slot;
    if (held && held != filter)
        object_free(held);
    held = filter;
    return KERNEL_ERR_NONE;
}

void run_filter(t_object *filter, t_symbol *direction, long count, t_atom *atoms, t_object *owner, t_object *attr)
{
    object_method(filter, _sym_(filter), direction, reinterpret_cast<void *>(count), atoms, owner, attr);
}

t_kernel_err call_getter(method fn, t_object *owner, t_object *attr, long *count, t_atom **atoms)
{
    if (!fn)
        return KERNEL_ERR_GENERIC;
    return vyl::native::call_as<t_kernel_err>(fn, owner, attr, count, atoms);
}

t_kernel_err call_setter(method fn, t_object *owner, t_object *attr, long count, t_atom *atoms)
{
    if (!fn)
        return KERNEL_ERR_GENERIC;
    return vyl::native::call_as<t_kernel_err>(fn, owner, attr, count, atoms);
}

} // namespace

t_kernel_err attr_filterget(t_object *attr, t_object *filter)
{
    return install(attr, &t_attr::filterget, filter);
}

t_kernel_err attr_filterset(t_object *attr, t_object *filter)
{
    return install(attr, &t_attr::filterset, filter);
}

t_object *attr_get_filterset(t_object *attr)
{
    return attr ? as_attr(attr)->filterset : nullptr;
}

t_kernel_err attr_filterget_wrap(t_object *owner, t_object *attr, long *count, t_atom **atoms)
{
    if (!attr || !as_attr(attr)->filterget)
        return KERNEL_ERR_INVALID_PTR;
    t_attr *a = as_attr(attr);
    t_kernel_err result = call_getter(a->get, owner, attr, count, atoms);
    if (result == KERNEL_ERR_NONE && *count > 0 && *atoms)
        run_filter(a->filterget, _sym_(get), *count, *atoms, owner, attr);
    return result;
}

t_kernel_err attr_filterset_wrap(t_object *owner, t_object *attr, long count, t_atom *atoms)
{
    if (!attr || !as_attr(attr)->filterset)
        return KERNEL_ERR_INVALID_PTR;
    t_attr *a = as_attr(attr);
    t_atom copy[ATTR_FILTER_MAX_ATOMS];
    constexpr long MOST = ATTR_FILTER_MAX_ATOMS;
    long n = atoms ? count : 0;
    n = n < 0 ? 0 : (n > MOST ? MOST : n);
    if (n)
        std::memcpy(copy, atoms, static_cast<size_t>(n) * sizeof(t_atom));
    run_filter(a->filterset, _sym_(set), n, copy, owner, attr);
    return call_setter(a->set, owner, attr, n, copy);
}

/* The accessor's result is passed on: a failed read or write must not look
   like a successful one to code that goes through these methods. */
t_kernel_err attr_getter(t_object *attr, t_object *owner, long *count, t_atom **atoms)
{
    if (!attr || !count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    return call_getter(attr_getmethod(attr, _sym_(get)), owner, attr, count, atoms);
}

t_kernel_err attr_setter(t_object *attr, t_object *owner, long count, t_atom *atoms)
{
    if (!attr)
        return KERNEL_ERR_INVALID_PTR;
    return call_setter(attr_getmethod(attr, _sym_(set)), owner, attr, count, atoms);
}
