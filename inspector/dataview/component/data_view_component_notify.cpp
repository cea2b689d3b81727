/*
 * What the data view's component does with each notification of its data
 * view: an action, then the table refreshed or repainted as the name asks,
 * then the notification passed on to the data view's attached objects
 * (object_notify from the data view), but for the few that end early.  A
 * name the component does not know is posted and still passed on.
 */
#include <unordered_map>

#include "data_view_component.h"
#include "vyl/internal/hierarchical_table_list_box.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/post.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace vyl::inspector {

namespace {

// There is one value per action, not per name. The draggable, sortable and hideable names share
// kColumnFlags, "cellschanged" and "rowcolorchanged" share kCellsChanged, and the copy and paste
// names share kClipboard. A new value needs both a row in the table of names below and a case in
// act.
enum Kind {
    kUpdate,
    kInset,
    kNumRows,
    kColumnAdded,
    kColumnAddedHidden,
    kColumnDeleted,
    kColumnMoved,
    kColumnName,
    kRowHeight,
    kColumnWidth,
    kColumnMinMax,
    kColumnFlags,
    kVisibility,
    kFontName,
    kFontSize,
    kCanSelect,
    kShowRow,
    kSelectCell,
    kOneCell,
    kColumnChanged,
    kRowChanged,
    kCellsChanged,
    kSortColumn,
    kResort,
    kRowEnabled,
    kCellEnabled,
    kEditCell,
    kKeyFocus,
    kBorder,
    kWantFree,
    kShowAllColumns,
    kUseCharHeight,
    kHeaderHeight,
    kClipboard,
};

// The flags tell handleNotification what to do with the table once act has returned true: refresh
// leads to updateContent, repaint to a repaint of the whole table. "rowheightchanged" has only the
// first and "cellschanged" has both. "1cellchanged" has neither, because its action repaints just
// the cell's own rectangle.
struct Entry {
    Kind kind;
    bool refresh;
    bool repaint;
};

/* Made once, on the first notification. */
const std::unordered_map<t_symbol *, Entry> &entries()
{
    // The keys are symbol pointers compared by address, so a lookup succeeds only with the very
    // pointer gensym returned for the name, not with another string of the same spelling.
    static const std::unordered_map<t_symbol *, Entry> table = [] {
        const struct {
            const char *name;
            Entry entry;
        } named[] = {
            {"update", {kUpdate, true, false}},
            {"insetchanged", {kInset, true, false}},
            {"numrowschanged", {kNumRows, true, true}},
            {"columnadded", {kColumnAdded, true, false}},
            {"columnadded_hidden", {kColumnAddedHidden, false, false}},
            {"columndeleted", {kColumnDeleted, true, false}},
            {"columnmoved", {kColumnMoved, true, false}},
            {"columnnamechanged", {kColumnName, true, false}},
            {"rowheightchanged", {kRowHeight, true, false}},
            {"columnwidthchanged", {kColumnWidth, true, false}},
            {"columnminmaxchanged", {kColumnMinMax, false, false}},
            {"draggablechanged", {kColumnFlags, false, false}},
            {"sortablechanged", {kColumnFlags, false, false}},
            {"hideablechanged", {kColumnFlags, false, false}},
            {"visibilitychanged", {kVisibility, true, false}},
            {"fontnamechanged", {kFontName, true, false}},
            {"fontsizechanged", {kFontSize, true, false}},
            {"canselectchanged", {kCanSelect, false, false}},
            {"showrow", {kShowRow, false, false}},
            {"selectcell", {kSelectCell, false, false}},
            {"1cellchanged", {kOneCell, false, false}},
            {"columnchanged", {kColumnChanged, false, false}},
            {"rowchanged", {kRowChanged, false, false}},
            {"cellschanged", {kCellsChanged, true, true}},
            {"rowcolorchanged", {kCellsChanged, true, true}},
            {"sortcolumn", {kSortColumn, true, false}},
            {"resort", {kResort, true, false}},
            {"rowenabled", {kRowEnabled, false, false}},
            {"cellenabled", {kCellEnabled, true, true}},
            {"editcell", {kEditCell, false, false}},
            {"keyfocuschanged", {kKeyFocus, false, false}},
            {"borderchanged", {kBorder, false, false}},
            {"wantfree", {kWantFree, false, false}},
            {"showallcolumns", {kShowAllColumns, false, false}},
            {"usecharheight", {kUseCharHeight, false, false}},
            {"columnheaderheightchanged", {kHeaderHeight, true, false}},
            // The data view's own copy and paste settings: nothing to do
            // until a cell's text editor asks for them.
            {"cancopychanged", {kClipboard, false, false}},
            {"canpastechanged", {kClipboard, false, false}},
        };
        std::unordered_map<t_symbol *, Entry> made;
        for (const auto &n : named)
            made.emplace(gensym(n.name), n.entry);
        return made;
    }();
    return table;
}

t_jcolumn *column_of(void *data)
{
    return static_cast<t_jcolumn *>(data);
}

const t_celldesc *cell_of(void *data)
{
    return static_cast<const t_celldesc *>(data);
}

} // namespace

