/*
 * The header columns of the data view's component: added from the data
 * view's columns at their insert-before places, their toolkit flags,
 * sorting through the header, the user's changes copied back into the
 * column records, automatic widths, and the widths for saving.
 */
#include "data_view_component.h"
#include "vyl/dictionary.h"
#include "vyl/internal/zoom_controller.h"
#include "vyl/symbol.h"

namespace vyl::inspector {

namespace {

/* The header index (hidden columns counted) of the column named, -1 for
   the end. */
int insert_index(juce::TableHeaderComponent &header, t_jdataview *dv, t_symbol *before, bool onlyVisible)
{
    // A missing name, an unknown column and a column not in the header all end as -1. onlyVisible
    // picks the way of counting: with A, a hidden B and C, the place before C is 2 in the full
    // count and 1 among the visible columns.
    t_jcolumn *next = before ? jdataview_getnamedcolumn(dv, before) : nullptr;
    return next ? header.getIndexOfColumnId(next->c_id, onlyVisible) : -1;
}

} // namespace

// Turns one column record into the header's flag bits; addColumn applies them once, when the
// column enters the header.
int DataViewComponent::determineColumnFlags(t_jcolumn *column)
{
    using Header = juce::TableHeaderComponent;
    int flags = 0;
    if (!column->c_hidden)
        flags |= Header::visible;
    // Equal limits fix the width: a column with 40 and 40 cannot be resized, one with 40 and 200
    // can.
    if (column->c_maxwidth > column->c_minwidth)
        flags |= Header::resizable;
    if (column->c_hideable)
        flags |= Header::appearsOnColumnMenu;
    if (column->c_sortable)
        flags |= Header::sortable;
    // The initial sort mark is given only to a column that may be sorted at all.
    if (column->c_initiallysorted && column->c_sortable)
        flags |= Header::sortedForwards;
    if (column->c_draggable)
        flags |= Header::draggable;
    return flags;
}

void DataViewComponent::initializeTable()
{
    if (!dataview)
        return;
    // The order matters: an insert-before column that is not in the header yet cannot be found,
    // and the new column then goes to the end. Running this again adds nothing twice, since
    // addColumn skips ids already present.
    for (long i = 0, n = jdataview_getnumcolumns(dataview); i < n; ++i)
        addColumn(static_cast<t_jcolumn *>(linklist_getindex(dataview->d_colorder, i)));
}

void DataViewComponent::addColumn(t_jcolumn *column)
{
    if (!table || !column)
        return;
    juce::TableHeaderComponent &header = table->getHeader();
    // Column ids must be unique in a header. A column already there keeps its place, width and
    // flags.
    if (header.getIndexOfColumnId(column->c_id, false) >= 0)
        return;
    header.addColumn(juce::String::fromUTF8(column->c_label->s_name), column->c_id, int(column->c_width),
                     int(column->c_minwidth), int(column->c_maxwidth), determineColumnFlags(column),
                     insert_index(header, dataview, column->c_insertbefore, false));
}

void DataViewComponent::moveColumn(t_jcolumn *column)
{
    if (!table || !column)
        return;
    juce::TableHeaderComponent &header = table->getHeader();
    // JUCE takes the new place as an index among the visible columns, hence true here where
    // addColumn passes false.
    header.moveColumn(column->c_id, insert_index(header, dataview, column->c_insertbefore, true));
}

// ---- Sorting ----

/* The model is sorted in either case: the header sorts again when it
   already had this column and direction. */
void DataViewComponent::sortColumn(int columnId, bool forwards)
{
    if (!table)
        return;
    juce::TableHeaderComponent &header = table->getHeader();
    // setSortColumnId does nothing when neither column nor direction changes, so calling it alone
    // would leave rows with changed values in their old order.
    if (header.getSortColumnId() == columnId && header.isSortedForwards() == forwards)
        header.reSortTable();
    else
        header.setSortColumnId(columnId, forwards);
}

// Passes the header's own column and direction back to sortColumn, which therefore takes its
// reSortTable path.
void DataViewComponent::resort()
{
    if (table)
        sortColumn(table->getHeader().getSortColumnId(), table->getHeader().isSortedForwards());
}

void DataViewComponent::sortOrderChanged(int columnId, bool forwards)
{
    if (!dataview)
        return;
    // The data view must be sorted before updateContent, because the table reads its rows back
    // from it. The direction is passed as 1 for forwards and 0 for backwards.
    jdataview_sort(dataview, jdataview_id2colname(dataview, columnId), forwards ? 1 : 0);
    if (table)
        table->updateContent();
}

// The header's listener interface requires this method; the sorting itself is done in
// sortOrderChanged.
void DataViewComponent::tableSortOrderChanged(juce::TableHeaderComponent *)
{
}

// JUCE uses 0 for no sorted column, so a missing table gives the same answer as an unsorted one.
int DataViewComponent::getSortColumn()
{
    return table ? table->getHeader().getSortColumnId() : 0;
}

// ---- The user's changes ----

void DataViewComponent::tableColumnsResized(juce::TableHeaderComponent *header)
{
    if (!dataview)
        return;
    // Hidden columns are counted too, so their records stay in step; an id the data view does not
    // know is passed over.
    for (int i = 0, n = header->getNumColumns(false); i < n; ++i) {
        const int id = header->getColumnIdOfIndex(i, false);
        if (t_jcolumn *column = jdataview_id2column(dataview, id))
            column->c_width = header->getColumnWidth(id);
    }
}

void DataViewComponent::tableColumnsChanged(juce::TableHeaderComponent *header)
{
    if (!dataview)
        return;
    // The full count is needed here: a column the user has just hidden is no longer among the
    // visible ones, and its record would keep saying visible.
    for (int i = 0, n = header->getNumColumns(false); i < n; ++i) {
        const int id = header->getColumnIdOfIndex(i, false);
        jcolumn_setvisible(jdataview_id2column(dataview, id), header->isColumnVisible(id));
    }
}

// ---- Widths ----

int DataViewComponent::getColumnIdOfIndex(int index, bool onlyVisible)
{
    return table ? table->getHeader().getColumnIdOfIndex(index, onlyVisible) : 0;
}

// A hidden column answers -1, just like an unknown one or a missing table.
int DataViewComponent::getVisibleIndexOfColumn(int columnId)
{
    return table ? table->getHeader().getIndexOfColumnId(columnId, true) : -1;
}

void DataViewComponent::appendColumnInfo(t_dictionary *widths)
{
    if (!table || !dataview || !widths)
        return;
    juce::TableHeaderComponent &header = table->getHeader();
    for (int i = 0, n = header.getNumColumns(false); i < n; ++i) {
        const int id = header.getColumnIdOfIndex(i, false);
        // Widths are keyed by column name, not by id or place. A hidden column is written as 0, so
        // its former width is not in the dictionary: a visible column of 120 gives 120, the same
        // one hidden gives 0.
        if (t_symbol *name = jdataview_id2colname(dataview, id))
            dictionary_appendlong(widths, name, header.isColumnVisible(id) ? header.getColumnWidth(id) : 0);
    }
}

/* An auto-sized column is as wide as its widest cell text (menus 20 more)
   and its caption, at least 32, plus 8; another keeps its width. */
int DataViewComponent::getColumnAutoSizeWidthForSection(void *section, int columnId)
{
    t_jcolumn *column = dataview ? jdataview_id2column(dataview, columnId) : nullptr;
    if (!column)
        return 0;
    // A record without a width counts as 100; this value is final only for a column that is not
    // auto-sized.
    double width = column->c_width ? double(column->c_width) : 100.0;
    if (column->c_autosize) {
        // Starting from the caption means a section without rows still gets a usable width: a
        // caption of 20 gives 32, and 40 in the end.
        float widest = juce::jmax(32.0f, font.getStringWidthFloat(juce::String::fromUTF8(column->c_label->s_name)));
        // The client is asked for the text of every row in the section, so the cost grows with the
        // number of rows.
        for (int row = 0, n = getNumRowsForSection(section); row < n; ++row) {
            t_rowref rowid = jdataview_id2row(dataview, static_cast<t_jsection *>(section), row);
            char text[2048];
            // Cleared for each row, so that a client that writes nothing does not leave the
            // previous row's text to be measured again. An empty text adds no width, not even the
            // extra for a menu.
            text[0] = 0;
            jdataview_getcelltext(dataview, column->c_name, rowid, text, sizeof text);
            long kind = 0, options = 0;
            t_symbol *extra = nullptr;
            const bool menu = column->c_rowcomponentmsg &&
                              jdataview_getcellcomponent(dataview, column->c_name, rowid, &kind, &options, &extra) == 0 &&
                              kind == JCOLUMN_COMPONENT_MENU;
            if (text[0])
                widest = juce::jmax(widest, font.getStringWidthFloat(juce::String::fromUTF8(text)) + (menu ? 20 : 0));
        }
        width = widest + 8;
    }
    // Zoom comes last, so the text and the fixed allowances scale alike. A menu text of 150 gives
    // 170, then 178, and at a zoom of 1.5 the column is 267 wide.
    if (vyl::editor::ZoomController *zoom = getZoomController())
        width *= zoom->zoomFactor;
    return juce::roundToInt(width);
}

} // namespace vyl::inspector
