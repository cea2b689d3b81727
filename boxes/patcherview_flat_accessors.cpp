/*
 * The flat accessors of patcher views (vyl/patcherview.h), through the
 * view's attributes by name, and the two coordinate conversions and the
 * search field's text, which call the view's methods directly.
 */
#include "vyl/patcherview.h"

#include <cmath>

#include "vyl/attr_geometry.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"

namespace {

/* The view's own conversions: a canvas point to whole screen pixels, and
   whole screen pixels to a canvas point. */
using t_to_screen = void (*)(t_object *view, double x, double y, t_atom_long *sx, t_atom_long *sy);
using t_to_canvas = void (*)(t_object *view, t_atom_long sx, t_atom_long sy, double *x, double *y);

// Finds the view's method for the selector, or null if the view is null or has no such method.
// Nothing checks that Conversion matches the method's real signature, so the two function types
// above must follow the view's methods. Calling through the exact type passes the double arguments
// as doubles.
template <typename Conversion>
Conversion conversion_of(t_object *view, t_symbol *selector)
{
    method fn = view ? zgetfn(view, selector) : nullptr;
    // The step through void (*)() is the neutral function type for a cast between unrelated
    // signatures.
    return fn ? reinterpret_cast<Conversion>(reinterpret_cast<void (*)()>(fn)) : nullptr;
}

} // namespace

char patcherview_get_visible(t_object *view)
{
    return object_attr_getchar(view, _sym_(visible));
}

t_kernel_err patcherview_set_visible(t_object *view, char visible)
{
    return object_attr_setchar(view, _sym_(visible), visible);
}

// The rectangle is read from the view's rect attribute into the caller's structure; the error code
// tells whether that worked.
t_kernel_err patcherview_get_rect(t_object *view, t_rect *rect)
{
    return object_attr_get_rect(view, _sym_(rect), rect);
}

t_kernel_err patcherview_set_rect(t_object *view, t_rect *rect)
{
    return object_attr_set_rect(view, _sym_(rect), rect);
}

char patcherview_get_locked(t_object *view)
{
    return object_attr_getchar(view, _sym_(locked));
}

t_kernel_err patcherview_set_locked(t_object *view, char locked)
{
    return object_attr_setchar(view, _sym_(locked), locked);
}

char patcherview_get_presentation(t_object *view)
{
    return object_attr_getchar(view, _sym_(presentation));
}

t_kernel_err patcherview_set_presentation(t_object *view, char on)
{
    return object_attr_setchar(view, _sym_(presentation), on);
}

double patcherview_get_zoomfactor(t_object *view)
{
    return object_attr_getfloat(view, _sym_(zoomfactor));
}

t_kernel_err patcherview_set_zoomfactor(t_object *view, double zoom)
{
    return object_attr_setfloat(view, _sym_(zoomfactor), zoom);
}

t_object *patcherview_get_nextview(t_object *view)
{
    return object_attr_getobj(view, _sym_(nextview));
}

t_object *patcherview_get_patcher(t_object *view)
{
    return object_attr_getobj(view, _sym_(patcher));
}

t_object *patcherview_get_topview(t_object *view)
{
    // The symbol is looked up on the first call and kept for later ones.
    static t_symbol *const topview = gensym("topview");
    return object_attr_getobj(view, topview);
}

// The view answers in whole pixels, which are widened to double here, so the results never carry a
// fraction. Either output may be null if the caller needs only one coordinate. Without the method,
// both are left untouched.
t_kernel_err patcherview_canvas_to_screen(t_object *view, double x, double y, double *sx, double *sy)
{
    auto to_screen = conversion_of<t_to_screen>(view, _sym_(canvastoscreen));
    if (!to_screen)
        return KERNEL_ERR_GENERIC;
    t_atom_long px = 0, py = 0;
    to_screen(view, x, y, &px, &py);
    if (sx)
        *sx = double(px);
    if (sy)
        *sy = double(py);
    return KERNEL_ERR_NONE;
}

t_kernel_err patcherview_screen_to_canvas(t_object *view, double sx, double sy, double *x, double *y)
{
    static t_symbol *const screentocanvas = gensym("screentocanvas");
    auto to_canvas = conversion_of<t_to_canvas>(view, screentocanvas);
    if (!to_canvas)
        return KERNEL_ERR_GENERIC;
    // The view takes whole pixels, so fractions are rounded to the nearest, halves away from zero:
    // 10.5 becomes 11 and -10.5 becomes -11. Converting a point to the canvas and back can
    // therefore shift it slightly. x and y are handed on to the view's method as they are.
    to_canvas(view, t_atom_long(std::llround(sx)), t_atom_long(std::llround(sy)), x, y);
    return KERNEL_ERR_NONE;
}

// Returns 1 only if the view has the method and it answers nonzero. A null view, a null text or a
// view without the method gives 0, and no message is sent.
long patcherview_setsearchbartext(t_object *view, const char *text)
{
    static t_symbol *const setsearchbartext = gensym("setsearchbartext");
    if (!view || !text || !zgetfn(view, setsearchbartext))
        return 0;
    // The text travels as a symbol, and the pointer-sized result is only tested against zero.
    return reinterpret_cast<t_ptr_int>(object_method(view, setsearchbartext, gensym(text))) ? 1 : 0;
}
