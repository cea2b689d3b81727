// The sectioned table, headless: the show-more texts, one header
// component across the whole table per header row (made anew, and gone
// once the row is an item), its clicks on the triangle and the link, item
// cells, clicks, tooltips, hovering and selection notices routed by
// section, keys with and without a selection, the selection's movement
// with both model flags off, the owner's selection by section, the
// auto-size commands and a column's property flags.
#include <gtest/gtest.h>

#include <algorithm>

#include "section_models.h"

namespace {

using namespace liststest;
using vyl::editor::HierarchicalTableHeaderComponent;
using vyl::editor::HierarchicalTableListBox;
using vyl::editor::HTLBSectionHeaderComponent;

// A table over the default sections with three columns, whose ids 1-3 are also the column numbers
// used by the tests. As in the list, A's header is row 0, its items are rows 1-20, B's are 21-23
// and C's header is 24.
class TableListBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int id = 1; id <= 3; ++id)
            table.getHeader().addColumn("column " + juce::String(id), id, 100, 20, -1,
                                        juce::TableHeaderComponent::defaultFlags);
        // The columns add up to 300 pixels and the table is 400 wide, so a header that spans the
        // table can be told from one that spans only the columns.
        table.setBounds(0, 0, 400, 300);
        table.updateContent();
    }
    // The header component sits in the cell of column 1. The cast gives null for an item row or an
    // empty cell. A refresh deletes the component, so call this again after anything that may
    // refresh the table and don't keep the pointer.
    HTLBSectionHeaderComponent *headerOf(int row)
    {
        return dynamic_cast<HTLBSectionHeaderComponent *>(table.getCellComponent(1, row));
    }
    void paint(juce::Component &c)
    {
        // Paints the component off screen. This matters beyond the pixels, because a section
        // header works out where its link lies while it paints.
        juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g(image);
        c.paintEntireComponent(g, false);
    }

    // Must come before the table, which keeps a pointer to it until it is destroyed.
    TableModel model;
    HierarchicalTableListBox table{"table", &model};
};

TEST_F(TableListBox, TheLinkSaysHowManyMoreOrHowManyFirst)
{
    struct Case {
        int rows, shown;
        bool all;
        // 45 rows less the 20 showing leave 25 more. With fewer rows than the default count, or
        // with no default count, the number is 0 and never negative.
        const char *link;
    } cases[] = {
        {45, 20, false, "Show 25 More"},
        {45, 20, true, "Show First 20 Results"},
        {10, 20, false, "Show 0 More"},
        {45, 0, false, "Show 0 More"},
    };
    for (const Case &k : cases) {
        TableModel m({{"s", true, true, k.rows, k.shown, k.all}});
        EXPECT_EQ(k.link, m.getSectionHeaderShowMoreText(m.at("s")).toStdString()) << k.rows << " " << k.shown;
    }
}

TEST_F(TableListBox, AHeaderRowHoldsOneComponentAsWideAsTheTable)
{
    HTLBSectionHeaderComponent *header = headerOf(0);
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(model.at("A"), header->getSection());
    // 400 pixels, the table's width and not the 300 of its columns.
    EXPECT_EQ(table.getWidth(), header->getWidth());
    // Only column 1 carries the header component; a second one in another column would lie on top
    // of it.
    for (int column : {2, 3}) {
        EXPECT_EQ(nullptr, table.refreshComponentForCell(0, column, false, nullptr)) << column;
        EXPECT_EQ(nullptr, dynamic_cast<HTLBSectionHeaderComponent *>(table.getCellComponent(column, 0))) << column;
    }
    EXPECT_EQ(nullptr, headerOf(1)) << "an item row";
    // The plain pointer is dead after the refreshes below, so only the SafePointer may be asked
    // whether the component still exists.
    juce::Component::SafePointer<juce::Component> before(header);
    table.updateContent();
    table.repaint();
    table.selectRow(2); // a refresh of every row
    EXPECT_EQ(nullptr, before.getComponent()) << "made anew on each refresh";
    EXPECT_NE(nullptr, headerOf(0));

    // Two sections of two items: A's header is row 0, its items are 1 and 2, and B's header is row
    // 3. Hiding that header moves B's first item into row 3, whose cell must then give up the
    // header component.
    TableModel twoModel({{"A", true, true, 2}, {"B", true, true, 2}});
    HierarchicalTableListBox two("two", &twoModel);
    two.getHeader().addColumn("one", 1, 100, 20, -1, juce::TableHeaderComponent::defaultFlags);
    two.setBounds(0, 0, 300, 200);
    two.updateContent();
    ASSERT_NE(nullptr, dynamic_cast<HTLBSectionHeaderComponent *>(two.getCellComponent(1, 3)));
    twoModel.sections[1].header = false;
    two.updateContent();
    EXPECT_EQ(nullptr, dynamic_cast<HTLBSectionHeaderComponent *>(two.getCellComponent(1, 3)))
        << "the row is B's first item now";
}

