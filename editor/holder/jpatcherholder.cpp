/*
 * The window object "jpatcherholder" (vyl/internal/jpatcherholder.h): the
 * window messages of a patcher view, answered by its holder window.
 */
#include "vyl/internal/jpatcherholder.h"

#include <cmath>

#include "patcher_holder_component.h"

#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/jgeometry.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/patcherview.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

using vyl::editor::JPatcherHolderComponent;

namespace {

// Wraps one JPatcherHolderComponent as a kernel object, so that a patcher view can drive its
// window through messages such as "vis" and "setrect". holder_new creates the component after
// checking its three object arguments and holder_free deletes it; the handlers in between use it
// without a null check. Rectangles that cross this boundary describe the canvas area, without the
// window's border. jpatcherholder_initclass has to run before an object can be made, since
// holder_new allocates from the class it stores.
struct t_jpatcherholder {
    t_object ob;
    t_object *view;
    t_object *context;
    JPatcherHolderComponent *component; // owned
};

t_class *s_class = nullptr;

juce::Rectangle<int> rounded_rect(const t_rect &r)
{
    // lround takes halves away from zero, and position and size are rounded separately: x 0.5 with
    // width 10.5 becomes 1 and 11, so the right edge lands at 12.
    const auto round = [](double v) { return static_cast<int>(std::lround(v)); };
    return {round(r.x), round(r.y), round(r.width), round(r.height)};
}

void holder_vis(t_jpatcherholder *x)
{
    x->component->vis();
}

void holder_invis(t_jpatcherholder *x)
{
    // A view already marked invisible is not told again. hideHolder runs either way and checks the
    // modal state and the desktop itself, so a repeated "invis" changes nothing more.
    if (x->view && patcherview_get_visible(x->view))
        patcherview_set_visible(x->view, 0);
    x->component->hideHolder();
}

void holder_settitle(t_jpatcherholder *, t_symbol *) {}

t_kernel_err holder_getrect(t_jpatcherholder *x, t_rect *rect)
{
    if (!rect)
        return KERNEL_ERR_GENERIC;
    const juce::Rectangle<int> area = x->component->getCanvasArea();
    *rect = {double(area.getX()), double(area.getY()), double(area.getWidth()), double(area.getHeight())};
    return KERNEL_ERR_NONE;
}

t_kernel_err holder_setrect(t_jpatcherholder *x, t_rect *rect)
{
    if (!rect)
        return KERNEL_ERR_GENERIC;
    const juce::Rectangle<int> area = rounded_rect(*rect);
    x->component->fixAspectRatio(area.getWidth(), area.getHeight());
    x->component->setCanvasArea(area);
    return KERNEL_ERR_NONE;
}

void holder_getdefaultfocuscomponent(t_jpatcherholder *x, void **out)
{
    // Converted to juce::Component before it becomes a void pointer, because the receiver has to
    // cast it back to exactly that type.
    if (out)
        *out = static_cast<juce::Component *>(x->component);
}

t_atom_long holder_paintsbackground(t_jpatcherholder *)
{
    return 1;
}

void holder_getcomponentpeer(t_jpatcherholder *x, void **out)
{
    // Null while the window is off the desktop, as after hideHolder.
    if (out)
        *out = x->component->getPeer();
}

bool is_object(const t_atom *a)
{
    return atom_gettype(a) == ATOMTYPE_OBJ;
}

void *holder_new(t_symbol *, long argc, t_atom *argv)
{
    // All three arguments must be object atoms, but only the view must be non-null.
    if (argc < 3 || !argv || !is_object(argv) || !is_object(argv + 1) || !is_object(argv + 2) ||
        !atom_getobj(argv))
        return nullptr;
    auto *x = static_cast<t_jpatcherholder *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->view = static_cast<t_object *>(atom_getobj(argv));
    x->context = static_cast<t_object *>(atom_getobj(argv + 1));
    auto *handler = static_cast<t_object *>(atom_getobj(argv + 2));
    x->component = new JPatcherHolderComponent(x->view, x->context, handler);
    t_rect r = {};
    // If the view gives no rectangle, the window keeps the bounds its constructor left.
    if (patcherview_get_rect(x->view, &r) == KERNEL_ERR_NONE)
        x->component->setCanvasArea(rounded_rect(r));
    return x;
}

void holder_free(t_jpatcherholder *x)
{
    delete x->component;
    x->component = nullptr;
}

} // namespace

void jpatcherholder_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("jpatcherholder", as_method(holder_new), as_method(holder_free),
                           sizeof(t_jpatcherholder), nullptr, ATOMTYPE_GIMME, 0);
    // These handlers take plain C pointers instead of atoms, so a caller must match each
    // signature: "getrect" needs a t_rect pointer, "getcomponentpeer" a void **.
    class_addmethod(c, as_method(holder_vis), "vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_invis), "invis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_settitle), "settitle", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_getrect), "getrect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_setrect), "setrect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_getdefaultfocuscomponent), "getdefaultfocuscomponent", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_paintsbackground), "paintsbackground", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_getcomponentpeer), "getcomponentpeer", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}
