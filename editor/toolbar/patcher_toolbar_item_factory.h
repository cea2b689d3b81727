/*
 * The maker of a patcher toolbar's items from one toolbar definition of the
 * interface file: the side's definition found through a toolbar group (or
 * a plain toolbar name for the bottom side), the default item set with
 * separators, spacers and, on vertical toolbars, a square margin at each
 * end, and the refresh of every item's enabled, toggle and caption state.
 */
#ifndef VYL_EDITOR_TOOLBAR_PATCHER_TOOLBAR_ITEM_FACTORY_H
#define VYL_EDITOR_TOOLBAR_PATCHER_TOOLBAR_ITEM_FACTORY_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "vyl/internal/jtoolbar.h"

namespace vyl::editor {

class PatcherToolbarComponent;

class PatcherToolbarItemFactory : public juce::ToolbarItemFactory {
public:
    /* Ids the toolbar gives its special items. */
    enum SpecialIds { separatorId = -1, fixedSpacerId = -2, flexibleSpacerId = -3, spacerId = -100, marginId = -101 };

    /* toolbar may be null: the factory then only answers ids and sets. */
    PatcherToolbarItemFactory(PatcherToolbarComponent *toolbar, t_symbol *name, int position);

    void getAllToolbarItemIds(juce::Array<int> &ids) override;
    void getDefaultItemSet(juce::Array<int> &ids) override;
    juce::ToolbarItemComponent *createItem(int itemId) override;

    /* Refreshes every item's enabled and toggle states and its caption. */
    void updateToolbar();

    t_symbol *getToolbarName() const { return toolbarName; }
    const std::vector<t_jtoolbaritem *> &getItems() const { return items; }
    /* The entry of the item id, or null. */
    t_jtoolbaritem *entryForId(int itemId) const;
    /* The id of an entry's name at that index. */
    static int idForEntry(t_symbol *name, size_t index);

    /* A blank the length of a quarter of the toolbar's depth. */
    class Spacer : public juce::ToolbarItemComponent {
    public:
        Spacer() : juce::ToolbarItemComponent(spacerId, {}, false) {}
        bool getToolbarItemSizes(int depth, bool vertical, int &preferred, int &minimum, int &maximum) override;
        void paintButtonArea(juce::Graphics &, int, int, bool, bool) override {}
        void contentAreaChanged(const juce::Rectangle<int> &) override {}
    };

    /* A square as deep as the toolbar, at both ends of vertical toolbars. */
    class MarginComponent : public juce::ToolbarItemComponent {
    public:
        explicit MarginComponent(PatcherToolbarComponent *t)
            : juce::ToolbarItemComponent(marginId, "margin", false), toolbar(t) {}
        bool getToolbarItemSizes(int depth, bool vertical, int &preferred, int &minimum, int &maximum) override;
        void paintButtonArea(juce::Graphics &, int, int, bool, bool) override {}
        void contentAreaChanged(const juce::Rectangle<int> &) override {}

    private:
        PatcherToolbarComponent *toolbar;
    };

private:
    bool isVertical() const { return position == 2 || position == 3; }

    PatcherToolbarComponent *toolbar;
    t_symbol *toolbarName = nullptr;
    int position;
    std::vector<t_jtoolbaritem *> items;
};

} // namespace vyl::editor

#endif
