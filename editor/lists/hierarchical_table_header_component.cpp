/*
 * The column header of a sectioned table: the auto-size commands at the
 * head of its column menu, and the setter of a column's property flags.
 */
#include "vyl/internal/hierarchical_table_list_box.h"

namespace vyl::editor {

void HierarchicalTableHeaderComponent::addMenuItems(juce::PopupMenu &menu, int columnIdClicked)
{
    if (table->isAutoSizeMenuOptionShown()) {
        // Column id 0 means that the click hit no column, so the command is shown disabled. The
        // toolkit's own entries follow and use the column ids as item ids, which the two command
        // ids must therefore not equal.
        menu.addItem(autoSizeColumnId, TRANS("Auto-size this column"), columnIdClicked != 0);
        menu.addItem(autoSizeAllId, TRANS("Auto-size all columns"), getNumColumns(true) > 0);
        menu.addSeparator();
    }
    juce::TableHeaderComponent::addMenuItems(menu, columnIdClicked);
}

void HierarchicalTableHeaderComponent::reactToMenuItem(int menuReturnId, int columnIdClicked)
{
    switch (menuReturnId) {
    case autoSizeAllId:
        table->autoSizeAllColumns();
        // Once each column has its own best width, the columns are scaled together to fill the
        // table.
        resizeAllColumnsToFit(table->getWidth());
        break;
    case autoSizeColumnId: table->autoSizeColumn(columnIdClicked); break;
    default: juce::TableHeaderComponent::reactToMenuItem(menuReturnId, columnIdClicked); break;
    }
}

void setColumnPropertyFlags(juce::TableHeaderComponent &header, int columnId, int flags)
{
#if VYL_JUCE_PATCHED
    header.setColumnPropertyFlags(columnId, flags);
#else
    // Here the column is taken out and put back with the new flags. The index counts hidden
    // columns as well, so the column returns to its old place, and its name and width have to be
    // read before the removal. The minimum width becomes 30 and the maximum unlimited.
    const int index = header.getIndexOfColumnId(columnId, false);
    if (index < 0)
        return;
    const juce::String name = header.getColumnName(columnId);
    const int width = header.getColumnWidth(columnId);
    header.removeColumn(columnId);
    header.addColumn(name, columnId, width, 30, -1, flags, index);
#endif
}

} // namespace vyl::editor