TEST_F(TableListBox, HeaderClicksToggleOpenOnTheTriangleAndMoreOnTheLink)
{
    paint(*headerOf(0)); // places the link
    // Kept for the click on the link further down. A still has 5 rows hidden after it is closed
    // and opened again, so the link's text, and with it its place, is the same.
    const int link = headerOf(0)->getLinkLeft();
    EXPECT_GT(link, 200);
    // The component is fetched anew for each click, since opening or closing the section refreshes
    // the rows and replaces it.
    headerOf(0)->mouseDown(mouse_at(*headerOf(0), 17, 5));
    EXPECT_FALSE(model.sections[0].open);
    // A's header, B's 3 items and C's header are left.
    EXPECT_EQ(5, table.getNumRows()) << "A closed";
    // A double click opens or closes the section wherever it lands, here far from the triangle.
    headerOf(0)->mouseDoubleClick(mouse_at(*headerOf(0), 300, 5));
    EXPECT_TRUE(model.sections[0].open);
    // The header is a new component by now and has no link position until it is painted.
    paint(*headerOf(0));
    headerOf(0)->mouseDown(mouse_at(*headerOf(0), 100, 5));
    EXPECT_FALSE(model.sections[0].all) << "between the triangle and the link";
    headerOf(0)->mouseDown(mouse_at(*headerOf(0), link + 1, 5));
    EXPECT_TRUE(model.sections[0].all);
    EXPECT_EQ(30, table.getNumRows());
    EXPECT_EQ(1, std::count(model.log.begin(), model.log.end(), "showing all A 0"));
    // One for closing A and one for opening it again.
    EXPECT_EQ(2, std::count(model.log.begin(), model.log.end(), "opening A 0"));
}

TEST_F(TableListBox, ItemCellsReachTheModelBySectionAndHeaderRowsSendNothing)
{
    juce::Image image(juce::Image::ARGB, 100, 20, true);
    juce::Graphics g(image);
    model.log.clear();
    // A header, B's row 1 and a row past the end: of the three only the middle one may leave
    // records, once for each call and in the order of the calls.
    for (int row : {0, 22, 99}) {
        table.paintRowBackground(g, row, 100, 20, false);
        table.paintCell(g, row, 2, 100, 20, false);
        table.cellClicked(row, 3, mouse_at(table, 5, 5));
        table.cellDoubleClicked(row, 3, mouse_at(table, 5, 5, 2));
#if VYL_JUCE_PATCHED
        table.mouseEnteredCell(row, 1, mouse_at(table, 5, 5));
        table.mouseMovedInCell(row, 2, mouse_at(table, 5, 5));
        table.mouseExitedCell(row, 1, mouse_at(table, 5, 5));
#endif
    }
    std::vector<std::string> expected = {"background B 1", "cell 2 B 1", "clicked 3 B 1", "double-clicked 3 B 1"};
#if VYL_JUCE_PATCHED
    expected.insert(expected.end(), {"enter 1 B 1", "move 2 B 1", "exit 1 B 1"});
#endif
    EXPECT_EQ(expected, model.log);
    EXPECT_EQ("B 1 3", table.getCellTooltip(22, 3).toStdString());
    // A header row has no tooltip from the model, which would have answered with the section's
    // name.
    EXPECT_EQ("", table.getCellTooltip(0, 3).toStdString());
    model.log.clear();
    table.backgroundClicked(mouse_at(table, 5, 5));
    table.sortOrderChanged(2, true);
    table.selectRow(22);
    table.selectRow(0);
    table.deselectAllRows();
    // Selecting the header in row 0 counts as nothing selected for the model, so it gives the
    // first "unselected" and clearing the selection gives the second. The sectioned list sends
    // nothing in either case.
    EXPECT_EQ((std::vector<std::string>{"background clicked", "sort 2 forwards", "selected B 1", "unselected",
                                        "unselected"}),
              model.log);
}

