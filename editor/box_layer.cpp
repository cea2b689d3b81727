/*
 * Box layers: a box's painting kept as an image per box, name and view,
 * drawn again only when the box says it changed or when its size, the
 * view's zoom or the display's scale changes.  The view keeps the layers
 * ("getboxlayer"); the calls here start, end, paint, invalidate and remove
 * them.  The image never takes more than 4 times the box's size (times the
 * display's scale), whatever the zoom.
 */
#include <algorithm>

#include "vyl/internal/class.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"
#include "vyl/patcherview.h"

namespace {

// Keeps a box's drawing in an image owned by a boxlayer object, which the view looks up by box and
// name. A paint method calls jbox_start_layer, draws and calls jbox_end_layer only if it got a
// graphics context, and then calls jbox_paint_layer either way to copy the image to the view. The
// l_invalid flag and the image's pixel size decide whether a new drawing is needed. Invalidating
// and removing are passed on as messages to one view or to every view of the patcher.
t_class *s_layer_class = nullptr;

// The context draws into the surface, so it goes first. It is still set here if a layer was
// started and never ended.
void boxlayer_free(t_boxlayer *x)
{
    if (x->l_graphics)
        jgraphics_destroy(x->l_graphics);
    if (x->l_surface)
        jgraphics_surface_destroy(x->l_surface);
}

void boxlayer_invalidate(t_boxlayer *x)
{
    x->l_invalid = 1;
}

t_jsurface *boxlayer_getsurface(t_boxlayer *x)
{
    return x->l_surface;
}

} // namespace

t_boxlayer *boxlayer_of(t_object *box, t_object *view, t_symbol *name)
{
    static t_symbol *const getboxlayer = gensym("getboxlayer");
    if (!box || !view || !name || !zgetfn(view, getboxlayer))
        return nullptr;
    auto *layer = static_cast<t_boxlayer *>(object_method(view, getboxlayer, box, name));
    // The answer comes from a message, so its class is checked before it is used as a layer.
    return layer && object_class(&layer->l_ob) == s_layer_class ? layer : nullptr;
}

namespace {

double device_scale(t_object *view)
{
    static t_symbol *const getdevicescalefactor = gensym("getdevicescalefactor");
    double scale = 1;
    if (zgetfn(view, getdevicescalefactor))
        object_method(view, getdevicescalefactor, &scale);
    // A view that does not know its scale, or reports zero or less, counts as 1, so image sizes
    // are not lost to a bad factor.
    return scale > 0 ? scale : 1;
}

/* The message to the view, or to every view of the box's patcher. */
t_kernel_err tell_views(t_object *box, t_object *view, t_symbol *message, t_symbol *name, bool with_name)
{
    // A view without the method gives a generic error instead of being sent the message. The box
    // is passed along, as the view holds the layers of many boxes.
    auto tell = [&](t_object *v) -> t_kernel_err {
        if (!zgetfn(v, message))
            return KERNEL_ERR_GENERIC;
        void *answer = with_name ? object_method(v, message, box, name) : object_method(v, message, box);
        return static_cast<t_kernel_err>(reinterpret_cast<t_atom_long>(answer));
    };
    if (!box)
        return KERNEL_ERR_GENERIC;
    if (view)
        return tell(view);
    // With no view given, the result is the last view's answer, or no error when the patcher has
    // no views.
    t_kernel_err last = KERNEL_ERR_NONE;
    t_object *patcher = jbox_get_patcher(box);
    for (long k = 0; t_object *v = jpatcher_getnthview(patcher, k); ++k)
        last = tell(v);
    return last;
}

} // namespace

// Applies the same zoom limit of 4 as jbox_start_layer; the two must stay equal for sizes worked
// out from here to match the image.
void boxlayer_scales(t_object *view, double *zoom, double *device)
{
    *zoom = std::min(patcherview_get_zoomfactor(view), 4.0);
    *device = device_scale(view);
}

