/*
 * The sectioned list: a one-column toolkit list whose rows are grouped into
 * sections.  A section may show a header row (disclosure triangle, title,
 * item count, "Show More" / "Show Less" link), may be open or closed, and
 * may show only its first rows until the user asks for all of them.
 *
 * The list stores nothing: every question about sections, rows, texts,
 * colours and fonts goes to its HierarchicalListBoxModel, whose every
 * operation has a default.  A section is an opaque pointer that only the
 * model interprets (compared by pointer, null for none); a row is the row
 * within its section, -1 for the header.  The list maps the toolkit's flat
 * rows to sections on every call and caches nothing, so an owner that
 * changes its sections calls updateContent().  Main thread only.
 */
#ifndef VYL_INTERNAL_HIERARCHICAL_LIST_BOX_H
#define VYL_INTERNAL_HIERARCHICAL_LIST_BOX_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class HierarchicalListBoxModel {
public:
    virtual ~HierarchicalListBoxModel() = default;

    // The sections and their state.
    virtual int getNumSections() { return 0; }
    virtual void *getSectionAtIndex(int index) { return nullptr; }
    virtual bool sectionHeaderIsSelectable(void *section) { return false; }
    virtual bool isSectionOpen(void *section) { return false; }
    virtual void sectionSetOpen(void *section, bool open) {}
    virtual bool sectionShowsAll(void *section) { return false; }
    virtual void sectionSetShowsAll(void *section, bool showAll) {}
    virtual bool isSectionHeaderVisible(void *section) { return false; }
    /* The selection moved past an end onto the owner's "top" (a text
       field above the list): nothing is selected any more. */
    virtual void topWasSelected() {}
    virtual int getNumRowsForSection(void *section) { return 0; }
    /* True when the section has more rows than it shows by default. */
    virtual bool sectionShowsMoreOrLess(void *section);

    // The header.
    virtual juce::String getSectionHeaderName(void *section) { return {}; }
    /* 0 shows every row. */
    virtual int getSectionDefaultShowingItemCount(void *section) { return 20; }
    virtual juce::String getSectionHeaderShowMoreText(void *section);
    virtual bool getSectionHeaderShowItemCount(void *section) { return true; }
    virtual juce::Image getSectionHeaderIcon(void *section) { return {}; }
    virtual juce::Font getSectionHeaderFont(void *section);

    // The items.
    /* Sets the icon and both texts; secondIcon, when given, is left alone
       by the default. */
    virtual void getSectionItem(void *section, int row, juce::Image &icon, juce::Image *secondIcon,
                                juce::String &text, juce::String &secondText);
    virtual juce::Font getSectionItemFont(void *section, int row);

    // Notices.
    virtual void sectionOpeningChanged(void *section) {}
    virtual void sectionShowingAllChanged(void *section) {}
    virtual void sectionItemSelected(void *section, int row) {}
    virtual void sectionItemClicked(void *section, int row, const juce::MouseEvent &) {}
    virtual void sectionItemDoubleClicked(void *section, int row, const juce::MouseEvent &) {}
    virtual void sectionHeaderSelected(void *section) {}
    /* True when the model took the click itself. */
    virtual bool sectionHeaderClicked(void *section, const juce::MouseEvent &) { return false; }
    virtual bool sectionHeaderDoubleClicked(void *section, const juce::MouseEvent &) { return false; }
    virtual void selectedRowsChangedInSection(void *section, int row) {}

    // Painting: true when the model painted the row itself.
    virtual bool paintSectionRowItem(void *section, int row, juce::Graphics &, int width, int height, bool selected)
    {
        return false;
    }
    virtual bool paintSectionHeader(void *section, juce::Graphics &, int width, int height, bool selected)
    {
        return false;
    }
    virtual void drawDisclosureTriangle(void *section, juce::Graphics &g, int width, int height, bool open,
                                        bool selected, bool third);
    /* The link, ending 5 pixels from the right edge, in the current font
       and colour. */
    virtual void drawMoreOrLess(void *section, juce::Graphics &g, int width, int height);
    /* A component for an item row; the model takes over existing (the
       default deletes it). */
    virtual juce::Component *refreshComponentForSectionRow(void *section, int row, bool selected,
                                                           juce::Component *existing);
    virtual juce::Colour getSectionHeaderBackgroundColour(void *section, bool selected)
    {
        return juce::Colours::lightgrey;
    }
    virtual juce::Colour getSectionHeaderTextColour(void *section, bool selected) { return juce::Colours::darkgrey; }
    virtual juce::Colour getSectionItemTextColour(void *section, int row, bool selected)
    {
        return juce::Colours::black;
    }
    virtual juce::Colour getSectionItemBackgroundColour(void *section, int row, bool selected);
    virtual int getRowHeight() { return 20; }

    // Keys and the selection's movement.
    virtual bool otherKeyPressed(const juce::KeyPress &, int lastRowSelected) { return false; }
    virtual void deleteKeyPressed(void *section, int row) {}
    virtual void returnKeyPressed(void *section, int row) {}
    virtual bool getSelectionIsCircular() { return true; }
    virtual bool getTopIsSelectable() { return false; }

    /* An empty text: the rows cannot be dragged. */
    virtual juce::String getSectionDragSourceDescription(void *section, const juce::SparseSet<int> &rows)
    {
        return {};
    }
    /* For owners; the list does not call it. */
    virtual void paintBackground(juce::Graphics &, int x, int y, int width, int height) {}
};

