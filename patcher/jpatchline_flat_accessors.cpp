/*
 * The flat accessors of patchlines and their probes that go through
 * attributes by name; the ones the line's record answers directly live
 * with the line (jpatchline.cpp).
 */
#include "vyl/attr_geometry.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatchline.h"

namespace {

// Either of x and y may be null when the caller wants one coordinate. On an error both are left
// untouched, so a caller must check the result before using them.
t_kernel_err get_point(t_object *line, t_symbol *name, double *x, double *y)
{
    t_pt pt;
    t_kernel_err err = object_attr_getpt(line, name, &pt);
    if (err == KERNEL_ERR_NONE) {
        if (x)
            *x = pt.x;
        if (y)
            *y = pt.y;
    }
    return err;
}

// Looked up on the first call and kept, as this name is fetched with gensym here and not through
// _sym_ like the others.
t_symbol *sym_patchlinecolor()
{
    static t_symbol *const s = gensym("patchlinecolor");
    return s;
}

} // namespace

// Fails for a cord that has no source box, no mid-points and no destination box, as there is then
// nothing to start from.
t_kernel_err jpatchline_get_startpoint(t_object *line, double *x, double *y)
{
    return get_point(line, _sym_(startpoint), x, y);
}

t_kernel_err jpatchline_get_endpoint(t_object *line, double *x, double *y)
{
    return get_point(line, _sym_(endpoint), x, y);
}

long jpatchline_get_nummidpoints(t_object *line)
{
    return static_cast<long>(object_attr_getlong(line, _sym_(nummidpoints)));
}

char jpatchline_get_pending(t_object *line)
{
    return object_attr_getchar(line, _sym_(pending));
}

t_kernel_err jpatchline_set_hidden(t_object *line, char hidden)
{
    return object_attr_setchar(line, _sym_(hidden), hidden);
}

t_kernel_err jpatchline_set_color(t_object *line, t_jrgba *color)
{
    return object_attr_setcolor(line, sym_patchlinecolor(), color);
}

double jpatchline_get_straightthresh(t_object *line)
{
    return object_attr_getfloat(line, _sym_(straightthresh));
}

// When a mid-point is placed, a threshold of zero or less in the line's extras turns the snapping
// off.
t_kernel_err jpatchline_set_straightthresh(t_object *line, double threshold)
{
    return object_attr_setfloat(line, _sym_(straightthresh), threshold);
}

char jpatchline_get_straightstart(t_object *line)
{
    return object_attr_getchar(line, _sym_(straightstart));
}

// The flag l_straightstart is decided anew by straighten_ends whenever a trail of two or more
// points is set, so a choice made by hand may not outlast that.
t_kernel_err jpatchline_set_straightstart(t_object *line, char straight)
{
    return object_attr_setchar(line, _sym_(straightstart), straight);
}

char jpatchline_get_straightend(t_object *line)
{
    return object_attr_getchar(line, _sym_(straightend));
}

t_kernel_err jpatchline_set_straightend(t_object *line, char straight)
{
    return object_attr_setchar(line, _sym_(straightend), straight);
}

t_object *jpatchline_get_wiretap(t_object *line)
{
    return object_attr_getobj(line, _sym_(wiretap));
}

// Takes the wiretap object itself, as jpatchline_get_wiretap returns it, not the cord.
t_atom_long wiretap_get_id(t_object *wiretap)
{
    return object_attr_getlong(wiretap, _sym_(id));
}

t_atom_long wiretap_get_flags(t_object *wiretap)
{
    return object_attr_getlong(wiretap, _sym_(flags));
}

// Passes on a whole value, not a bit to switch: to change one flag, start from wiretap_get_flags.
t_kernel_err wiretap_set_flags(t_object *wiretap, t_atom_long flags)
{
    return object_attr_setlong(wiretap, _sym_(flags), flags);
}
