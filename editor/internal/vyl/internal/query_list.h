/*
 * The box class "querylist": object and abstraction names in thirteen
 * fixed categories, made once for the whole application and shared by
 * every query list, with a contains or starts-with filter that narrows
 * every category at once.  Each view shows a QueryListComponent with its
 * QueryList model.
 */
#ifndef VYL_INTERNAL_QUERY_LIST_H
#define VYL_INTERNAL_QUERY_LIST_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/hierarchical_list_box.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/list_box_component.h"
#include "vyl/internal/objectinfo.h"

/* Registers "querylist" in the "box" namespace (and "obc_objectinfo"). */
void querylist_initclass(void);
/* Frees the shared categories (they are made again by the next box). */
void querylist_freecategories(void);

namespace vyl::editor {

class QueryListComponent;

constexpr size_t k_querylist_filtersize = 64; // 63 bytes and the end

struct t_querylist {
    t_jbox box;
    QueryListComponent *component; // the last view's; the view owns it
    char contains[k_querylist_filtersize];
    char startswith[k_querylist_filtersize];
    t_symbol *selectedname;
    t_symbol *fontname;
    double scrollpos;
};

class QueryList : public HierarchicalListBoxModel {
public:
    explicit QueryList(t_querylist *box) : box(box) {}

    int getNumSections() override;
    void *getSectionAtIndex(int index) override;
    bool isSectionOpen(void *section) override;
    void sectionSetOpen(void *section, bool open) override;
    bool sectionShowsAll(void *section) override;
    void sectionSetShowsAll(void *section, bool showAll) override;
    bool isSectionHeaderVisible(void *section) override;
    int getNumRowsForSection(void *section) override;
    juce::String getSectionHeaderName(void *section) override;
    int getSectionDefaultShowingItemCount(void *) override { return 10; }
    void getSectionItem(void *section, int row, juce::Image &icon, juce::Image *secondIcon, juce::String &text,
                        juce::String &secondText) override;
    void sectionItemClicked(void *section, int row, const juce::MouseEvent &e) override;
    void sectionItemDoubleClicked(void *section, int row, const juce::MouseEvent &e) override;
    void selectedRowsChangedInSection(void *section, int row) override;
    bool paintSectionRowItem(void *section, int row, juce::Graphics &g, int width, int height,
                             bool selected) override;
    bool paintSectionHeader(void *section, juce::Graphics &g, int width, int height, bool selected) override;
    int getRowHeight() override { return 22; }
    bool getSelectionIsCircular() override { return false; }
    bool getTopIsSelectable() override { return false; }
    juce::String getSectionDragSourceDescription(void *section, const juce::SparseSet<int> &rows) override;

    /* The header's title: the name and the matching count. */
    juce::String headerTitle(void *section);
    /* The r-th marked item of the section, or null. */
    t_objectinfo *itemAt(void *section, int row);

    HierarchicalListBox *list = nullptr;

private:
    t_querylist *box;
};

/* Every one on the screen is reloaded when the categories are freed. */
class QueryListComponent : public ListBoxComponent<QueryList> {
public:
    explicit QueryListComponent(t_querylist *box);
    ~QueryListComponent() override;
};

} // namespace vyl::editor

#endif