void DataViewComponent::handleNotification(t_jdataview *dv, t_symbol *name, void *data)
{
    // A notification from a data view other than the current one is dropped here and not passed
    // on, as is anything that arrives while dataview is null.
    if (!dataview || dv != dataview || !name)
        return;
    const auto found = entries().find(name);
    if (found == entries().end()) {
        post("DataViewComponent::handleNotification: unknown notification [%s]", name->s_name);
        object_notify(dataview, name, data);
        return;
    }
    bool refresh = found->second.refresh, repaint = found->second.repaint;
    // False ends the handling at once, with no refresh, no repaint and nothing passed to the
    // attached objects. Only kOneCell and kColumnChanged can return it, when no cell component was
    // there to refresh.
    if (!act(name, data, refresh, repaint))
        return;
    if (table && refresh)
        table->updateContent();
    if (table && repaint)
        table->repaint();
    if (dataview) // the client may have freed the data view in answer
        object_notify(dataview, name, data);
}

// Expects a name that is in the table: at throws std::out_of_range for any other, which is why
// handleNotification looks the name up first and deals with unknown ones itself. The result says
// whether handling goes on, not whether the action found its target; "columndeleted" without a
// column still gives true.
bool DataViewComponent::act(t_symbol *name, void *data, bool &, bool &)
{
    const Kind kind = entries().at(name).kind;
    // Both pointers are views of the same untyped data, and only the one that fits the kind may be
    // dereferenced. The column kinds read column, the cell kinds read cell, and kShowRow uses data
    // itself as the row reference.
    t_jcolumn *column = column_of(data);
    const t_celldesc *cell = cell_of(data);
    // A non-null header implies a non-null table, so the cases that test header can use table
    // without a test of its own.
    juce::TableHeaderComponent *header = table ? &table->getHeader() : nullptr;
    switch (kind) {
    case kUpdate:
        initializeTable();
        break;
    case kInset:
        resized();
        break;
    case kColumnAdded:
    case kColumnAddedHidden:
        addColumn(column);
        break;
    case kColumnDeleted:
        if (header && column)
            header->removeColumn(column->c_id);
        break;
    case kColumnMoved:
        moveColumn(column);
        break;
    case kColumnName:
        if (header && column)
            header->setColumnName(column->c_id, juce::String::fromUTF8(column->c_label->s_name));
        break;
    case kRowHeight:
        // The member keeps the data view's own height for the painting code, while the table gets
        // whole pixels: a height of 17.6 gives table rows of 18.
        rowHeight = dataview->d_rowheight;
        if (table)
            table->setRowHeight(juce::roundToInt(rowHeight));
        break;
    case kColumnWidth:
        if (header && column) {
            header->setColumnWidth(column->c_id, int(column->c_width));
            // The header only holds the new width; the table has to lay itself out again
            // afterwards to follow it.
            table->resized();
        }
        break;
    case kColumnMinMax:
        // JUCE's header takes a column's minimum and maximum width when the column is added, so
        // the column is taken out and added again with its new limits.
        if (header && column) {
            header->removeColumn(column->c_id);
            addColumn(column);
        }
        break;
    case kColumnFlags:
        if (header && column)
            vyl::editor::setColumnPropertyFlags(*header, column->c_id, determineColumnFlags(column));
        break;
    case kVisibility:
        if (header && column)
            header->setColumnVisible(column->c_id, !column->c_hidden);
        break;
    case kFontName:
        // rebuildFont takes no arguments, so the changed member has to be set before the call,
        // here and for the size.
        fontName = dataview->d_fontname;
        rebuildFont();
        break;
    case kFontSize:
        fontSize = float(dataview->d_fontsize);
        rebuildFont();
        break;
    case kCanSelect:
        if (table)
            table->setMultipleSelectionEnabled(dataview->d_canselectmultiple != 0);
        break;
    case kShowRow: {
        t_jsection *section = nullptr;
        // The index is turned back into a row and compared with data before scrolling. A row the
        // data view cannot find fails this comparison, so the table stays where it is.
        const long index = jdataview_row2id(dataview, data, &section);
        if (table && jdataview_id2row(dataview, section, index) == data)
            table->scrollToEnsureSectionRowIsOnscreen(section, int(index));
        break;
    }
    case kSelectCell:
        if (table && cell)
            table->selectRowInSection(cell->section, int(cell->row), false, true);
        break;
    case kOneCell:
        return cell && refreshCellComponent(*cell);
    case kColumnChanged: {
        bool refreshed = false;
        if (cell)
            refreshColumnComponents(*cell, refreshed);
        return refreshed;
    }
    case kRowChanged:
        if (cell)
            refreshRowComponents(cell->section, int(cell->row));
        break;
    case kSortColumn:
        // Only a direction of exactly 1 passes true; every other value passes false.
        if (column)
            sortColumn(column->c_id, column->c_sortdirection == 1);
        break;
    case kResort:
        resort();
        break;
    case kRowEnabled:
    case kCellEnabled:
        if (cell)
            enableCells(*cell, kind == kCellEnabled);
        break;
    case kEditCell:
        if (cell && table) {
            // The row is selected first, so the editor opens in a row that is already the selected
            // one.
            table->selectRowInSection(cell->section, int(cell->row), false, true);
            editSectionCell(cell->section, int(cell->row), int(cell->column));
        }
        break;
    case kKeyFocus:
        if (table)
            table->setWantsKeyboardFocus(dataview->d_keyfocusable != 0);
        // The inverse of the focus setting, kept in step even when there is no table to tell.
        ignoreKeys = dataview->d_keyfocusable ? 0 : 1;
        break;
    case kBorder:
        if (table) {
            table->setOutlineThickness(int(dataview->d_borderthickness));
            // The colour starts out unset and is read only if the call reports that it filled it
            // in; otherwise the table keeps the outline colour it has.
            t_jrgba colour;
            if (jdataview_getbordercolor(dataview, &colour))
                table->setColour(juce::ListBox::outlineColourId, juce_color_from_jrgba(&colour));
        }
        break;
    case kWantFree:
        wantFree = 1;
        break;
    case kShowAllColumns:
        for (long i = 0, n = jdataview_getnumcolumns(dataview); i < n; ++i)
            if (t_jcolumn *each = jdataview_getnthcolumn(dataview, i); each && each->c_hidden) {
                // The column's own flag is cleared even without a header, so the data view's state
                // does not depend on the table existing. Columns already shown are left alone.
                each->c_hidden = 0;
                if (header)
                    header->setColumnVisible(each->c_id, true);
            }
        break;
    case kUseCharHeight:
        pixelHeightFont = 0;
        break;
    case kHeaderHeight:
        if (table) {
            // The new header height shifts the space left for the rows, so the component's layout
            // is run again after it.
            table->setHeaderHeight(juce::roundToInt(dataview->d_columnheaderheight));
            resized();
        }
        break;
    // Nothing to do here: for the first two the table's refresh and repaint flags do the work, and
    // the clipboard names are simply passed on.
    case kNumRows:
    case kCellsChanged:
    case kClipboard:
        break;
    }
    return true;
}

