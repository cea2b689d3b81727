/*
 * The patcher's window rectangle, its fixed opening rectangle and its
 * zoom.  A patcher shown in a window takes "rect" and "zoomfactor" from
 * its views; one without them keeps its own "defrect" and zoom, which
 * is what a document read without a window, or saved after its window
 * closed, holds.
 */
#include "jpatcher_messages.h"
#include "jpatcher_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/patcherview.h"

using vyl::patcher::as_patcher;

namespace {

/* The first view something holds, a window or a holder: the one whose
   rectangle is the patcher's. */
t_object *first_held_view(t_jpatcher *x)
{
    static t_symbol *const getholder = gensym("getholder");
    for (t_object *view : vyl::patcher::list_items(x->p_views)) {
        t_object *holder = nullptr;
        object_method(view, getholder, &holder);
        if (holder)
            return view;
    }
    return nullptr;
}

t_object *first_view(t_jpatcher *x)
{
    return jpatcher_getnthview(&x->p_ob, 0);
}

bool rect_of(long count, t_atom *atoms, t_rect &r)
{
    if (count < 4 || !atoms)
        return false;
    r = {atom_getfloat(atoms), atom_getfloat(atoms + 1), atom_getfloat(atoms + 2), atom_getfloat(atoms + 3)};
    return true;
}

t_kernel_err jpatcher_attrgetrect(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    t_rect r = {0, 0, 0, 0};
    jpatcher_getrect_imp(&x->p_ob, &r, 0);
    char alloc = 0;
    if (atom_alloc_array(4, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    const double values[] = {r.x, r.y, r.width, r.height};
    for (int k = 0; k < 4; ++k)
        atom_setfloat(*atoms + k, values[k]);
    *count = 4;
    return KERNEL_ERR_NONE;
}

t_kernel_err jpatcher_attrsetrect(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    t_rect r;
    if (!rect_of(count, atoms, r))
        return KERNEL_ERR_GENERIC;
    return jpatcher_setrect(&x->p_ob, r.x, r.y, r.width, r.height);
}

t_kernel_err jpatcher_attrsetopenrect(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    t_rect r;
    if (!rect_of(count, atoms, r))
        return KERNEL_ERR_GENERIC;
    jpatcher_setopenrect(&x->p_ob, r.x, r.y, r.width, r.height);
    return KERNEL_ERR_NONE;
}

t_kernel_err jpatcher_attrgetzoomfactor(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setfloat(*atoms, jpatcher_getzoomfactor(&x->p_ob));
    return KERNEL_ERR_NONE;
}

t_kernel_err jpatcher_attrsetzoomfactor(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    jpatcher_setzoomfactor(&x->p_ob, atom_getfloat(atoms));
    return KERNEL_ERR_NONE;
}

} // namespace

void jpatcher_getrect_imp(t_object *patcher, t_rect *rect, long saverect)
{
    static t_symbol *const getsaverect = gensym("getsaverect");
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !rect)
        return;
    t_object *view = first_held_view(x);
    if (!view) {
        *rect = x->p_defrect;
        return;
    }
    // A view that keeps no save rectangle of its own saves the one it shows.
    patcherview_get_rect(view, rect);
    if (saverect)
        object_method(view, getsaverect, rect);
}

t_kernel_err jpatcher_setrect(t_object *patcher, double x, double y, double width, double height)
{
    t_jpatcher *p = as_patcher(patcher);
    if (!p)
        return KERNEL_ERR_GENERIC;
    t_rect r = {x, y, width, height};
    if (t_object *view = first_view(p))
        return patcherview_set_rect(view, &r);
    p->p_defrect = r;
    return KERNEL_ERR_NONE;
}

void jpatcher_setopenrect(t_object *patcher, double x, double y, double width, double height)
{
    static t_symbol *const redraw = gensym("redraw");
    t_jpatcher *p = as_patcher(patcher);
    if (!p)
        return;
    p->p_openrect = {x, y, width, height};
    // A patcher made for a device of a fixed size opens at that size: the
    // size follows the window it is to open in.
    if (p->p_devicewidth != 0)
        p->p_devicewidth = width;
    if (p->p_deviceheight != 0)
        p->p_deviceheight = height;
    jpatcher_patchernotify(patcher, redraw);
}

double jpatcher_getzoomfactor(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return 1;
    t_object *view = first_view(x);
    return view ? patcherview_get_zoomfactor(view) : x->p_zoomfactor;
}

void jpatcher_dosetviewzoomfactor(t_object *view, double *zoom)
{
    patcherview_set_zoomfactor(view, *zoom);
}

void jpatcher_setzoomfactor(t_object *patcher, double zoom)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return;
    if (!first_view(x)) {
        x->p_zoomfactor = zoom;
        return;
    }
    for (t_object *view : vyl::patcher::list_items(x->p_views))
        jpatcher_dosetviewzoomfactor(view, &zoom);
}

namespace vyl::patcher {

void windowrect_addattributes(t_class *c)
{
    add_computed(c, "rect", "float64", as_method(jpatcher_attrgetrect), as_method(jpatcher_attrsetrect), 0);
    add_computed(c, "zoomfactor", "float64", as_method(jpatcher_attrgetzoomfactor),
                 as_method(jpatcher_attrsetzoomfactor), 0);
    set_setter(c, "openrect", as_method(jpatcher_attrsetopenrect));
}

} // namespace vyl::patcher
