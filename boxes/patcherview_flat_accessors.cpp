/*
 * The flat accessors of patcher views (vyl/patcherview.h), through the
 * view's attributes by name, and the two coordinate conversions and the
 * search field's text, which call the view's methods directly.
 */
#include "vyl/patcherview.h"

#include "vyl/attr_geometry.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"

namespace {

using t_conversion = t_kernel_err (*)(t_object *view, double x, double y, double *ox, double *oy);

t_kernel_err convert(t_object *view, t_symbol *selector, double x, double y, double *ox, double *oy)
{
    method fn = view ? zgetfn(view, selector) : nullptr;
    if (!fn)
        return KERNEL_ERR_GENERIC;
    return reinterpret_cast<t_conversion>(reinterpret_cast<void (*)()>(fn))(view, x, y, ox, oy);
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
    static t_symbol *const topview = gensym("topview");
    return object_attr_getobj(view, topview);
}

t_kernel_err patcherview_canvas_to_screen(t_object *view, double x, double y, double *sx, double *sy)
{
    return convert(view, _sym_(canvastoscreen), x, y, sx, sy);
}

t_kernel_err patcherview_screen_to_canvas(t_object *view, double sx, double sy, double *x, double *y)
{
    static t_symbol *const screentocanvas = gensym("screentocanvas");
    return convert(view, screentocanvas, sx, sy, x, y);
}

long patcherview_setsearchbartext(t_object *view, const char *text)
{
    static t_symbol *const setsearchbartext = gensym("setsearchbartext");
    if (view && text && zgetfn(view, setsearchbartext))
        object_method(view, setsearchbartext, gensym(text));
    return 0;
}
