/*
 * Filters around an attribute's getter and setter: installing and removing
 * the filter objects, the wrappers that "getmethod" hands out while a
 * filter is set, and the "get" and "set" methods that run the accessors
 * through them.  The set side filters a private copy, so the caller's atoms
 * never change.
 *
 * Putting a clip filter or a function filter on an attribute object.  A
 * clip filter takes the attribute's own type so that it clamps longs as
 * longs; installing a filter replaces and frees the attribute's previous
 * filter of that kind.
 */
#include <cstring>

#include "attribute_internal.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/types.h"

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
    constexpr long kMost = ATTR_FILTER_MAX_ATOMS;
    long n = atoms ? count : 0;
    n = n < 0 ? 0 : (n > kMost ? kMost : n);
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

namespace {

struct ClipSettings {
    long usemin;
    long usemax;
    double scale;
    bool usescale;
    double min;
    double max;
};

/* Hands the filter to the attribute; a refused filter is freed. */
t_kernel_err install(void *attr, t_symbol *kind, t_object *filter)
{
    auto result = static_cast<t_kernel_err>(reinterpret_cast<t_ptr_int>(object_method(attr, kind, filter)));
    if (result != KERNEL_ERR_NONE)
        object_free(filter);
    return result;
}

t_object *new_filter(const char *classname, void *arg)
{
    return static_cast<t_object *>(object_new_imp(_sym_(nobox), gensym(classname), arg, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr));
}

t_kernel_err add_clip(void *attr, t_symbol *kind, const ClipSettings &s)
{
    if (!attr)
        return KERNEL_ERR_GENERIC;
    t_object *filter = new_filter("attr_filter_clip", nullptr);
    if (!filter)
        return KERNEL_ERR_GENERIC;
    object_attr_setsym(filter, _sym_(type), static_cast<t_symbol *>(object_method(attr, _sym_(gettype))));
    if (s.usescale)
        object_attr_setfloat(filter, _sym_(scale), s.scale);
    object_attr_setfloat(filter, _sym_(min), s.min);
    object_attr_setfloat(filter, gensym("max"), s.max);
    object_attr_setlong(filter, _sym_(usemin), s.usemin);
    object_attr_setlong(filter, gensym("usemax"), s.usemax);
    if (s.usescale)
        object_attr_setlong(filter, gensym("usescale"), 1);
    return install(attr, kind, filter);
}

t_kernel_err add_proc(void *attr, t_symbol *kind, method fn)
{
    if (!attr)
        return KERNEL_ERR_GENERIC;
    t_object *filter = new_filter("attr_filter_proc", reinterpret_cast<void *>(fn));
    if (!filter)
        return KERNEL_ERR_GENERIC;
    return install(attr, kind, filter);
}

} // namespace

t_kernel_err attr_addfilterset_clip(void *attr, long usemin, long usemax, double min, double max)
{
    return add_clip(attr, _sym_(filterset), {usemin, usemax, 1.0, false, min, max});
}

t_kernel_err attr_addfilterset_clip_scale(void *attr, long usemin, long usemax, double scale, double min, double max)
{
    return add_clip(attr, _sym_(filterset), {usemin, usemax, scale, true, min, max});
}

t_kernel_err attr_addfilterget_clip(void *attr, long usemin, long usemax, double min, double max)
{
    return add_clip(attr, _sym_(filterget), {usemin, usemax, 1.0, false, min, max});
}

t_kernel_err attr_addfilterget_clip_scale(void *attr, long usemin, long usemax, double scale, double min, double max)
{
    return add_clip(attr, _sym_(filterget), {usemin, usemax, scale, true, min, max});
}

t_kernel_err attr_addfilter_clip(void *attr, long usemin, long usemax, double min, double max)
{
    return attr_addfilterset_clip(attr, usemin, usemax, min, max);
}

/* A scale of 0 would make the shown value infinite, so it is refused. */
t_kernel_err attr_addfilter_clip_scale(void *attr, long usemin, long usemax, double scale, double min, double max)
{
    if (scale == 0.0)
        return KERNEL_ERR_GENERIC;
    t_kernel_err result = attr_addfilterset_clip_scale(attr, usemin, usemax, scale, min, max);
    if (result != KERNEL_ERR_NONE)
        return result;
    return attr_addfilterget_clip_scale(attr, 0, 0, 1.0 / scale, 0.0, 0.0);
}

t_kernel_err attr_addfilterset_proc(void *attr, method fn)
{
    return add_proc(attr, _sym_(filterset), fn);
}

t_kernel_err attr_addfilterget_proc(void *attr, method fn)
{
    return add_proc(attr, _sym_(filterget), fn);
}