TEST_F(TableListBox, KeysWithNothingSelectedReachTheModelAndOthersGoBySection)
{
    const juce::KeyPress keys[] = {juce::KeyPress(juce::KeyPress::returnKey), juce::KeyPress(juce::KeyPress::deleteKey),
                                   juce::KeyPress('a'), juce::KeyPress(juce::KeyPress::F5Key)};
    // No row is selected yet, so even Return and Delete must go to the call for nothing selected
    // and not to their own.
    for (const juce::KeyPress &key : keys)
        EXPECT_TRUE(table.keyPressed(key)) << key.getTextDescription();
    std::vector<std::string> expected;
    for (const juce::KeyPress &key : keys)
        expected.push_back("nothing selected " + key.getTextDescription().toStdString());
    EXPECT_EQ(expected, model.log);
    model.log.clear();
    table.selectRow(22);
    // Drops the notice sent by selecting row 22.
    model.log.clear();
    for (const juce::KeyPress &key : {keys[0], keys[1], keys[2]})
        table.keyPressed(key);
    table.keyPressed(juce::KeyPress(juce::KeyPress::upKey)); // the toolkit's: row by row
    // Row 22 is B's row 1, and Up moves to row 21, B's row 0. The arrow leaves only a selection
    // notice and no "other key" line.
    EXPECT_EQ((std::vector<std::string>{"return B 1", "delete B 1", "other key A B 1", "selected B 0"}), model.log);
    EXPECT_EQ(21, table.getSelectedRow());
    // Called directly to reach the table's own handling of Up. Row 20 is A's last item and B has
    // no header between them, so one step is enough.
    EXPECT_TRUE(table.otherKeyPressed(juce::KeyPress(juce::KeyPress::upKey), 21));
    EXPECT_EQ(20, table.getSelectedRow()) << "Up handed on moves past nothing here";
}

TEST_F(TableListBox, WithBothFlagsOffTheSelectionStopsAtTheEnds)
{
    // These flags belong to the model's base class and must both be off, or the selection could
    // wrap round or move onto the top.
    model.selectionIsCircular = model.topIsSelectable = false;
    struct Case {
        bool next;
        // From row 23 only C's unselectable header follows, and before row 1 only A's, so the
        // selection stays put. Rows 20 and 21 are neighbours because B has no header.
        int from, to;
    } cases[] = {{true, 23, 23}, {false, 1, 1}, {false, -1, -1}, {true, 20, 21}, {false, 21, 20}};
    for (const Case &k : cases) {
        // The cases share one table, so the selection left by the previous case must go, above all
        // for the case that starts from nothing.
        table.deselectAllRows();
        if (k.from >= 0)
            table.selectRow(k.from);
        if (k.next)
            table.selectNext();
        else
            table.selectPrevious();
        EXPECT_EQ(k.to, table.getSelectedRow()) << k.next << " from " << k.from;
    }
    EXPECT_EQ(model.log.end(), std::find(model.log.begin(), model.log.end(), "top"));
}

TEST_F(TableListBox, TheOwnerSelectsBySectionAndAClosedSectionHasNoRows)
{
    table.setMultipleSelectionEnabled(true);
    // C has 4 rows, but while it is closed they have no flat row, so selecting or flipping one
    // must change nothing.
    table.selectRowInSection(model.at("C"), 0, false, true);
    EXPECT_EQ(-1, table.getSelectedRow()) << "C is closed";
    table.flipRowSelectionInSection(model.at("C"), 0);
    EXPECT_EQ(-1, table.getSelectedRow());
    EXPECT_FALSE(table.isRowSelectedInSection(model.at("C"), 0));
    table.selectRowInSection(model.at("B"), 0, false, true);
    // The last argument is false here, which keeps B's row 0 selected alongside row 2; with true
    // the earlier selection would be cleared first.
    table.selectRowInSection(model.at("B"), 2, false, false);
    EXPECT_TRUE(table.isRowSelectedInSection(model.at("B"), 0));
    EXPECT_TRUE(table.isRowSelectedInSection(model.at("B"), 2));
    table.flipRowSelectionInSection(model.at("B"), 2);
    EXPECT_FALSE(table.isRowSelectedInSection(model.at("B"), 2));
    table.deselectAllRows();
    // Both ends are included here, so flat rows 22 and 23 become B's rows 1 and 2, which the range
    // below writes as 1 to 3 with its end excluded.
    table.selectRangeOfRows(22, 23);
    juce::SparseSet<int> rows;
    void *section = nullptr;
    table.getSelectedRowsAndSection(rows, &section);
    EXPECT_EQ(model.at("B"), section);
    EXPECT_EQ(juce::Range<int>(1, 3), rows.getTotalRange());
    table.deselectAllRows();
    // Both results still hold B's selection from the call above, so this shows that the call
    // resets them when nothing is selected.
    table.getSelectedRowsAndSection(rows, &section);
    EXPECT_EQ(nullptr, section);
    EXPECT_TRUE(rows.isEmpty());
    // The calls by section must find the same cells as the flat ones: B's row 0 is flat row 21.
    // Mind the argument order, since the flat calls take the column first and the section calls
    // take the row before the column.
    EXPECT_EQ(table.getCellComponent(2, 21), table.getSectionCellComponent(model.at("B"), 0, 2));
    EXPECT_EQ(table.getCellPosition(2, 21, true), table.getSectionCellPosition(model.at("B"), 0, 2, true));
    EXPECT_EQ(table.getComponentForRowNumber(1), table.getSectionRowComponent(model.at("A"), 0));
}

