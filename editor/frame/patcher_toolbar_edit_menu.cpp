/*
 * The edit menu of a patcher toolbar: on a popup click it offers to remove
 * the clicked item (unless it is permanent) and to add each item of the
 * definition that this patcher may show but does not show now; the choice
 * goes to the patcher as an exclusion or inclusion and the items are made
 * again.
 */
#include <cstdio>

#include "../toolbar/patcher_toolbar_item_component.h"
#include "../toolbar/patcher_toolbar_item_factory.h"
#include "patcher_frame_component.h"
#include "patcher_toolbar_component.h"
#include "vyl/attr_args.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/internal/obex.h"
#include "vyl/mess.h"
#include "vyl/translation.h"

namespace vyl::editor {

namespace {

constexpr int kRemoveId = 5000;

// The item's own label wins. jtoolbaritem_getlabel leaves label null when there is none to give,
// and the item's name then stands in.
t_symbol *label_of(t_jtoolbaritem *item)
{
    t_symbol *label = nullptr;
    jtoolbaritem_getlabel(item, &label);
    return label ? label : item->name;
}

// Names are compared as pointers, which works because gensym gives one symbol per string. The
// first match in the factory's order wins; null means the definition has no such entry.
t_jtoolbaritem *entry_named(const PatcherToolbarItemFactory &factory, t_symbol *name)
{
    for (t_jtoolbaritem *entry : factory.getItems())
        if (entry->name == name)
            return entry;
    return nullptr;
}

// The format is translated before the label goes in, so a translation must keep its single %s.
// Text over 511 bytes is cut, and a null label leaves the place empty.
std::string formatted(const char *format, t_symbol *label)
{
    char text[512] = {};
    std::snprintf(text, sizeof text, str_tr(format), label ? label->s_name : "");
    return text;
}

} // namespace

// The view's "toolbarcommandvisible" decides; any non-null result is a yes. getItemsToAdd asks
// with context 0 for what may be shown and with 1 for what is shown now. With no view, no name or
// no such method, the answer is yes for 0 and no for other contexts, so the item counts as allowed
// but not shown.
bool PatcherToolbarComponent::itemEligible(t_symbol *name, long context) const
{
    t_object *view = getActivePatcherview();
    t_symbol *visible = gensym("toolbarcommandvisible");
    if (!view || !name || !zgetfn(view, visible))
        return context == 0;
    return object_method(view, visible, name, reinterpret_cast<void *>(t_ptr_int(context))) != nullptr;
}

// Works in two passes: first the entries with a positive id that may be shown, then those of them
// not shown now. If A, B and C may be shown and B already is, the result is A, C. The order
// matters, since showEditMenu turns positions in this list into menu ids.
std::vector<t_symbol *> PatcherToolbarComponent::getItemsToAdd() const
{
    std::vector<t_symbol *> mayShow, toAdd;
    if (!factory)
        return toAdd;
    for (t_jtoolbaritem *entry : factory->getItems())
        if (PatcherToolbarItemFactory::idForEntry(entry->name, 0) > 0 && itemEligible(entry->name, 0))
            mayShow.push_back(entry->name);
    for (t_symbol *name : mayShow)
        if (!itemEligible(name, 1))
            toAdd.push_back(name);
    return toAdd;
}

// Gives the place where the menu opens, in screen coordinates, on the canvas side of the toolbar.
// The pointer sets the place along the toolbar and the toolbar's edge sets the other coordinate. A
// right toolbar whose left edge is at 1000 gives x 998 with leftOf set.
void PatcherToolbarComponent::getEditMenuPosition(juce::Point<int> p, juce::Rectangle<int> &rect, bool &above,
                                                  bool &leftOf) const
{
    const juce::Rectangle<int> s = getScreenBounds();
    above = leftOf = false;
    switch (position) {
    case bottom:
        rect = {p.x, s.getY(), 1, 1};
        above = true;
        break;
    case top: rect = {p.x, s.getBottom(), 1, 1}; break;
    case left: rect = {s.getRight(), p.y, 50, 1}; break;
    default:
        rect = {s.getX() - 2, p.y, 1, 1};
        leftOf = true;
        break;
    }
}

void PatcherToolbarComponent::showEditMenu(juce::Point<int> screenPoint, PatcherToolbarItemComponent *item)
{
    t_object *view = getActivePatcherview();
    // A view that has an owner gets the menu only if that owner is a "sornowner"; a view without
    // an owner passes.
    if (t_object *owner = view ? object_attr_getobj(view, gensym("owner")) : nullptr;
        owner && object_classname(owner) != gensym("sornowner"))
        return;
    // Stays null when the click hit no item or the item's command is in the "permanent" group, and
    // then no remove entry is made.
    t_symbol *removable = item && !jcommandgroup_contains(gensym("permanent"), jcommand_lookup(item->getName()))
                              ? item->getName()
                              : nullptr;
    const std::vector<t_symbol *> toAdd = getItemsToAdd();
    // Leaves before the menu is created, so there is nothing to destroy on this path.
    if ((!removable && toAdd.empty()) || !factory)
        return;
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_setstandardstyle(menu, 1, 0, 11);
    if (removable) {
        jpopupmenu_additem(menu, kRemoveId, formatted("Remove %s from Toolbar", label_of(item->getDefinition())).c_str(),
                           nullptr, 0, 0, nullptr);
        if (!toAdd.empty())
            jpopupmenu_addseparator(menu);
    }
    for (size_t i = 0; i < toAdd.size(); ++i) {
        t_jtoolbaritem *entry = entry_named(*factory, toAdd[i]);
        // Ids start at 1 because 0 or less counts as no choice below. They must also stay clear of
        // kRemoveId, which holds while fewer than 5000 items can be added.
        jpopupmenu_additem(menu, int(i) + 1, formatted("Add %s", entry ? label_of(entry) : toAdd[i]).c_str(),
                           nullptr, 0, 0, nullptr);
    }
    juce::Rectangle<int> r;
    bool above = false, leftOf = false;
    getEditMenuPosition(screenPoint, r, above, leftOf);
    const t_rect rect = {double(r.getX()), double(r.getY()), double(r.getWidth()), double(r.getHeight())};
    juce::Component::SafePointer<PatcherToolbarComponent> alive(this);
    const int chosen = leftOf  ? jpopupmenu_popup_leftofpt(menu, 0, 0, r.getX(), r.getY())
                       : above ? jpopupmenu_popup_aboverect(menu, 0, rect)
                               : jpopupmenu_popup_belowrect(menu, 0, rect);
    jpopupmenu_destroy(menu);
    t_object *p = patcher();
    if (!alive || !p || chosen <= 0)
        return;
    // The id is read against the same toAdd list that filled the menu: id 3 means toAdd[2].
    if (chosen == kRemoveId && removable)
        object_method(p, gensym("excludetoolbaritem"), removable);
    else if (chosen >= 1 && size_t(chosen) <= toAdd.size())
        object_method(p, gensym("includetoolbaritem"), toAdd[size_t(chosen) - 1]);
    else
        return;
    toolbarChanged();
}

} // namespace vyl::editor
