/*
 * The box class "refbar": the sectioned list of a class's inlets, outlets,
 * arguments, messages, attributes, examples, see-also documents, tags and
 * constructors, read from its class information (or the categories of an
 * operator dictionary), filtered by text.  The model `refbar` answers the
 * hierarchical list; `refbarComponent` shows it in a patcher view.
 */
#ifndef VYL_INTERNAL_REFBAR_H
#define VYL_INTERNAL_REFBAR_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/hierarchical_list_box.h"
#include "vyl/internal/list_box_component.h"
#include "vyl/types.h"

struct _objectinfo;

/* Registers "refbar" in the "box" namespace. */
void refbar_initclass();

namespace vyl::editor {

class refbar : public HierarchicalListBoxModel {
public:
    explicit refbar(t_object *box) : box(box) {}

    int getNumSections() override;
    void *getSectionAtIndex(int index) override;
    bool isSectionOpen(void *section) override;
    void sectionSetOpen(void *section, bool open) override;
    bool sectionShowsAll(void *section) override;
    void sectionSetShowsAll(void *section, bool showAll) override;
    bool isSectionHeaderVisible(void *section) override;
    int getNumRowsForSection(void *section) override;
    juce::String getSectionHeaderName(void *section) override;
    int getSectionDefaultShowingItemCount(void *) override { return 150; }
    bool getSectionHeaderShowItemCount(void *) override { return false; }
    juce::Font getSectionHeaderFont(void *section) override;
    void getSectionItem(void *section, int row, juce::Image &icon, juce::Image *secondIcon, juce::String &text,
                        juce::String &secondText) override;
    void sectionItemClicked(void *, int, const juce::MouseEvent &) override {}
    void sectionItemDoubleClicked(void *section, int row, const juce::MouseEvent &) override;
    void selectedRowsChangedInSection(void *section, int row) override;
    bool paintSectionRowItem(void *section, int row, juce::Graphics &g, int width, int height,
                             bool selected) override;
    bool paintSectionHeader(void *section, juce::Graphics &g, int width, int height, bool selected) override;
    juce::Colour getSectionHeaderBackgroundColour(void *section, bool selected) override;
    juce::Colour getSectionHeaderTextColour(void *section, bool selected) override;
    juce::Colour getSectionItemTextColour(void *section, int row, bool selected) override;
    int getRowHeight() override { return 24; }
    bool getSelectionIsCircular() override { return false; }
    bool getTopIsSelectable() override { return false; }
    juce::String getSectionDragSourceDescription(void *section, const juce::SparseSet<int> &rows) override;

    /* The row at a place among the section's shown rows, or null. */
    _objectinfo *getRow(void *section, int row);
    /* The double-click's action, without a mouse. */
    void openRow(void *section, int row);
    /* The list the model answers, for the selection of a drag and the
       stripes; null while none shows it. */
    HierarchicalListBox *list = nullptr;

private:
    t_object *box;
};

using refbarComponent = ListBoxComponent<refbar>;

} // namespace vyl::editor

#endif
