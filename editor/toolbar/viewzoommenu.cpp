/*
 * The toolbar control "viewzoommenu": a value menu of the zoom steps that
 * shows the zoom of the patcher view active in its window and sets it on
 * a choice, following the view's changes and the window's active view.
 */
#include <cstdio>
#include <string>

#include "patcher_toolbar_item_component.h"
#include "toolbar_control_component.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/types.h"
#include "vyl/mess.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

struct t_viewzoommenu {
    t_toolbarcontrol base;
    t_object *view; /* the view followed (attached) */
    // The zoom last read from the view, kept so that a component created after the control can
    // show it at once.
    double zoom;
};

t_class *s_viewzoommenu_class = nullptr;

// Adding 0.5 before the cut to int rounds to the nearest percent: 100 * 0.29 comes out just under
// 29 in floating point and would otherwise read "28%".
std::string percent_text(double zoom)
{
    char text[32] = {};
    std::snprintf(text, sizeof text, "%d%%", int(100 * zoom + 0.5));
    return text;
}

// Without a view the zoom counts as 1.0, shown as 100%.
double zoom_of(t_object *view)
{
    return view ? object_attr_getfloat(view, gensym("zoomfactor")) : 1.0;
}

/* The object whose zoom a choice sets: the one the active view's window
   is associated with. */
t_object *zoom_target(t_object *view)
{
    t_object *window = nullptr;
    if (view)
        object_method(view, gensym("getwind"), &window);
    t_object *assoc = window ? static_cast<t_object *>(object_method(window, gensym("getassoc"))) : nullptr;
    // Without a window or an associated object the view itself is the target.
    return assoc ? assoc : view;
}

class ToolbarViewZoomMenuComponent : public ToolbarMenuComponent {
public:
    ToolbarViewZoomMenuComponent(PatcherToolbarItemComponent *i, t_object *o, t_jcontrol *c)
        : ToolbarMenuComponent(i, o, c)
    {
        long count = 0;
        const int *steps = nullptr;
        // The count stays 0 if no table is delivered, and the menu then has no steps.
        patcherview_get_zoomtable(i ? i->getActivePatcherview() : nullptr, &count, &steps);
        // The table holds whole percentages: a step of 75 becomes the item "75%" with the value
        // 0.75, the unit the "zoomfactor" attribute uses.
        for (long k = 0; k < count && steps; ++k)
            addMenuItem(percent_text(steps[k] / 100.0), steps[k] / 100.0);
        setSelectedItemByValue(1.0);
    }
    // The text goes along with the value so that a zoom between the steps can be shown too: 0.83
    // reads "83%" even if no item has that value.
    void setZoomFactor(double z)
    {
        setSelectedItemByValueWithText(z, juce::String(percent_text(z)));
    }
    // Sets the attribute and leaves the control's own record alone; x->zoom is brought up to date
    // when the followed view reports its change to viewzoommenu_notify.
    void itemSelected() override
    {
        if (t_object *target = zoom_target(item ? item->getActivePatcherview() : nullptr))
            object_attr_setfloat(target, gensym("zoomfactor"), getSelectedValue());
    }
};

ToolbarViewZoomMenuComponent *component_of(t_viewzoommenu *x)
{
    return static_cast<ToolbarViewZoomMenuComponent *>(x->base.component);
}

// Moves the attachment from the old view to the new one, either of which may be null, then reads
// the new zoom and shows it if a component exists. The old view must be detached before its
// pointer is overwritten.
void follow(t_viewzoommenu *x, t_object *view)
{
    if (x->view)
        object_detach_byptr(x, x->view);
    x->view = view;
    if (view)
        object_attach_byptr(x, view);
    x->zoom = zoom_of(view);
    if (ToolbarViewZoomMenuComponent *c = component_of(x))
        c->setZoomFactor(x->zoom);
}

void *viewzoommenu_new(PatcherToolbarItemComponent *item, t_jcontrol *control)
{
    auto *x = reinterpret_cast<t_viewzoommenu *>(toolbarcontrol_alloc(s_viewzoommenu_class, item, control));
    if (!x)
        return nullptr;
    // Must come before follow, which would try to detach from whatever the field holds.
    x->view = nullptr;
    follow(x, item->getActivePatcherview());
    // Attached to the application as well, so that its notices reach viewzoommenu_notify and can
    // reveal a change of the active view.
    if (t_object *app = toolbarcontrol_application())
        object_attach_byptr(x, app);
    return x;
}

// Undoes both attachments; the view's is skipped if the view was freed earlier.
void viewzoommenu_free(t_viewzoommenu *x)
{
    if (x->view)
        object_detach_byptr(x, x->view);
    if (t_object *app = toolbarcontrol_application())
        object_detach_byptr(x, app);
}

void viewzoommenu_createcomponent(t_viewzoommenu *x, juce::Component **out)
{
    auto *c = new ToolbarViewZoomMenuComponent(x->base.item, &x->base.ob, x->base.control);
    // Replaces the constructor's initial choice of 100% with the zoom already read by follow.
    c->setZoomFactor(x->zoom);
    x->base.component = c;
    if (out)
        *out = c;
}

// Notices from the followed view update the zoom or end the following; any others are checked for
// a change of the active view.
t_kernel_err viewzoommenu_notify(t_viewzoommenu *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (sender == x->view && x->view) {
        if (msg == gensym("free")) {
            // Cleared without detaching, since the view is going away; follow and
            // viewzoommenu_free then skip it. The zoom shown stays until another view is followed.
            x->view = nullptr;
        } else if (msg == gensym("zoomfactor") || toolbarcontrol_attribute_changed(msg, data, "zoomfactor")) {
            x->zoom = zoom_of(x->view);
            if (ToolbarViewZoomMenuComponent *c = component_of(x))
                c->setZoomFactor(x->zoom);
        }
    } else if (t_object *view = nullptr;
               toolbarcontrol_activeview_changed(&x->base, x->view, msg, sender, data, &view)) {
        follow(x, view);
    }
    return KERNEL_ERR_NONE;
}

} // namespace

} // namespace vyl::editor

void viewzoommenu_initclass(void)
{
    using namespace vyl::editor;
    if (s_viewzoommenu_class)
        return;
    // Built with class_new directly, so "createcomponent" and "notify" have to be added by hand
    // here, where the other controls pass these functions to toolbarcontrol_class.
    t_class *c = class_new("viewzoommenu", as_method(viewzoommenu_new), as_method(viewzoommenu_free),
                           sizeof(t_viewzoommenu), nullptr, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(viewzoommenu_createcomponent), "createcomponent", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(viewzoommenu_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    // Set last, this both supplies viewzoommenu_new with its class and makes a later call return
    // early.
    s_viewzoommenu_class = c;
}
