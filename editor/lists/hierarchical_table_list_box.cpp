/*
 * The sectioned table (vyl/internal/hierarchical_table_list_box.h): the
 * list's row arithmetic over the table's model, item cells handed to the
 * model, one header component per header row, the toolkit's key handling
 * first and the rest routed by section, and the owner's look-ups by
 * section and row.
 */
#include "vyl/internal/hierarchical_table_list_box.h"

#include "section_rows.h"
#include "vyl/translation.h"

namespace vyl::editor {

namespace {

using Rows = lists::SectionRows<HierarchicalTableListBoxModel>;

/* A translated text with its one number filled in; the translation is
   not taken as a format. */
juce::String with_count(const char *text, int count)
{
    return juce::String::fromUTF8(gensym_tr(text)->s_name).replace("%d", juce::String(count));
}

} // namespace

bool HierarchicalTableListBoxModel::sectionShowsMoreOrLess(void *section)
{
    return lists::shows_more_or_less(*this, section);
}

// With 12 rows of which 5 show by default, the text is "Show 7 More", and once all are shown "Show
// First 5 Results". A default count of zero or less, or a section with no rows beyond it, gives 0
// as the number to show.
juce::String HierarchicalTableListBoxModel::getSectionHeaderShowMoreText(void *section)
{
    const int shown = juce::jmax(0, getSectionDefaultShowingItemCount(section));
    if (sectionShowsAll(section))
        return with_count("Show First %d Results", shown);
    const int rows = getNumRowsForSection(section);
    return with_count("Show %d More", shown > 0 && rows > shown ? rows - shown : 0);
}

HierarchicalTableListBox::HierarchicalTableListBox(const juce::String &name, HierarchicalTableListBoxModel *model)
    : juce::TableListBox(name, nullptr), model(model)
{
    // The table is its own table model; handed over once both bases stand.
    setModel(this);
    if (model)
        setRowHeight(model->getRowHeight());
    // Takes the place of the toolkit's plain header, which has no auto-size commands. The table
    // owns the new header, and the header is given this table to call back.
    setHeader(std::make_unique<HierarchicalTableHeaderComponent>(this));
}

// As in the list, a missing model means no rows, and the methods that follow need a model.
int HierarchicalTableListBox::getNumRows()
{
    return model ? Rows(*model).total() : 0;
}

void HierarchicalTableListBox::rowToSectionAndRow(int flatRow, void **section, int &row, bool &isHeader)
{
    Rows(*model).locate(flatRow, section, row, isHeader);
}

int HierarchicalTableListBox::sectionRowCount(void *section)
{
    return Rows(*model).rowCount(section);
}

void HierarchicalTableListBox::sectionAndRowToRow(void *section, int row, int &flatRow)
{
    flatRow = flatRowOf(section, row);
}

// Gives one of three results: 0 if the section is not found, -1 if it is closed and its rows have
// no place in the table, otherwise the flat row. A section starting at 4 with one header row has
// its row 2 at 4 + 2 + 1 = 7. The row is not checked against the section's length, so the caller
// must pass one that exists.
int HierarchicalTableListBox::flatRowOf(void *section, int row) const
{
    Rows rows(*model);
    int start = 0;
    if (!rows.startOf(section, start))
        return 0;
    return model->isSectionOpen(section) ? start + row + rows.headerRows(section) : -1;
}

lists::Place HierarchicalTableListBox::placeOf(int flatRow)
{
    return Rows(*model).at(flatRow);
}

void HierarchicalTableListBox::paintRowBackground(juce::Graphics &g, int rowNumber, int width, int height,
                                                  bool rowIsSelected)
{
    const lists::Place place = placeOf(rowNumber);
    // Header rows get nothing here or in paintCell(), because a component draws them.
    if (place.item())
        model->paintSectionRowBackground(g, place.section, place.row, width, height, rowIsSelected);
}

void HierarchicalTableListBox::paintCell(juce::Graphics &g, int rowNumber, int columnId, int width, int height,
                                         bool rowIsSelected)
{
    const lists::Place place = placeOf(rowNumber);
    if (place.item())
        model->paintSectionCell(g, place.section, place.row, columnId, width, height, rowIsSelected);
}

juce::Component *HierarchicalTableListBox::refreshComponentForCell(int rowNumber, int columnId, bool isRowSelected,
                                                                   juce::Component *existing)
{
    const lists::Place place = placeOf(rowNumber);
    if (place.header) {
        delete existing;
        // A header row has a single component, held by the cell of the first visible column; its
        // other cells stay empty. The column is looked up each time because columns can be moved
        // or hidden.
        if (getHeader().getColumnIdOfIndex(0, true) != columnId)
            return nullptr;
        // Made anew on every refresh instead of updated, so it always carries the current section
        // and selection state. The toolkit owns it once it is returned.
        return new HTLBSectionHeaderComponent(this, model, place.section, isRowSelected);
    }
    // The model must not be handed a header component, as it would take it for one of its own
    // cells. After the deletion it gets null and makes a new cell component if it wants one.
    if (dynamic_cast<HTLBSectionHeaderComponent *>(existing)) { // the row was a header before
        delete existing;
        existing = nullptr;
    }
    return model->refreshComponentForSectionCell(place.section, place.row, columnId, isRowSelected, existing);
}

void HierarchicalTableListBox::cellClicked(int rowNumber, int columnId, const juce::MouseEvent &e)
{
    const lists::Place place = placeOf(rowNumber);
    // Clicks and double-clicks that reach a header row this way are dropped, not passed to the
    // model.
    if (place.item())
        model->sectionCellClicked(place.section, place.row, columnId, e);
}

void HierarchicalTableListBox::cellDoubleClicked(int rowNumber, int columnId, const juce::MouseEvent &e)
{
    const lists::Place place = placeOf(rowNumber);
    if (place.item())
        model->sectionCellDoubleClicked(place.section, place.row, columnId, e);
}

juce::String HierarchicalTableListBox::getCellTooltip(int rowNumber, int columnId)
{
    const lists::Place place = placeOf(rowNumber);
    // An empty string means that no tooltip is shown.
    return place.item() ? model->getSectionCellTooltip(place.section, place.row, columnId) : juce::String();
}

#if VYL_JUCE_PATCHED
// This and the next two methods exist only in builds with VYL_JUCE_PATCHED set, so a model must
// not depend on hearing of the mouse moving over its cells.
void HierarchicalTableListBox::mouseEnteredCell(int rowNumber, int columnId, const juce::MouseEvent &e)
{
    const lists::Place place = placeOf(rowNumber);
    if (place.item())
        model->mouseEnteredSectionCell(place.section, place.row, columnId, e);
}

void HierarchicalTableListBox::mouseExitedCell(int rowNumber, int columnId, const juce::MouseEvent &e)
{
    const lists::Place place = placeOf(rowNumber);
    if (place.item())
        model->mouseExitedSectionCell(place.section, place.row, columnId, e);
}

void HierarchicalTableListBox::mouseMovedInCell(int rowNumber, int columnId, const juce::MouseEvent &e)
{
    const lists::Place place = placeOf(rowNumber);
    if (place.item())
        model->mouseMovedInSectionCell(place.section, place.row, columnId, e);
}
#endif

void HierarchicalTableListBox::backgroundClicked(const juce::MouseEvent &e)
{
    model->backgroundClicked(e);
}

void HierarchicalTableListBox::sortOrderChanged(int newSortColumnId, bool isForwards)
{
    model->sortOrderChanged(newSortColumnId, isForwards);
}

void HierarchicalTableListBox::paintBackground(juce::Graphics &g, int x, int y, int width, int height)
{
    model->paintBackground(g, x, y, width, height);
}

bool HierarchicalTableListBox::ignoreAllKeyPresses()
{
    return model->ignoreAllKeyPresses();
}

void HierarchicalTableListBox::selectedRowsChanged(int lastRowSelected)
{
    const lists::Place place = placeOf(lastRowSelected);
    // A selected header also ends up in allRowsUnselected(): for the model, only items count as a
    // selection.
    if (place.item())
        model->selectedRowsChangedInSection(place.section, place.row);
    else
        model->allRowsUnselected();
}

bool HierarchicalTableListBox::keyPressed(const juce::KeyPress &key)
{
    // The selected row is read after the toolkit has had its turn, and otherKeyPressed() runs only
    // if the toolkit left the key unused.
    return juce::TableListBox::keyPressed(key) || otherKeyPressed(key, getLastRowSelected());
}

bool HierarchicalTableListBox::otherKeyPressed(const juce::KeyPress &key, int lastRowSelected)
{
    const lists::Place place = placeOf(lastRowSelected);
    // No section means that no row is selected, so there is nothing to step from and the model
    // gets the key at once. With a row selected, stepping comes first and the model sees only what
    // it leaves. A selected header has a section too and takes the second path.
    if (!place.section)
        return model->keyPressedWhenNothingSelected(key);
    return lists::step_by_key(*this, key) || model->otherKeyPressedInSection(key, place.section, place.row);
}

void HierarchicalTableListBox::returnKeyPressed(int lastRowSelected)
{
    const lists::Place place = placeOf(lastRowSelected);
    // Return is ignored without a section, whereas deleteKeyPressed() still tells the model.
    if (place.section)
        model->returnKeyPressedInSection(place.section, place.row);
}

void HierarchicalTableListBox::deleteKeyPressed(int lastRowSelected)
{
    const lists::Place place = placeOf(lastRowSelected);
    if (place.section)
        model->deleteKeyPressedInSection(place.section, place.row);
    else
        model->keyPressedWhenNothingSelected(juce::KeyPress(juce::KeyPress::deleteKey));
}

// The widest answer of all sections, closed ones included: 80, 120 and 0 give 120. With no
// sections the result is 0, which the toolkit takes as leaving the column's width alone.
int HierarchicalTableListBox::getColumnAutoSizeWidth(int columnId)
{
    int widest = 0;
    const int count = Rows(*model).sectionCount();
    for (int k = 0; k < count; ++k)
        widest = juce::jmax(widest, model->getColumnAutoSizeWidthForSection(model->getSectionAtIndex(k), columnId));
    return widest;
}

juce::var HierarchicalTableListBox::getDragSourceDescription(const juce::SparseSet<int> &rowsToDescribe)
{
    void *section = nullptr;
    const juce::SparseSet<int> rows = Rows(*model).transform(rowsToDescribe, &section);
    // The model gets rows counted within a section, not flat rows, along with the section they
    // belong to.
    return model->getSectionDragSourceDescription(section, rows);
}

// The toolkit keeps components only for rows in or near view, so callers must expect null for a
// row scrolled away.
juce::Component *HierarchicalTableListBox::getSectionCellComponent(void *section, int row, int columnId) const
{
    return getCellComponent(columnId, flatRowOf(section, row));
}

juce::Rectangle<int> HierarchicalTableListBox::getSectionCellPosition(void *section, int row, int columnId,
                                                                     bool relativeToComponentTopLeft) const
{
    return getCellPosition(columnId, flatRowOf(section, row), relativeToComponentTopLeft);
}

juce::Component *HierarchicalTableListBox::getSectionRowComponent(void *section, int row) const
{
    return getComponentForRowNumber(flatRowOf(section, row));
}

void HierarchicalTableListBox::scrollToEnsureSectionRowIsOnscreen(void *section, int row)
{
    scrollToEnsureRowIsOnscreen(flatRowOf(section, row));
}

void HierarchicalTableListBox::scrollToSectionHeader(void *section)
{
    Rows(*model).scrollToSection(*this, section);
}

void HierarchicalTableListBox::selectRowInSection(void *section, int row, bool dontScrollToShowThisRow,
                                                  bool deselectOthersFirst)
{
    const int flat = flatRowOf(section, row);
    // A row of a closed section is -1 and is skipped, so the present selection stays even if
    // deselectOthersFirst is true.
    if (flat >= 0)
        selectRow(flat, dontScrollToShowThisRow, deselectOthersFirst);
}

void HierarchicalTableListBox::flipRowSelectionInSection(void *section, int row)
{
    const int flat = flatRowOf(section, row);
    // The same test as in selectRowInSection(): a row that is not in the table cannot be flipped.
    if (flat >= 0)
        flipRowSelection(flat);
}

bool HierarchicalTableListBox::isRowSelectedInSection(void *section, int row)
{
    // Rows of a closed section come out as unselected, since -1 is never part of the selection.
    return isRowSelected(flatRowOf(section, row));
}

void HierarchicalTableListBox::getSelectedRowsAndSection(juce::SparseSet<int> &rows, void **section)
{
    // The caller's set is overwritten, not added to, and holds rows counted within the section
    // written to the second argument.
    rows = Rows(*model).transform(getSelectedRows(), section);
}

void HierarchicalTableListBox::toggleHeaderOpen(void *section)
{
    Rows(*model).setOpen(*this, section, !model->isSectionOpen(section));
}

void HierarchicalTableListBox::toggleMoreOrLess(void *section)
{
    Rows(*model).toggleShowsAll(*this, section, &HierarchicalTableListBoxModel::sectionShowsAllChanged);
}

void HierarchicalTableListBox::selectNext()
{
    // Both flags are read from the model at each step, so a change to them takes effect with the
    // next key.
    Rows(*model).selectNext(*this, model->selectionIsCircular, model->topIsSelectable);
}

void HierarchicalTableListBox::selectPrevious()
{
    Rows(*model).selectPrevious(*this, model->selectionIsCircular, model->topIsSelectable);
}

} // namespace vyl::editor
