/*
 * The box class "obc": object classes in collapsible categories ("Basic"
 * first, then by name), from the object-category database through the
 * filter its caller supplies.  Each view shows an
 * ObjectsByCategoryComponent with its ObjectsByCategory model; the box
 * tells its clients of selections, double clicks and Alt-clicks.
 */
#ifndef VYL_INTERNAL_OBJECTS_BY_CATEGORY_H
#define VYL_INTERNAL_OBJECTS_BY_CATEGORY_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/hierarchical_list_box.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/list_box_component.h"
#include "vyl/internal/objectinfo.h"

/* Registers "obc" in the "box" namespace (and "obc_objectinfo"). */
void obc_initclass(void);

namespace vyl::editor {
class ObjectsByCategoryComponent;
}

struct t_catinfo {
    t_symbol *name;
    t_objectinfo **objects; /* name order; the array and the entries are the box's */
    char open;
    char showsall;
    long filled;
    long count;
};

struct t_obc {
    t_jbox box;
    vyl::editor::ObjectsByCategoryComponent *component; /* the view owns it */
    t_symbol *selectedname;
    t_symbol *fontname;
    t_symbol *dragrole;
    double scrollpos;
    t_catinfo *categories; /* null when there are none */
    t_catinfo *previous;
    long fillindex;
    long previouscount;
    long count;
};

namespace vyl::editor {

class ObjectsByCategory : public HierarchicalListBoxModel {
public:
    explicit ObjectsByCategory(t_obc *box) : box(box) {}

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
    juce::String getSectionDragSourceDescription(void *section, const juce::SparseSet<int> &rows) override;

    /* The header's title: the name and its count, "(10 of 57)" while the
       section shows its first 10 only. */
    juce::String headerTitle(void *section);
    /* The entry at a row of the section, or null. */
    t_objectinfo *entryAt(void *section, int row);

    HierarchicalListBox *list = nullptr; // the list showing the model

private:
    t_obc *box;
};

class ObjectsByCategoryComponent : public ListBoxComponent<ObjectsByCategory> {
public:
    using ListBoxComponent::ListBoxComponent;

    bool firstFill = true; // until the first "performfilter" filled the list
};

} // namespace vyl::editor

#endif
