/*
 * The toolbar item factory: finding the side's definition, the ids of its
 * entries, the default set, making each item, and refreshing their states.
 */
#include "patcher_toolbar_item_factory.h"

#include <cmath>
#include <cstring>

#include "../frame/patcher_toolbar_component.h"
#include "patcher_toolbar_item_component.h"
#include "vyl/internal/types.h"

namespace vyl::editor {

namespace {

// Turns a toolbar name and side into a list of entries and hands out item ids based on positions
// in that list. The constructor fills items once; getDefaultItemSet and getAllToolbarItemIds
// derive ids from it, and createItem and updateToolbar go back from id to entry through
// entryForId. Ids therefore stay valid only while the order of items is unchanged.
t_symbol *side_of_group(const t_jtoolbargroup &group, int position)
{
    switch (position) {
    case 0: return group.toolbar;
    case 1: return group.toptoolbar;
    case 2: return group.lefttoolbar;
    case 3: return group.righttoolbar;
    default: return nullptr;
    }
}

void append_toolbar_item(t_jtoolbaritem *item, std::vector<t_jtoolbaritem *> *items)
{
    items->push_back(item);
}

} // namespace

PatcherToolbarItemFactory::PatcherToolbarItemFactory(PatcherToolbarComponent *t, t_symbol *name, int side)
    : toolbar(t), position(side)
{
    // A group that is found decides alone, even when it names no toolbar for this side. Without a
    // group, the name itself serves as a toolbar name, but only for position 0.
    if (const t_jtoolbargroup *group = name ? jtoolbargroup_lookup(name) : nullptr)
        toolbarName = side_of_group(*group, position);
    else
        toolbarName = position == 0 ? name : nullptr;
    // With no definition, items stays empty and the default set is empty too.
    if (t_jtoolbar *definition = toolbarName ? jtoolbar_lookup(toolbarName) : nullptr)
        jtoolbar_funall(definition, as_method(append_toolbar_item), &items);
}

int PatcherToolbarItemFactory::idForEntry(t_symbol *name, size_t index)
{
    const char *text = name ? name->s_name : "";
    if (std::strcmp(text, "-") == 0)
        return separatorId;
    if (std::strcmp(text, " ") == 0)
        return fixedSpacerId;
    if (std::strcmp(text, "--") == 0)
        return flexibleSpacerId;
    if (std::strcmp(text, ":") == 0)
        return spacerId;
    // Adding 1 keeps 0 from being an id: the entry at index 2 gets id 3. A null name matches none
    // of the markers above and is numbered the same way.
    return int(index) + 1;
}

t_jtoolbaritem *PatcherToolbarItemFactory::entryForId(int itemId) const
{
    // With 5 entries, id 5 gives items[4], while 0, 6 and the negative special ids give null. The
    // lower bound matters for 0, which would otherwise index before the start.
    return itemId >= 1 && size_t(itemId) <= items.size() ? items[size_t(itemId) - 1] : nullptr;
}

void PatcherToolbarItemFactory::getAllToolbarItemIds(juce::Array<int> &ids)
{
    bool kinds[4] = {false, false, false, false};
    const int special[4] = {separatorId, fixedSpacerId, flexibleSpacerId, spacerId};
    // Special ids are gathered as flags so that each is listed once: entries a, -, b, - give 1, 3,
    // -1.
    for (size_t i = 0; i < items.size(); ++i) {
        const int id = idForEntry(items[i]->name, i);
        if (id > 0)
            ids.add(id);
        for (int k = 0; k < 4; ++k)
            kinds[k] = kinds[k] || id == special[k];
    }
    for (int k = 0; k < 4; ++k)
        if (kinds[k])
            ids.add(special[k]);
    if (isVertical())
        ids.add(marginId);
}

void PatcherToolbarItemFactory::getDefaultItemSet(juce::Array<int> &ids)
{
    if (items.empty())
        return;
    if (isVertical())
        ids.add(marginId);
    // Repeats and order are kept here, so a, -, b, - gives 1, -1, 3, -1.
    for (size_t i = 0; i < items.size(); ++i)
        ids.add(idForEntry(items[i]->name, i));
    if (isVertical())
        ids.add(marginId);
}

juce::ToolbarItemComponent *PatcherToolbarItemFactory::createItem(int itemId)
{
    if (t_jtoolbaritem *entry = entryForId(itemId); entry && toolbar)
        return new PatcherToolbarItemComponent(toolbar, itemId, entry);
    if (itemId == spacerId)
        return new Spacer();
    if (itemId == marginId)
        return new MarginComponent(toolbar);
    return nullptr;
}

bool PatcherToolbarItemFactory::Spacer::getToolbarItemSizes(int depth, bool, int &preferred, int &minimum,
                                                            int &maximum)
{
    const int s = int(std::lround(depth * 0.25));
    preferred = maximum = s;
    // The minimum never exceeds the preferred size: depth 40 gives 10 with minimum 4, depth 8
    // gives 2 with minimum 2.
    minimum = s < 5 ? s : 4;
    if (getEditingMode() != normalMode)
        preferred = maximum = depth / 2;
    return true;
}

bool PatcherToolbarItemFactory::MarginComponent::getToolbarItemSizes(int depth, bool, int &preferred, int &minimum,
                                                                     int &maximum)
{
    preferred = minimum = maximum = toolbar ? toolbar->getThickness() : depth;
    return true;
}

void PatcherToolbarItemFactory::updateToolbar()
{
    if (!toolbar)
        return;
    t_object *view = toolbar->getActivePatcherview();
    const bool active = toolbar->isWindowActive();
    for (int i = 0; i < toolbar->getNumItems(); ++i) {
        juce::ToolbarItemComponent *component = toolbar->getItemComponent(i);
        t_jtoolbaritem *entry = component ? entryForId(component->getItemId()) : nullptr;
        if (!entry)
            continue;
        // These starting values stand for whatever the status call does not write.
        long state = 0, enabled = 1;
        jtoolbaritem_getstatus(entry, view, &state, &enabled);
        // An inactive window disables the item whatever its own status says.
        component->setEnabled(enabled && active);
        if (auto *item = dynamic_cast<PatcherToolbarItemComponent *>(component)) {
            item->setState(state);
            item->updateCaption(entry, view);
            // Commands with this flag bit are repainted on every refresh, even if neither state
            // nor caption changed.
            if (entry->command && (entry->command->flags & 0x4000))
                item->repaint();
        }
    }
}

} // namespace vyl::editor