class HierarchicalListBox : public juce::ListBox, public juce::ListBoxModel {
public:
    /* The model is not owned and must outlive the list; it may be null
       here (the row height then stays the toolkit's), but every other
       operation needs one. */
    HierarchicalListBox(const juce::String &name, HierarchicalListBoxModel *model);

    virtual HierarchicalListBoxModel *getModel() const { return model; }

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics &g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent &e) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent &e) override;
    /* For owners that hand the list their keys: Up and Down (by key code)
       move the selection, anything else goes to the model.  The toolkit's
       own key handling of the list does not call it. */
    virtual bool otherKeyPressed(const juce::KeyPress &key, int lastRowSelected);
    void deleteKeyPressed(int lastRowSelected) override;
    void returnKeyPressed(int lastRowSelected) override;
    /* The selection moved as by the keyboard, past headers that cannot be
       selected; owners that keep the focus elsewhere call these. */
    virtual void selectNext();
    virtual void selectPrevious();
    juce::Component *refreshComponentForRow(int row, bool isRowSelected,
                                            juce::Component *existingComponentToUpdate) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int> &rowsToDescribe) override;
    void selectedRowsChanged(int lastRowSelected) override;

    /* Flat row to section: section null for a row outside every section;
       rowInSection is written only when a section is found (-1 for its
       header). */
    void rowToSectionAndRow(int row, void **section, int &rowInSection, bool &isHeader);
    /* Section and row to flat row: (section, -1) is the visible header;
       a section the model does not list gives 0. */
    void sectionAndRowToRow(void *section, int rowInSection, int &row);
    /* The flat rows the section takes. */
    int sectionRowCount(void *section);
    /* The flat rows as rows of one section (the last range's), in a set
       shared by every list and overwritten by the next call. */
    const juce::SparseSet<int> &transformRows(const juce::SparseSet<int> &rows, void **section);
    /* The title painted on a header: its name, and its item count in
       parentheses when the model shows it. */
    juce::String sectionHeaderTitle(void *section);

    void toggleHeaderOpen(void *section);
    void setHeaderOpen(void *section, bool open);
    void toggleMoreOrLess(void *section);
    void scrollToSectionHeader(void *section);

private:
    void paintItem(void *section, int row, juce::Graphics &g, int width, int height, bool selected);
    void paintHeader(void *section, juce::Graphics &g, int width, int height, bool selected);

    HierarchicalListBoxModel *model;
};

} // namespace vyl::editor

#endif
