/*
 * The user at the data view's component: clicks on cells, double clicks
 * and clicks on the background; the selection reported to the client
 * ("selected", "selectedrow", "unselected"); Return, Delete and typing,
 * which selects the row whose search-column text best matches the
 * characters typed within a second of each other; the pointer over cells;
 * and the components that edit cells, made by the kind the client asks
 * for and kept while their cell shows the same row.
 */
#include "data_table_component.h"
#include "data_view_component.h"
#include "vyl/symbol.h"

namespace vyl::inspector {

namespace {

constexpr uint32_t k_typing_pause_ms = 1000;

} // namespace

void DataViewComponent::selectedRowsChangedInSection(void *section, int row)
{
    if (dataview && row >= 0)
        jdataview_selectedrow(dataview, jdataview_id2row(dataview, static_cast<t_jsection *>(section), row));
}

void DataViewComponent::allRowsUnselected()
{
    if (dataview)
        jdataview_unselected(dataview);
}

// ---- Typing ----

bool DataViewComponent::ignoreAllKeyPresses()
{
    return ignoreKeys != 0;
}

/* A key more than a second after the last starts the typed text anew;
   the key goes on to the enclosing components. */
bool DataViewComponent::otherKeyPressedInSection(const juce::KeyPress &key, void *section, int)
{
    if (!dataview)
        return false;
    const uint32_t now = juce::Time::getApproximateMillisecondCounter();
    if (now - lastKeyTime > k_typing_pause_ms) {
        typedText.clear();
        jdataview_keynavigate(dataview, "");
    }
    if ((section && key.getKeyCode() == juce::KeyPress::spaceKey) || key.getKeyCode() == juce::KeyPress::tabKey)
        return true;
    const juce::juce_wchar c = key.getTextCharacter();
    if (c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n')
        return false;
    typedText += juce::String::charToString(c);
    lastKeyTime = now;
    jdataview_keynavigate(dataview, typedText.toRawUTF8());
    return false;
}

bool DataViewComponent::keyPressedWhenNothingSelected(const juce::KeyPress &key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey)
        return false;
    return otherKeyPressedInSection(key, nullptr, 0);
}

// ---- The cells' components ----

long DataViewComponent::cellKindOf(void *section, int row, int columnId, long &options, t_symbol *&extra)
{
    long kind = 0;
    options = 0;
    extra = gensym("");
    t_jcolumn *column = dataview ? jdataview_id2column(dataview, columnId) : nullptr;
    t_rowref rowid;
    t_symbol *colname;
    if (!column || !cellOf(section, row, columnId, rowid, colname))
        return 0;
    if (!column->c_rowcomponentmsg)
        return column->c_component;
    jdataview_getcellcomponent(dataview, colname, rowid, &kind, &options, &extra);
    return kind;
}

juce::Component *DataViewComponent::refreshComponentForSectionCell(void *section, int row, int columnId, bool,
                                                                   juce::Component *existing)
{
    long options = 0;
    t_symbol *extra = nullptr;
    const long kind = cellKindOf(section, row, columnId, options, extra);
    if (kind == CellKindNone) {
        delete existing;
        return nullptr;
    }
    const t_rowref rowid = jdataview_id2row(dataview, static_cast<t_jsection *>(section), row);
    auto *cell = dynamic_cast<DataTableComponent *>(existing);
    const bool wasEditing = cell && cell->isEditing();
    if (existing && (!cell || cell->getRowRef() != static_cast<void *>(rowid))) {
        delete existing;
        cell = nullptr;
    }
    if (!cell) {
        cell = make_cell_component(kind, *this, options, extra);
        if (!cell)
            return nullptr;
        if (uint32_t(options) & CellOptionDisabled)
            cell->setEnabled(false);
    }
    if (table)
        if (juce::Component *rowComponent = table->getSectionRowComponent(section, row))
            rowComponent->setMouseClickGrabsKeyboardFocus(false);
    cell->setSectionRowAndColumn(section, row, columnId);
    cell->setRowRef(rowid);
    cell->initialize();
    if (wasEditing)
        cell->edit();
    return cell;
}

/* The table keeps the component it was last given for a cell: a refresh of
   its own may only keep it; where the cell needs another (or none), the
   table makes the cells anew. */
void DataViewComponent::refreshInPlace(void *section, int row, int columnId, juce::Component *existing)
{
    long options = 0;
    t_symbol *extra = nullptr;
    const long kind = cellKindOf(section, row, columnId, options, extra);
    auto *cell = dynamic_cast<DataTableComponent *>(existing);
    const t_rowref rowid = jdataview_id2row(dataview, static_cast<t_jsection *>(section), row);
    if (kind != CellKindNone && cell && cell->getRowRef() == static_cast<void *>(rowid))
        refreshComponentForSectionCell(section, row, columnId, false, existing);
    else if (table)
        table->updateContent();
}

void DataViewComponent::editSectionCell(void *section, int row, int columnId)
{
    if (!table)
        return;
    auto *cell = dynamic_cast<DataTableComponent *>(table->getSectionCellComponent(section, row, columnId));
    if (!cell) {
        table->scrollToEnsureSectionRowIsOnscreen(section, row);
        cell = dynamic_cast<DataTableComponent *>(table->getSectionCellComponent(section, row, columnId));
    }
    if (cell)
        cell->edit();
}

// ---- Clicks ----

void DataViewComponent::sectionCellClicked(void *section, int row, int columnId, const juce::MouseEvent &e)
{
    t_rowref rowid;
    t_symbol *colname;
    if (!table || !cellOf(section, row, columnId, rowid, colname))
        return;
    table->reportRowInSection(section, row);
    table->grabKeyboardFocus();
    repaint();
    const bool selected = table->isRowSelectedInSection(section, row);
    if (selected)
        jdataview_selected(dataview, colname, rowid);
    t_jcolumn *column = jdataview_id2column(dataview, columnId);
    if (column && column->c_cellclickmsg)
        jdataview_cellclick(dataview, colname, selected ? rowid : nullptr, e.x, e.y);
}

void DataViewComponent::sectionCellDoubleClicked(void *section, int row, int columnId, const juce::MouseEvent &)
{
    t_rowref rowid;
    t_symbol *colname;
    if (cellOf(section, row, columnId, rowid, colname))
        jdataview_doubleclick(dataview, colname, rowid);
}

void DataViewComponent::backgroundClicked(const juce::MouseEvent &)
{
    if (table)
        table->deselectAllRows();
}

// ---- Return and Delete ----

/* The return-key column's component, else each visible column's in turn
   until one uses the key. */
void DataViewComponent::returnKeyPressedInSection(void *section, int row)
{
    if (!dataview || !table || !table->isRowSelectedInSection(section, row))
        return;
    auto cellAt = [&](int columnId) {
        return dynamic_cast<DataTableComponent *>(table->getSectionCellComponent(section, row, columnId));
    };
    if (t_jcolumn *column = dataview->d_returnkeycolumn) {
        if (DataTableComponent *cell = cellAt(column->c_id))
            cell->returnKeyPressed();
        return;
    }
    juce::TableHeaderComponent &header = table->getHeader();
    for (int i = 0, n = header.getNumColumns(true); i < n; ++i)
        if (DataTableComponent *cell = cellAt(header.getColumnIdOfIndex(i, true)))
            if (cell->returnKeyPressed())
                return;
}

void DataViewComponent::deleteKeyPressedInSection(void *, int)
{
    if (dataview && dataview->d_enabledeletekey)
        jdataview_deleteselectedrows(dataview);
}

juce::String DataViewComponent::getSectionCellTooltip(void *, int, int)
{
    return {};
}

juce::String DataViewComponent::getSectionDragSourceDescription(void *, const juce::SparseSet<int> &)
{
    return {};
}

// ---- The pointer over cells ----

void DataViewComponent::mouseEnteredSectionCell(void *section, int row, int columnId, const juce::MouseEvent &e)
{
    t_rowref rowid;
    t_symbol *colname;
    if (!cellOf(section, row, columnId, rowid, colname))
        return;
    jdataview_cellenter(dataview, colname, rowid, e.x, e.y);
    hovered = {section, row, columnId};
}

void DataViewComponent::mouseMovedInSectionCell(void *section, int row, int columnId, const juce::MouseEvent &e)
{
    t_rowref rowid;
    t_symbol *colname;
    if (!cellOf(section, row, columnId, rowid, colname))
        return;
    if (hovered.section != section || hovered.row != row || hovered.columnId != columnId)
        mouseEnteredSectionCell(section, row, columnId, e);
    jdataview_cellmove(dataview, colname, rowid, e.x, e.y);
}

void DataViewComponent::mouseExitedSectionCell(void *section, int row, int columnId, const juce::MouseEvent &e)
{
    hovered = {};
    t_rowref rowid;
    t_symbol *colname;
    if (cellOf(section, row, columnId, rowid, colname))
        jdataview_cellexit(dataview, colname, rowid, e.x, e.y);
}

bool DataViewComponent::enableCellTextMenu(bool)
{
    return false;
}

void DataViewComponent::cellCut()
{
}

void DataViewComponent::cellCopy()
{
}

void DataViewComponent::cellPaste()
{
}

} // namespace vyl::inspector
