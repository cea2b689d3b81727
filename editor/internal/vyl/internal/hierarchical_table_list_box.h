/*
 * The sectioned table: the multi-column variant of the sectioned list
 * (hierarchical_list_box.h), on the toolkit's table with its column
 * header.  Item rows are painted cell by cell by the model; each header
 * row holds one HTLBSectionHeaderComponent across the whole table, which
 * paints the disclosure triangle, an optional icon, the title and the
 * show-more link and takes the clicks on them.  The column header adds
 * the auto-size commands to its menu.
 *
 * The table stores nothing: its HierarchicalTableListBoxModel answers
 * every question, with a default only where one is given below; its two
 * flags steer the selection's movement past the ends.  Sections and rows
 * are as in the list (opaque pointers compared by pointer; row -1 is the
 * header), except that a closed section has no flat rows to map to.
 * Main thread only.
 */
#ifndef VYL_INTERNAL_HIERARCHICAL_TABLE_LIST_BOX_H
#define VYL_INTERNAL_HIERARCHICAL_TABLE_LIST_BOX_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

namespace lists {
struct Place;
}

class HierarchicalTableListBoxModel {
public:
    virtual ~HierarchicalTableListBoxModel() = default;

    /* Moving the selection past an end wraps round. */
    bool selectionIsCircular = true;
    /* Moving the selection past an end selects the top (nothing selected,
       the model told through topWasSelected). */
    bool topIsSelectable = false;

    // The sections and their state.
    virtual int getNumSections() = 0;
    virtual void *getSectionAtIndex(int index) = 0;
    virtual bool sectionHeaderIsSelectable(void *section) { return false; }
    virtual bool isSectionOpen(void *section) = 0;
    virtual void sectionSetOpen(void *section, bool open) = 0;
    virtual bool sectionShowsAll(void *section) = 0;
    virtual void sectionSetShowsAll(void *section, bool showAll) {}
    virtual bool isSectionHeaderVisible(void *section) = 0;
    virtual void topWasSelected() {}
    virtual bool sectionHeaderDrawsGradient(void *section) = 0;
    virtual int getNumRowsForSection(void *section) = 0;
    /* True when the section has more rows than it shows by default. */
    virtual bool sectionShowsMoreOrLess(void *section);
    virtual juce::String getSectionHeaderName(void *section) = 0;
    /* 0 shows every row. */
    virtual int getSectionDefaultShowingItemCount(void *section) = 0;
    /* "Show %d More" with the rows hidden, or "Show First %d Results" with
       the default count while every row shows. */
    virtual juce::String getSectionHeaderShowMoreText(void *section);
    virtual juce::Image getSectionHeaderIcon(void *section) = 0;
    virtual juce::Font getSectionHeaderFont(void *section) = 0;

    // Item rows.
    virtual void paintSectionCell(juce::Graphics &, void *section, int row, int columnId, int width, int height,
                                  bool selected) = 0;
    virtual void paintSectionRowBackground(juce::Graphics &, void *section, int row, int width, int height,
                                           bool selected) = 0;
    /* A component for an item cell; the model takes over existing. */
    virtual juce::Component *refreshComponentForSectionCell(void *section, int row, int columnId, bool selected,
                                                            juce::Component *existing) = 0;

    // Notices.
    virtual void sectionOpeningChanged(void *section) {}
    virtual void sectionShowsAllChanged(void *section) {}
    virtual void sectionHeaderSelected(void *section) {}
    virtual bool sectionHeaderClicked(void *section, const juce::MouseEvent &) { return false; }
    virtual bool sectionHeaderDoubleClicked(void *section, const juce::MouseEvent &) { return false; }
    virtual void sectionCellClicked(void *section, int row, int columnId, const juce::MouseEvent &) = 0;
    virtual void sectionCellDoubleClicked(void *section, int row, int columnId, const juce::MouseEvent &) = 0;
    virtual void backgroundClicked(const juce::MouseEvent &) = 0;
    virtual void sortOrderChanged(int newSortColumnId, bool isForwards) = 0;
    virtual juce::String getSectionCellTooltip(void *section, int row, int columnId) = 0;
    /* An empty text: the rows cannot be dragged. */
    virtual juce::String getSectionDragSourceDescription(void *section, const juce::SparseSet<int> &rows) = 0;
    virtual void mouseEnteredSectionCell(void *section, int row, int columnId, const juce::MouseEvent &) = 0;
    virtual void mouseExitedSectionCell(void *section, int row, int columnId, const juce::MouseEvent &) = 0;
    virtual void mouseMovedInSectionCell(void *section, int row, int columnId, const juce::MouseEvent &) = 0;
    virtual void paintBackground(juce::Graphics &, int x, int y, int width, int height) = 0;

