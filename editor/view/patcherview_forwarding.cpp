/*
 * The small messages by which other code reaches the view's canvas, its
 * boxes' components, its frame, its window and its owner: the palette drop
 * marker, box layers, toolbars and the drawer, click screens, the overlays
 * for a disabled interface and a frozen device, keyboard focus, file drags
 * the owner may take, temporary windows that follow the application's
 * activity, and child components.  Each does nothing (or answers the value
 * its comment gives) without the part it needs.  Main thread only.
 */
#include "patcherview_record.h"
#include "vyl/internal/class.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/object.h"
#include "vyl/patcherbrowser.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::editor::view {
namespace {

BoxComponent *component_of(t_patcherview *x, t_object *box)
{
    return x->patchercomponent && box ? x->patchercomponent->boxComponentFromBox(box) : nullptr;
}

void *answer(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

void view_showtarget(t_patcherview *x, t_atom_long flag, t_atom_long px, t_atom_long py)
{
    if (!x->patchercomponent)
        return;
    if (flag)
        x->patchercomponent->showTarget(static_cast<int>(px), static_cast<int>(py));
    else
        x->patchercomponent->hideTarget();
}

// ---- Box layers: -1 (or null) for a box the canvas does not show ----

t_object *view_getboxlayer(t_patcherview *x, t_object *box, t_symbol *name)
{
    BoxComponent *c = component_of(x, box);
    return c ? c->getLayer(name, true) : nullptr;
}

void *view_invalidateboxlayer(t_patcherview *x, t_object *box, t_symbol *name)
{
    BoxComponent *c = component_of(x, box);
    return answer(c ? c->invalidateLayer(name) : -1);
}

void *view_removeboxlayer(t_patcherview *x, t_object *box, t_symbol *name)
{
    BoxComponent *c = component_of(x, box);
    return answer(c ? c->removeLayer(name) : -1);
}

void *view_invalidateallboxlayers(t_patcherview *x, t_object *box)
{
    BoxComponent *c = component_of(x, box);
    if (!c)
        return answer(-1);
    c->invalidateOwnLayers();
    return answer(0);
}

// ---- The frame ----

void view_refreshtoolbars(t_patcherview *x)
{
    if (x->patcherframe && x->toolbarvisible)
        x->patcherframe->toolbarChanged();
}

void view_getdrawerwidth(t_patcherview *x, t_atom_long *out)
{
    if (out)
        *out = x->patcherframe ? x->patcherframe->getDrawerWidth() : 0;
}

void view_addclickscreen(t_patcherview *x, t_object *owner, t_atom_long top, t_atom_long left, t_atom_long bottom,
                         t_atom_long right)
{
    if (x->patcherframe)
        x->patcherframe->addClickScreen(owner,
                                        juce::BorderSize<int>(static_cast<int>(top), static_cast<int>(left),
                                                              static_cast<int>(bottom), static_cast<int>(right)));
}

void view_removeclickscreen(t_patcherview *x)
{
    if (x->patcherframe)
        x->patcherframe->removeClickScreen();
}

void view_unlockunpinnedtoolbar(t_patcherview *x, t_atom_long side)
{
    if (!x->patcherframe)
        return;
    if (PatcherToolbarComponent *toolbar = x->patcherframe->getPatcherToolbarComponent(static_cast<int>(side)))
        toolbar->lockDynamicToolbar(false);
}

// ---- The owner and the window ----

void view_updatelookandfeel(t_patcherview *x)
{
    static t_symbol *const updatelookandfeel = gensym("updatelookandfeel");
    if (x->owner && zgetfn(x->owner, updatelookandfeel))
        object_method(x->owner, updatelookandfeel);
}

/* Only the window's own view closes it: a tab's view answers 0. */
void *view_wclose(t_patcherview *x)
{
    static t_symbol *const close = gensym("close");
    if (!x->wind || root_view(x) != x || !zgetfn(x->wind, close))
        return answer(0);
    return object_method(x->wind, close);
}

// ---- Overlays and focus ----

void view_disableui(t_patcherview *x, t_atom_long flag)
{
    if (x->patchercomponent)
        x->patchercomponent->setDisabledScreenVisible(flag != 0);
}

/* Kind 2 is the device's frozen state; the other kinds show nothing. */
void view_devicestate(t_patcherview *x, t_atom_long kind, t_atom_long value)
{
    if (x->patchercomponent && kind == 2)
        x->patchercomponent->setFrozenScreenVisible(value != 0);
}

void view_colors_changed(t_patcherview *x)
{
    if (x->patchercomponent)
        x->patchercomponent->updateFrozenScreenColour();
}

void view_select(t_patcherview *x)
{
    if (x->patchercomponent)
        x->patchercomponent->grabKeyboardFocus();
}

void *view_hasfocus(t_patcherview *x)
{
    return answer(x->patchercomponent && x->patchercomponent->hasKeyboardFocus(true) ? 1 : 0);
}

/* The component joins the canvas in front of its other children; the
   caller keeps it. */
void view_setchildcomponent(t_patcherview *x, juce::Component *component)
{
    if (x->patchercomponent && component)
        x->patchercomponent->addAndMakeVisible(component);
}

// ---- File drags, which only an owner takes ----

void *call_owner_drag(t_patcherview *x, t_symbol *selector, const t_pt *point, t_atom_long argc, t_atom *argv)
{
    method fn = x->owner ? zgetfn(x->owner, selector) : nullptr;
    if (!fn || !point)
        return nullptr;
    return native::call_as<void *>(fn, static_cast<void *>(x->owner), static_cast<void *>(&x->ob), argc,
                                   static_cast<void *>(argv), point->x, point->y);
}

/* An owner without its own test takes the drag when it takes drops. */
void *view_isinterestedinfiledrag(t_patcherview *x, t_pt *point, t_atom_long argc, t_atom *argv)
{
    static t_symbol *const interested = gensym("isinterestedinfiledrag"), *const dropfiles = gensym("dropfiles");
    if (!x->owner)
        return answer(0);
    if (zgetfn(x->owner, interested))
        return call_owner_drag(x, interested, point, argc, argv);
    return answer(zgetfn(x->owner, dropfiles) ? 1 : 0);
}

template <const char *Selector>
void *view_owner_drag(t_patcherview *x, t_pt *point, t_atom_long argc, t_atom *argv)
{
    return call_owner_drag(x, gensym(Selector), point, argc, argv);
}

constexpr char k_dragenter[] = "dragenter";
constexpr char k_dragmove[] = "dragmove";
constexpr char k_dragexit[] = "dragexit";
constexpr char k_dropfiles[] = "dropfiles";

// ---- Temporary windows: shown while the application is active ----

void view_processactive(t_patcherview *x, t_atom_long active)
{
    if (!x->tempwindows)
        return;
    t_symbol *message = gensym(active ? "vis" : "invis");
    std::vector<t_object *> windows;
    for (t_atom_long k = 0; k < linklist_getsize(x->tempwindows); ++k)
        windows.push_back(static_cast<t_object *>(linklist_getindex(x->tempwindows, k)));
    for (t_object *window : windows)
        if (zgetfn(window, message))
            object_method(window, message);
}

void view_addtempwindow(t_patcherview *x, t_object *window)
{
    if (!window)
        return;
    if (!x->tempwindows) {
        x->tempwindows = linklist_new();
        if (!x->tempwindows)
            return;
        linklist_flags(x->tempwindows, OBJ_FLAG_REF); // the windows are not the view's
    }
    linklist_append(x->tempwindows, window);
}

void view_removetempwindow(t_patcherview *x, t_object *window)
{
    if (x->tempwindows && window)
        linklist_chuckobject(x->tempwindows, window);
}

} // namespace

void add_forwarding_methods(t_class *c)
{
    add_cant_methods(c, {
                            {as_method(view_showtarget), "showtarget"},
                            {as_method(view_getboxlayer), "getboxlayer"},
                            {as_method(view_invalidateboxlayer), "invalidateboxlayer"},
                            {as_method(view_removeboxlayer), "removeboxlayer"},
                            {as_method(view_invalidateallboxlayers), "invalidateallboxlayers"},
                            {as_method(view_refreshtoolbars), "refreshtoolbars"},
                            {as_method(view_getdrawerwidth), "getdrawerwidth"},
                            {as_method(view_addclickscreen), "addclickscreen"},
                            {as_method(view_removeclickscreen), "removeclickscreen"},
                            {as_method(view_unlockunpinnedtoolbar), "unlockunpinnedtoolbar"},
                            {as_method(view_updatelookandfeel), "updatelookandfeel"},
                            {as_method(view_wclose), "wclose"},
                            {as_method(view_disableui), "disableui"},
                            {as_method(view_devicestate), "devicestate"},
                            {as_method(view_colors_changed), "colors_changed"},
                            {as_method(view_select), "select"},
                            {as_method(view_hasfocus), "hasfocus"},
                            {as_method(view_setchildcomponent), "setchildcomponent"},
                            {as_method(view_isinterestedinfiledrag), "isinterestedinfiledrag"},
                            {as_method(view_owner_drag<k_dragenter>), k_dragenter},
                            {as_method(view_owner_drag<k_dragmove>), k_dragmove},
                            {as_method(view_owner_drag<k_dragexit>), k_dragexit},
                            {as_method(view_owner_drag<k_dropfiles>), k_dropfiles},
                            {as_method(view_processactive), "processactive"},
                            {as_method(view_addtempwindow), "addtempwindow"},
                            {as_method(view_removetempwindow), "removetempwindow"},
                        });
}

} // namespace vyl::editor::view