// ---- Cell components ----

bool DataViewComponent::refreshCellComponent(const t_celldesc &cell)
{
    if (!table || cell.row < 0)
        return false;
    // The table has a component only for some cells, so a null here is an ordinary outcome. It
    // makes the method return false, and the notification then goes no further.
    juce::Component *existing = table->getSectionCellComponent(cell.section, int(cell.row), int(cell.column));
    if (!existing)
        return false;
    refreshInPlace(cell.section, int(cell.row), int(cell.column), existing);
    table->repaint(table->getSectionCellPosition(cell.section, int(cell.row), int(cell.column), true));
    return true;
}

void DataViewComponent::refreshColumnComponents(const t_celldesc &cell, bool &refreshed)
{
    // Cleared before any early return, so the caller's value is defined even when there is no
    // table or it has no rows.
    refreshed = false;
    if (!table || table->getNumRows() == 0)
        return;
    juce::Rectangle<int> area;
    const int rows = getNumRowsForSection(cell.section);
    const int columnId = int(cell.column);
    for (int i = 0; i < rows; ++i) {
        juce::Component *existing = table->getSectionCellComponent(cell.section, i, columnId);
        if (!existing)
            continue;
        refreshInPlace(cell.section, i, columnId, existing);
        const juce::Rectangle<int> place = table->getSectionCellPosition(cell.section, i, columnId, true);
        // The first cell found starts the area and later ones widen it. Cells at heights 0 to 20
        // and 40 to 60 give one repaint from 0 to 60, including the gap between them.
        area = refreshed ? area.getUnion(place) : place;
        refreshed = true;
    }
    if (refreshed)
        table->repaint(area);
}