    // Keys.
    virtual void returnKeyPressedInSection(void *section, int row) = 0;
    virtual void deleteKeyPressedInSection(void *section, int row) = 0;
    virtual bool otherKeyPressedInSection(const juce::KeyPress &, void *section, int row) = 0;
    virtual bool keyPressedWhenNothingSelected(const juce::KeyPress &) = 0;
    virtual bool ignoreAllKeyPresses() = 0;

    // The header row's look.
    virtual juce::Colour getSectionHeaderBackgroundColour(void *section, bool selected) = 0;
    virtual juce::Colour getSectionHeaderTextColour(void *section, bool selected) = 0;
    virtual juce::Colour getSectionItemTextColour(void *section, int row, bool selected)
    {
        return juce::Colours::black;
    }
    /* Rows 1 and 2 give the header's gradient. */
    virtual juce::Colour getSectionItemBackgroundColour(void *section, int row, bool selected) = 0;
    virtual void getSectionHeaderOutline(bool &top, bool &bottom) = 0;
    virtual juce::Colour getSectionHeaderOutlineColour(void *section, bool selected) = 0;
    virtual int getRowHeight() { return 20; }

    // The selection and the columns.
    virtual void selectedRowsChangedInSection(void *section, int row) = 0;
    /* The selection left the items (cleared, or on a header). */
    virtual void allRowsUnselected() = 0;
    virtual int getColumnAutoSizeWidthForSection(void *section, int columnId) = 0;
};

class HierarchicalTableListBox : public juce::TableListBox, public juce::TableListBoxModel {
public:
    /* The model is not owned and must outlive the table. */
    HierarchicalTableListBox(const juce::String &name, HierarchicalTableListBoxModel *model);

    HierarchicalTableListBoxModel *getHierarchicalModel() const { return model; }