void boxlayer_initclass(void)
{
    // Called from each boxlayer_new, so the class is made once, on first need.
    if (s_layer_class)
        return;
    t_class *c = class_new("boxlayer", as_method(boxlayer_new), as_method(boxlayer_free), sizeof(t_boxlayer), nullptr,
                           ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(boxlayer_invalidate), "invalidate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(boxlayer_getsurface), "getsurface", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_layer_class = c;
}

t_boxlayer *boxlayer_new(t_symbol *name)
{
    boxlayer_initclass();
    auto *x = static_cast<t_boxlayer *>(object_alloc(s_layer_class));
    if (!x)
        return nullptr;
    x->l_name = name;
    // A new layer starts invalid, so its first start asks for a drawing.
    x->l_invalid = 1;
    return x;
}

// Returns a context to draw with, or null. Null can mean that the kept image is still good, so a
// caller skips drawing but still paints the layer.
t_jgraphics *jbox_start_layer(t_object *box, t_object *view, t_symbol *name, double width, double height)
{
    t_boxlayer *layer = boxlayer_of(box, view, name);
    if (!layer)
        return nullptr;
    double d = device_scale(view);
    // A zero width or height stands for the box's own in this view; each is filled in separately.
    if (width == 0 || height == 0) {
        t_rect r{};
        jbox_get_rect_for_view(box, view, &r);
        width = width == 0 ? r.width : width;
        height = height == 0 ? r.height : height;
    }
    layer->l_zoom = patcherview_get_zoomfactor(view);
    layer->l_scale = std::min(layer->l_zoom, 4.0);
    double s = layer->l_scale;
    // Pixels are box units times capped zoom times device scale. A width of 100 at zoom 6 on a
    // display of scale 2 gives 100 * 4 * 2 = 800, the same as at zoom 4, so zooming further
    // redraws nothing.
    auto pw = static_cast<int>(width * s * d), ph = static_cast<int>(height * s * d);
    if (!layer->l_invalid && layer->l_surface && jgraphics_image_surface_get_width(layer->l_surface) == pw &&
        jgraphics_image_surface_get_height(layer->l_surface) == ph)
        return nullptr;
    // Stays set if no image can be made below, so the next start tries again.
    layer->l_invalid = 1;
    if (layer->l_graphics)
        jgraphics_destroy(layer->l_graphics);
    layer->l_graphics = nullptr;
    if (layer->l_surface)
        jgraphics_surface_destroy(layer->l_surface);
    layer->l_surface = pw > 0 && ph > 0 ? jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, pw, ph) : nullptr;
    if (layer->l_surface) {
        layer->l_width = width;
        layer->l_height = height;
        // Cleared before the caller draws, so an invalidation that arrives during the drawing is
        // not lost.
        layer->l_invalid = 0;
        // The context is scaled by the same factor as the image, which lets the caller draw in box
        // units.
        layer->l_graphics = jgraphics_create_zoomed(layer->l_surface, s * d);
    }
    return layer->l_graphics;
}

t_kernel_err jbox_end_layer(t_object *box, t_object *view, t_symbol *name)
{
    t_boxlayer *layer = boxlayer_of(box, view, name);
    if (!layer || !layer->l_graphics)
        return KERNEL_ERR_GENERIC;
    // Only the context ends here; the surface stays for painting until the next redraw or until
    // the layer is freed.
    jgraphics_destroy(layer->l_graphics);
    layer->l_graphics = nullptr;
    return KERNEL_ERR_NONE;
}

t_kernel_err jbox_paint_layer(t_object *box, t_object *view, t_symbol *name, double x, double y)
{
    t_boxlayer *layer = boxlayer_of(box, view, name);
    t_jgraphics *g = view ? patcherview_get_jgraphics(view) : nullptr;
    if (!layer || !layer->l_surface || !g)
        return KERNEL_ERR_GENERIC;
    double d = device_scale(view), s = layer->l_scale;
    // The source rectangle is in image pixels and the target in box units. The width of 100 above
    // is copied from 800 pixels to 100 units, and the view's own zoom does the rest.
    jgraphics_image_surface_draw(g, layer->l_surface, t_rect{0, 0, layer->l_width * d * s, layer->l_height * d * s},
                                 t_rect{x, y, layer->l_width, layer->l_height});
    return KERNEL_ERR_NONE;
}

t_kernel_err jbox_invalidate_layer(t_object *box, t_object *view, t_symbol *name)
{
    static t_symbol *const one = gensym("invalidateboxlayer"), *const all = gensym("invalidateallboxlayers");
    // Without a name the message for all of the box's layers is sent, and it takes only the box.
    return tell_views(box, view, name ? one : all, name, name != nullptr);
}

t_kernel_err jbox_remove_layer(t_object *box, t_object *view, t_symbol *name)
{
    static t_symbol *const removeboxlayer = gensym("removeboxlayer");
    return tell_views(box, view, removeboxlayer, name, true);
}