void DataViewComponent::refreshRowComponents(void *section, int row)
{
    // A row without a component has nothing on screen to refresh. The test also guards the last
    // line, which takes the bounds of that component.
    if (!table || row < 0 || !table->getSectionRowComponent(section, row))
        return;
    juce::TableHeaderComponent &header = table->getHeader();
    for (int i = 0, n = header.getNumColumns(true); i < n; ++i) {
        const int columnId = header.getColumnIdOfIndex(i, true);
        if (juce::Component *existing = table->getSectionCellComponent(section, row, columnId))
            refreshInPlace(section, row, columnId, existing);
    }
    table->repaint(table->getSectionRowComponent(section, row)->getBounds());
}

// Shared by "rowenabled", which covers each visible column, and "cellenabled", which stops at the
// one whose id is in cell.column. The new state travels in cell.extra: zero disables, anything
// else enables.
void DataViewComponent::enableCells(const t_celldesc &cell, bool oneCell)
{
    if (!table || cell.row < 0)
        return;
    juce::TableHeaderComponent &header = table->getHeader();
    for (int i = 0, n = header.getNumColumns(true); i < n; ++i) {
        const int columnId = header.getColumnIdOfIndex(i, true);
        if (oneCell && columnId != cell.column)
            continue;
        // Only components that exist now are changed; cells without one are passed over.
        if (juce::Component *component = table->getSectionCellComponent(cell.section, int(cell.row), columnId))
            component->setEnabled(cell.extra != 0);
    }
}

} // namespace vyl::inspector