TEST_F(TableListBox, AutoSizeAllGivesEachColumnItsWidestSectionWidth)
{
    // Each column takes the largest width of its sections: 50, 90 and 10 give 90 for column 1, and
    // 120 and 40 give 120 for column 2. C's missing widths read as 0.
    model.autoWidths = {{{"A", 1}, 50}, {{"A", 2}, 120}, {{"A", 3}, 30}, {{"B", 1}, 90},
                        {{"B", 2}, 40},  {{"B", 3}, 70},  {{"C", 1}, 10}};
    auto &header = static_cast<HierarchicalTableHeaderComponent &>(table.getHeader());
    header.reactToMenuItem(HierarchicalTableHeaderComponent::autoSizeAllId, 0);
    EXPECT_EQ(90, header.getColumnWidth(1));
    EXPECT_EQ(120, header.getColumnWidth(2));
    EXPECT_EQ(70, header.getColumnWidth(3));
    // C is closed, yet its width still counts, so column 2 grows to 150. The command for one
    // column must leave column 1 at 90.
    model.autoWidths[{"C", 2}] = 150;
    header.reactToMenuItem(HierarchicalTableHeaderComponent::autoSizeColumnId, 2);
    EXPECT_EQ(150, header.getColumnWidth(2));
    EXPECT_EQ(90, header.getColumnWidth(1));
}

TEST_F(TableListBox, TheColumnMenuBeginsWithTheAutoSizeCommands)
{
    // Returns the first three menu entries as id and enabled pairs, with -1 for a separator, which
    // has no useful id of its own.
    auto items = [this](int clicked) {
        juce::PopupMenu menu;
        static_cast<HierarchicalTableHeaderComponent &>(table.getHeader()).addMenuItems(menu, clicked);
        std::vector<std::pair<int, bool>> out;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next() && out.size() < 3;)
            out.push_back({it.getItem().isSeparator ? -1 : it.getItem().itemID, it.getItem().isEnabled});
        return out;
    };
    using Items = std::vector<std::pair<int, bool>>;
    EXPECT_EQ((Items{{0xf836743, true}, {0xf836744, true}, {-1, true}}), items(2));
    // 0 means that no column was clicked, so the command that sizes a single column is disabled
    // while the one for all columns stays enabled.
    EXPECT_EQ((Items{{0xf836743, false}, {0xf836744, true}, {-1, true}}), items(0));
    table.setAutoSizeMenuOptionShown(false);
    EXPECT_NE(0xf836743, items(2).front().first);
}

TEST_F(TableListBox, AColumnsPropertyFlagsAreReplaced)
{
    using Flags = juce::TableHeaderComponent::ColumnPropertyFlags;
    juce::TableHeaderComponent &header = table.getHeader();
    // Without the resizable flag, and with the sort flag already set, the column must also become
    // the one the table is sorted by.
    vyl::editor::setColumnPropertyFlags(header, 2, Flags::visible | Flags::sortable | Flags::sortedForwards);
    EXPECT_EQ(2, header.getSortColumnId());
    EXPECT_TRUE(header.isSortedForwards());
    EXPECT_EQ(1, header.getIndexOfColumnId(2, false)) << "in its place";
    vyl::editor::setColumnPropertyFlags(header, 3, Flags::resizable);
    // The new flags replace the old ones and are not added to them, so leaving out the visible
    // flag hides the column.
    EXPECT_FALSE(header.isColumnVisible(3));
    EXPECT_EQ(2, header.getNumColumns(true));
    vyl::editor::setColumnPropertyFlags(header, 3, Flags::defaultFlags);
    EXPECT_TRUE(header.isColumnVisible(3));
    vyl::editor::setColumnPropertyFlags(header, 9, Flags::visible);
    // Hidden columns are counted too, so 3 shows that an unknown id neither adds nor removes a
    // column.
    EXPECT_EQ(3, header.getNumColumns(false)) << "an id no column has";
}

} // namespace
