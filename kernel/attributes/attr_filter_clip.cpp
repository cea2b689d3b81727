/*
 * The clip filter: scales and clamps the numbers passing through an
 * attribute's getter or setter.  Its settings are offset attributes of its
 * own class, so they are set by name like any attribute.
 */
#include <cstddef>

#include "attribute_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/types.h"

using namespace vyl::attribute;

namespace {

// Each filter object holds a type, a scale, two bounds and three switches, which start from
// defaults and are then changed by attribute name. A "filter" message picks integer or float
// handling from the type and rewrites the given atoms in place through clipped().
// attr_filter_clip_initclass has to run first, since it sets the class from which
// attr_filter_clip_new makes its records.
t_class *s_class = nullptr;

struct Setting {
    const char *name;
    t_symbol *type;
    long offset;
};

void add_settings(t_class *c)
{
    const Setting settings[] = {
        {"type", _sym_(symbol), offsetof(t_attr_filter_clip, type)},
        {"scale", _sym_(float64), offsetof(t_attr_filter_clip, scale)},
        {"min", _sym_(float64), offsetof(t_attr_filter_clip, min)},
        {"max", _sym_(float64), offsetof(t_attr_filter_clip, max)},
        {"usescale", _sym_(char), offsetof(t_attr_filter_clip, usescale)},
        {"usemin", _sym_(char), offsetof(t_attr_filter_clip, usemin)},
        {"usemax", _sym_(char), offsetof(t_attr_filter_clip, usemax)},
    };
    for (const Setting &s : settings)
        class_addattr(c, attr_offset_new(s.name, s.type, 0, nullptr, nullptr, s.offset));
}

// Scaling comes before clamping, so the bounds apply to the scaled value: with scale 2 and max 1
// both in use, 0.75 becomes 1.5 and then 1. If both bounds are in use and min is above max, the
// result is max.
double clipped(const t_attr_filter_clip *f, double v)
{
    if (f->usescale)
        v *= f->scale;
    if (f->usemin && v < f->min)
        v = f->min;
    if (f->usemax && v > f->max)
        v = f->max;
    return v;
}

bool is_integral(Kind kind)
{
    return kind == Kind::Char || kind == Kind::Long || kind == Kind::Int32;
}

bool is_real(Kind kind)
{
    return kind == Kind::Float32 || kind == Kind::Float64;
}

} // namespace

void attr_filter_clip_initclass()
{
    t_class *c = make_class("attr_filter_clip", as_method(attr_filter_clip_new),
                            nullptr, sizeof(t_attr_filter_clip), {
        {"filter", as_method(attr_filter_clip_filter)},
        {"object_clone", as_method(object_clone_generic)},
    });
    if (c)
        add_settings(c);
    s_class = register_class(c);
}

t_object *attr_filter_clip_new(void)
{
    auto *f = new_record<t_attr_filter_clip>(s_class);
    if (!f)
        return nullptr;
    f->type = _sym_(float64);
    f->scale = 1.0;
    f->min = 0.0;
    f->max = 1.0;
    // With these switches a fresh filter clamps to 0..1 without scaling, so 3.5 becomes 1.
    f->usescale = 0;
    f->usemin = 1;
    f->usemax = 1;
    return &f->ob;
}

t_kernel_err attr_filter_clip_filter(t_object *filter, t_symbol *, long count, t_atom *atoms, t_object *,
                                     t_object *)
{
    if (!filter)
        return KERNEL_ERR_INVALID_PTR;
    auto *f = as<t_attr_filter_clip>(filter);
    Kind kind = kind_of(f->type);
    // A type that is not numeric is no error: the atoms pass unchanged.
    if (!atoms || !(is_integral(kind) || is_real(kind)))
        return KERNEL_ERR_NONE;
    for (long i = 0; i < count; ++i) {
        double v = clipped(f, atom_getfloat(atoms + i));
        // Integer types lose the fraction towards zero after clamping: 2.9 is stored as 2 and -2.9
        // as -2.
        if (is_real(kind))
            atom_setfloat(atoms + i, v);
        else
            atom_setlong(atoms + i, static_cast<t_atom_long>(v));
    }
    return KERNEL_ERR_NONE;
}