    // The toolkit's list and table models.
    int getNumRows() override;
    void selectedRowsChanged(int lastRowSelected) override;
    void deleteKeyPressed(int lastRowSelected) override;
    void returnKeyPressed(int lastRowSelected) override;
    void backgroundClicked(const juce::MouseEvent &) override;
    void paintRowBackground(juce::Graphics &, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell(juce::Graphics &, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component *refreshComponentForCell(int rowNumber, int columnId, bool isRowSelected,
                                             juce::Component *existingComponentToUpdate) override;
    void cellClicked(int rowNumber, int columnId, const juce::MouseEvent &) override;
    void cellDoubleClicked(int rowNumber, int columnId, const juce::MouseEvent &) override;
    void sortOrderChanged(int newSortColumnId, bool isForwards) override;
    int getColumnAutoSizeWidth(int columnId) override;
    juce::String getCellTooltip(int rowNumber, int columnId) override;
    /* Keys the toolkit's list handling leaves: Up and Down (by key code)
       move the selection, anything else goes to the model, which hears
       of every key while nothing is selected. */
    virtual bool otherKeyPressed(const juce::KeyPress &key, int lastRowSelected);
    virtual bool ignoreAllKeyPresses();
    // The toolkit's hover notices of a row (where the toolkit has them).
#if VYL_JUCE_PATCHED
    void mouseEnteredCell(int rowNumber, int columnId, const juce::MouseEvent &) override;
    void mouseExitedCell(int rowNumber, int columnId, const juce::MouseEvent &) override;
    void mouseMovedInCell(int rowNumber, int columnId, const juce::MouseEvent &) override;
#endif
    virtual void paintBackground(juce::Graphics &, int x, int y, int width, int height);
    juce::var getDragSourceDescription(const juce::SparseSet<int> &) override;
    /* The toolkit's list keys first, then otherKeyPressed. */
    bool keyPressed(const juce::KeyPress &key) override;

    // The row arithmetic (as the list's).
    void rowToSectionAndRow(int flatRow, void **section, int &row, bool &isHeader);
    int sectionRowCount(void *section);
    /* A closed section gives -1; a section the model does not list, 0. */
    void sectionAndRowToRow(void *section, int row, int &flatRow);

    // The owner's look-ups and moves, by section and row.
    juce::Component *getSectionCellComponent(void *section, int row, int columnId) const;
    juce::Rectangle<int> getSectionCellPosition(void *section, int row, int columnId,
                                                bool relativeToComponentTopLeft) const;
    juce::Component *getSectionRowComponent(void *section, int row) const;
    void scrollToEnsureSectionRowIsOnscreen(void *section, int row);
    void scrollToSectionHeader(void *section);
    void reportRowInSection(void *section, int row) {}
    void selectRowInSection(void *section, int row, bool dontScrollToShowThisRow, bool deselectOthersFirst);
    void flipRowSelectionInSection(void *section, int row);
    bool isRowSelectedInSection(void *section, int row);
    /* The selected rows as rows of the section of the last selected range
       (null with nothing selected). */
    void getSelectedRowsAndSection(juce::SparseSet<int> &rows, void **section);
    void toggleHeaderOpen(void *section);
    void toggleMoreOrLess(void *section);
    void selectNext();
    void selectPrevious();

private:
    /* The flat row of a section's row, -1 where it has none. */
    int flatRowOf(void *section, int row) const;
    lists::Place placeOf(int flatRow);

    HierarchicalTableListBoxModel *model;
};

/* The column header of a sectioned table: the auto-size commands first in
   its column menu. */
class HierarchicalTableHeaderComponent : public juce::TableHeaderComponent {
public:
    enum { autoSizeColumnId = 0xf836743, autoSizeAllId = 0xf836744 };

    explicit HierarchicalTableHeaderComponent(HierarchicalTableListBox *table) : table(table) {}

    void mouseEnter(const juce::MouseEvent &e) override { juce::TableHeaderComponent::mouseEnter(e); }
    void mouseExit(const juce::MouseEvent &e) override { juce::TableHeaderComponent::mouseExit(e); }
    void addMenuItems(juce::PopupMenu &menu, int columnIdClicked) override;
    void reactToMenuItem(int menuReturnId, int columnIdClicked) override;

private:
    HierarchicalTableListBox *table;
};

/* The one component of a header row, as wide as the table. */
class HTLBSectionHeaderComponent : public juce::Component {
public:
    HTLBSectionHeaderComponent(HierarchicalTableListBox *table, HierarchicalTableListBoxModel *model, void *section,
                               bool selected)
        : table(table), model(model), section(section), selected(selected)
    {}

    void *getSection() const { return section; }
    /* The left edge of the show-more link at the last paint. */
    int getLinkLeft() const { return linkLeft; }

    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void resized() override;
    void drawDisclosureTriangle(void *section, juce::Graphics &g, int width, int height, bool open, bool selected);

private:
    HierarchicalTableListBox *table;
    HierarchicalTableListBoxModel *model;
    void *section;
    bool selected;
    bool resizing = false;
    int linkLeft = 0;
};

/* Replaces the property flags of a header column
   (juce::TableHeaderComponent::ColumnPropertyFlags).  A toolkit without
   the setter gets the column removed and added again at its place, with
   its name and width and the toolkit's default width limits. */
void setColumnPropertyFlags(juce::TableHeaderComponent &header, int columnId, int flags);

} // namespace vyl::editor

#endif
