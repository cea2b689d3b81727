/*
 * The toolbar controls' shared component: its value, the colours by the
 * window's state and captions passed to the item; and the value menu
 * component.
 */
#include "toolbar_control_component.h"
#include "toolbar_colours.h"

#include <algorithm>

#include "../frame/patcher_toolbar_component.h"
#include "patcher_toolbar_item_component.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace vyl::editor {

// Builds the kernel object behind a toolbar control and gives its drawing component a value, theme
// colours and a link to the toolbar item. A control's init function makes its class with
// toolbarcontrol_class, adds its own methods and then registers it; its new method calls
// toolbarcontrol_alloc, and "createcomponent" later fills the component field. The record is cast
// from what the class allocates, so a control's own struct must begin with t_toolbarcontrol and
// must set its further fields itself.
t_toolbarcontrol *toolbarcontrol_alloc(t_class *c, PatcherToolbarItemComponent *item, t_jcontrol *control)
{
    if (!c || !item || !control)
        return nullptr;
    auto *x = static_cast<t_toolbarcontrol *>(object_alloc(c));
    if (!x)
        return nullptr;
    x->item = item;
    x->control = control;
    x->component = nullptr;
    return x;
}

t_class *toolbarcontrol_class(const char *name, method mnew, method mfree, long size, method createcomponent,
                              method notify)
{
    t_class *c = class_new(name, mnew, mfree, size, nullptr, ATOMTYPE_CANT, 0);
    class_addmethod(c, createcomponent, "createcomponent", ATOMTYPE_CANT, 0);
    if (notify)
        class_addmethod(c, notify, "notify", ATOMTYPE_CANT, 0);
    return c;
}

void toolbarcontrol_register(t_class *c, t_class **keep)
{
    // The kept pointer is set last. Until then it is null, and toolbarcontrol_alloc refuses a null
    // class.
    class_register(gensym("nobox"), c);
    *keep = c;
}

t_object *toolbarcontrol_application()
{
    return static_cast<t_object *>(gensym("vyl")->s_thing);
}

bool toolbarcontrol_attribute_changed(t_symbol *msg, void *data, const char *name)
{
    // Symbols are unique per name, so comparing pointers compares names. The data test must come
    // before the call that asks it for its name.
    return msg == gensym("attr_modified") && data &&
           object_method(data, gensym("getname")) == static_cast<void *>(gensym(name));
}

bool toolbarcontrol_activeview_changed(const t_toolbarcontrol *x, t_object *followed, t_symbol *msg, void *sender,
                                       void *data, t_object **view)
{
    t_object *app = toolbarcontrol_application();
    if (!app || sender != app ||
        (msg != gensym("activewindow") && !toolbarcontrol_attribute_changed(msg, data, "activewindow")) ||
        !object_attr_getobj(app, gensym("activewindow")))
        return false;
    *view = x->item ? x->item->getActivePatcherview() : nullptr;
    // The view is written even when the answer is false because it is the one already followed;
    // the earlier return leaves it untouched.
    return *view != followed;
}

ToolbarControlComponent::ToolbarControlComponent(PatcherToolbarItemComponent *i, t_object *o, t_jcontrol *c)
    : item(i), owner(o), control(c)
{
}

void ToolbarControlComponent::setValue(int v)
{
    v = std::clamp(v, 0, 127);
    // The comparison follows the clamp, so 200 on a control already at 127 causes no repaint.
    if (v == value)
        return;
    value = v;
    repaint();
}

bool ToolbarControlComponent::isToolbarActive() const
{
    PatcherToolbarComponent *toolbar = item ? item->getPatcherToolbar() : nullptr;
    return toolbar && toolbar->isWindowActive();
}

void ToolbarControlComponent::getEnabledColors(juce::Colour &on, juce::Colour &off) const
{
    if (isToolbarActive() && isEnabled()) {
        on = toolbar_colour("toolbar_enabled_on");
        off = toolbar_colour("toolbar_enabled_off");
    } else {
        // On and off become the same colour here, so a control in an inactive window does not show
        // its state by these two.
        on = off = toolbar_colour("toolbar_disabled_inactive");
    }
}

void ToolbarControlComponent::getDisabledColor(juce::Colour &c) const
{
    c = toolbar_colour(isToolbarActive() ? "toolbar_disabled_active" : "toolbar_disabled_inactive");
}

void ToolbarControlComponent::getBackgroundColor(juce::Colour &c) const
{
    c = toolbar_colour(isToolbarActive() ? "toolbar_background_active" : "toolbar_background_inactive");
}

void ToolbarControlComponent::mouseEnter(const juce::MouseEvent &e)
{
    // The item gets the event in its own coordinates, as if the pointer had entered the item
    // itself.
    if (item)
        item->mouseEnter(e.getEventRelativeTo(item));
}

void ToolbarControlComponent::mouseExit(const juce::MouseEvent &e)
{
    if (item)
        item->mouseExit(e.getEventRelativeTo(item));
}

ToolbarMenuComponent::ToolbarMenuComponent(PatcherToolbarItemComponent *i, t_object *o, t_jcontrol *c)
    : ToolbarControlComponent(i, o, c), BasicMenu(this, o, i ? i->getActivePatcherview() : nullptr)
{
}

void ToolbarMenuComponent::paint(juce::Graphics &g)
{
    juce::Colour on, off;
    getEnabledColors(on, off);
    paintMenu(g, off);
}

void ToolbarMenuComponent::mouseDown(const juce::MouseEvent &e)
{
    // The item is told that the pointer has left before the menu opens, so it can end its hover
    // state first.
    mouseExit(e);
    mouseDownMenu(e);
}

} // namespace vyl::editor
