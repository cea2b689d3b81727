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
    setHeader(std::make_unique<HierarchicalTableHeaderComponent>(this));
}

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

int HierarchicalTableListBox::flatRowOf(void *section, int row) const
{
    Rows rows(*model);
    int start = 0;
    if (!rows.startOf(section, start))
        return 0;
    return model->isSectionOpen(section) ? start + row + rows.headerRows(section) : -1;
}

bool HierarchicalTableListBox::itemAt(int flatRow, void *&section, int &row)
{
    bool isHeader = false;
    row = 0;
    rowToSectionAndRow(flatRow, &section, row, isHeader);
    return section && !isHeader;
}

void HierarchicalTableListBox::paintRowBackground(juce::Graphics &g, int rowNumber, int width, int height,
                                                  bool rowIsSelected)
{
    void *section = nullptr;
    int row = 0;
    if (itemAt(rowNumber, section, row))
        model->paintSectionRowBackground(g, section, row, width, height, rowIsSelected);
}

void HierarchicalTableListBox::paintCell(juce::Graphics &g, int rowNumber, int columnId, int width, int height,
                                         bool rowIsSelected)
{
    void *section = nullptr;
    int row = 0;
    if (itemAt(rowNumber, section, row))
        model->paintSectionCell(g, section, row, columnId, width, height, rowIsSelected);
}

juce::Component *HierarchicalTableListBox::refreshComponentForCell(int rowNumber, int columnId, bool isRowSelected,
                                                                   juce::Component *existing)
{
    void *section = nullptr;
    int row = 0;
    bool isHeader = false;
    rowToSectionAndRow(rowNumber, &section, row, isHeader);
    if (isHeader) {
        delete existing;
        if (getHeader().getColumnIdOfIndex(0, true) != columnId)
            return nullptr;
        return new HTLBSectionHeaderComponent(this, model, section, isRowSelected);
    }
    if (dynamic_cast<HTLBSectionHeaderComponent *>(existing)) { // the row was a header before
        delete existing;
        existing = nullptr;
    }
    return model->refreshComponentForSectionCell(section, section ? row : 0, columnId, isRowSelected, existing);
}

void HierarchicalTableListBox::cellClicked(int rowNumber, int columnId, const juce::MouseEvent &e)
{
    void *section = nullptr;
    int row = 0;
    if (itemAt(rowNumber, section, row))
        model->sectionCellClicked(section, row, columnId, e);
}

void HierarchicalTableListBox::cellDoubleClicked(int rowNumber, int columnId, const juce::MouseEvent &e)
{
    void *section = nullptr;
    int row = 0;
    if (itemAt(rowNumber, section, row))
        model->sectionCellDoubleClicked(section, row, columnId, e);
}

juce::String HierarchicalTableListBox::getCellTooltip(int rowNumber, int columnId)
{
    void *section = nullptr;
    int row = 0;
    return itemAt(rowNumber, section, row) ? model->getSectionCellTooltip(section, row, columnId) : juce::String();
}

#if VYL_JUCE_PATCHED
void HierarchicalTableListBox::mouseEnteredCell(int rowNumber, int columnId, const juce::MouseEvent &e)
{
    void *section = nullptr;
    int row = 0;
    if (itemAt(rowNumber, section, row))
        model->mouseEnteredSectionCell(section, row, columnId, e);
}

void HierarchicalTableListBox::mouseExitedCell(int rowNumber, int columnId, const juce::MouseEvent &e)
{
    void *section = nullptr;
    int row = 0;
    if (itemAt(rowNumber, section, row))
        model->mouseExitedSectionCell(section, row, columnId, e);
}

void HierarchicalTableListBox::mouseMovedInCell(int rowNumber, int columnId, const juce::MouseEvent &e)
{
    void *section = nullptr;
    int row = 0;
    if (itemAt(rowNumber, section, row))
        model->mouseMovedInSectionCell(section, row, columnId, e);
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
    void *section = nullptr;
    int row = 0;
    if (itemAt(lastRowSelected, section, row))
        model->selectedRowsChangedInSection(section, row);
    else
        model->allRowsUnselected();
}

bool HierarchicalTableListBox::keyPressed(const juce::KeyPress &key)
{
    return juce::TableListBox::keyPressed(key) || otherKeyPressed(key, getLastRowSelected());
}

bool HierarchicalTableListBox::otherKeyPressed(const juce::KeyPress &key, int lastRowSelected)
{
    void *section = nullptr;
    int row = 0;
    bool isHeader = false;
    rowToSectionAndRow(lastRowSelected, &section, row, isHeader);
    if (!section)
        return model->keyPressedWhenNothingSelected(key);
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey) {
        selectPrevious();
        return true;
    }
    if (code == juce::KeyPress::downKey) {
        selectNext();
        return true;
    }
    return model->otherKeyPressedInSection(key, section, row);
}

void HierarchicalTableListBox::returnKeyPressed(int lastRowSelected)
{
    void *section = nullptr;
    int row = 0;
    bool isHeader = false;
    rowToSectionAndRow(lastRowSelected, &section, row, isHeader);
    if (section)
        model->returnKeyPressedInSection(section, row);
}

void HierarchicalTableListBox::deleteKeyPressed(int lastRowSelected)
{
    void *section = nullptr;
    int row = 0;
    bool isHeader = false;
    rowToSectionAndRow(lastRowSelected, &section, row, isHeader);
    if (section)
        model->deleteKeyPressedInSection(section, row);
    else
        model->keyPressedWhenNothingSelected(juce::KeyPress(juce::KeyPress::deleteKey));
}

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
    return model->getSectionDragSourceDescription(section, rows);
}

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
    if (flat >= 0)
        selectRow(flat, dontScrollToShowThisRow, deselectOthersFirst);
}

void HierarchicalTableListBox::flipRowSelectionInSection(void *section, int row)
{
    const int flat = flatRowOf(section, row);
    if (flat >= 0)
        flipRowSelection(flat);
}

bool HierarchicalTableListBox::isRowSelectedInSection(void *section, int row)
{
    return isRowSelected(flatRowOf(section, row));
}

void HierarchicalTableListBox::getSelectedRowsAndSection(juce::SparseSet<int> &rows, void **section)
{
    rows = Rows(*model).transform(getSelectedRows(), section);
}

void HierarchicalTableListBox::toggleHeaderOpen(void *section)
{
    model->sectionSetOpen(section, !model->isSectionOpen(section));
    model->sectionOpeningChanged(section);
    updateContent();
    repaint();
}

void HierarchicalTableListBox::toggleMoreOrLess(void *section)
{
    model->sectionSetShowsAll(section, !model->sectionShowsAll(section));
    model->sectionShowsAllChanged(section);
    updateContent();
    repaint();
}

void HierarchicalTableListBox::selectNext()
{
    Rows(*model).selectNext(*this, model->selectionIsCircular, model->topIsSelectable);
}

void HierarchicalTableListBox::selectPrevious()
{
    Rows(*model).selectPrevious(*this, model->selectionIsCircular, model->topIsSelectable);
}

} // namespace vyl::editor
