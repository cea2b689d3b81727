/*
 * Putting a clip filter or a function filter on an attribute object.  A
 * clip filter takes the attribute's own type so that it clamps longs as
 * longs; installing a filter replaces and frees the attribute's previous
 * filter of that kind.
 */
#include "vyl/attr_args.h"
#include "vyl/common_symbols.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace {

// Filled by position in the public calls below, so the field order is part of their contract:
// swapping min and max here would still compile and exchange the bounds.
struct ClipSettings {
    long usemin;
    long usemax;
    double scale;
    // While false, scale is never read; the unscaled calls pass 1.0 only to fill the slot.
    bool usescale;
    double min;
    double max;
};

/* Hands the filter to the attribute; a refused filter is freed. */
t_kernel_err install(void *attr, t_symbol *kind, t_object *filter)
{
    // The message answers in a pointer-sized value, so the error code is narrowed through
    // t_ptr_int. On success the filter belongs to the attribute and must not be freed here.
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

// Builds and configures the filter completely before install hands it over, so the attribute never
// holds a half-set one. kind is the message sent to the attribute and decides whether writes or
// reads are filtered.
t_kernel_err add_clip(void *attr, t_symbol *kind, const ClipSettings &s)
{
    // Checked before the filter is made, so this early return has nothing to free.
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
    // Sent only when scaling is wanted; otherwise the filter keeps its own defaults for scale and
    // usescale.
    if (s.usescale)
        object_attr_setlong(filter, gensym("usescale"), 1);
    return install(attr, kind, filter);
}

t_kernel_err add_proc(void *attr, t_symbol *kind, method fn)
{
    if (!attr)
        return KERNEL_ERR_GENERIC;
    // The function pointer travels as the plain creation argument, hence the cast to void *.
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

// Filters the set side only; values read back are not clamped again.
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
    // Stopping here keeps reads from being rescaled when writes are not.
    if (result != KERNEL_ERR_NONE)
        return result;
    // Reads undo the write scale: a scale of 4 installs 0.25 here. Both use flags are 0, so the
    // 0.0 bounds are only placeholders and reads are not clamped.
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
