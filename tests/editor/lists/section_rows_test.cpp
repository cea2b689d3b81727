// The row arithmetic of the sectioned list and table, headless: flat rows
// to sections and rows and back, the rows a section takes (closed, hidden
// header, default count, all shown, no default count), negative counts, a
// table's closed section, rows turned into rows of one section for a drag,
// and scrolling a section's first row to the top.
#include <gtest/gtest.h>

#include "section_models.h"

namespace {

using namespace liststest;
using vyl::editor::HierarchicalListBox;
using vyl::editor::HierarchicalTableListBox;

// What a box reports for a flat row, with the section as a name, because the list and the table
// have separate models whose section pointers differ.
struct Mapped {
    std::string section;
    int row;
    bool header;
};

// One helper for both boxes, which share the call's signature but are separate types here.
template <typename Box>
Mapped mapped(Box &box, Sections &model, int flat)
{
    void *section = nullptr;
    int row = 99; // written only when a section is found
    // Starts as true, so the false expected for rows 25 and -1 must have been written by the call
    // itself.
    bool header = true;
    box.rowToSectionAndRow(flat, &section, row, header);
    // Without a section the row has no meaning, so 99 is returned whatever the call left there.
    return {model.name(section), section ? row : 99, header};
}

TEST(SectionRows, FlatRowsMapToSectionsAndBackInTheListAndTheTable)
{
    struct Case {
        int flat;
        Mapped expected;
    } cases[] = {
        {0, {"A", -1, true}},  {1, {"A", 0, false}},  {20, {"A", 19, false}}, {21, {"B", 0, false}},
        {23, {"B", 2, false}}, {24, {"C", -1, true}}, {25, {"null", 99, false}}, {-1, {"null", 99, false}},
    };
    ListModel listModel;
    HierarchicalListBox list("list", &listModel);
    TableModel tableModel;
    HierarchicalTableListBox table("table", &tableModel);
    // 21 rows for A, 3 for B and 1 for C.
    EXPECT_EQ(25, list.getNumRows());
    EXPECT_EQ(25, table.getNumRows());
    for (const Case &k : cases) {
        for (auto [got, box] : {std::pair{mapped(list, listModel, k.flat), "list"},
                                std::pair{mapped(table, tableModel, k.flat), "table"}}) {
            EXPECT_EQ(k.expected.section, got.section) << box << " row " << k.flat;
            EXPECT_EQ(k.expected.row, got.row) << box << " row " << k.flat;
            EXPECT_EQ(k.expected.header, got.header) << box << " row " << k.flat;
        }
    }
    // A grows from 21 rows to 26, which takes the total from 25 to 30. No refresh is called first,
    // so the boxes count from the model's present state.
    listModel.sections[0].all = tableModel.sections[0].all = true;
    EXPECT_EQ(30, list.getNumRows()) << "A shows all 25 rows";
    EXPECT_EQ(30, table.getNumRows());
}

TEST(SectionRows, ASectionAndRowGiveTheirFlatRow)
{
    struct Case {
        const char *section;
        int row;
        // C's header is at flat row 24. The list counts on from there even though C is closed, so
        // C's row 0 gives 25, one past its last row. The table gives -1 for both.
        int list, table; // the table has no flat row for a closed section
    } cases[] = {
        {"A", -1, 0, 0}, {"A", 0, 1, 1}, {"B", 0, 21, 21}, {"B", 2, 23, 23}, {"C", -1, 24, -1}, {"C", 0, 25, -1},
    };
    ListModel listModel;
    HierarchicalListBox list("list", &listModel);
    TableModel tableModel;
    HierarchicalTableListBox table("table", &tableModel);
    for (const Case &k : cases) {
        // Starts at a value no case expects, so a call that wrote nothing would show.
        int flat = 99;
        list.sectionAndRowToRow(listModel.at(k.section), k.row, flat);
        EXPECT_EQ(k.list, flat) << k.section << " " << k.row;
        table.sectionAndRowToRow(tableModel.at(k.section), k.row, flat);
        EXPECT_EQ(k.table, flat) << k.section << " " << k.row;
    }
    int flat = 99;
    // Not in either model's table, so its address matches no section. The 0 that comes back is
    // also A's header row, so the result alone can't tell a caller that the section is unknown.
    Section stranger{"X"};
    list.sectionAndRowToRow(&stranger, 3, flat);
    EXPECT_EQ(0, flat) << "a section the model does not list";
    table.sectionAndRowToRow(&stranger, 3, flat);
    EXPECT_EQ(0, flat);
}

TEST(SectionRows, TheRowsOfOneSection)
{
    struct Case {
        const char *what;
        Section section;
        // Includes the header when there is one: 25 rows cut to 20 make 21 with the header and 26
        // when all are shown.
        int rows;
    } cases[] = {
        {"open, header, more rows than shown", {"s", true, true, 25, 20}, 21},
        {"open, header, all shown", {"s", true, true, 25, 20, true}, 26},
        {"open, no header", {"s", false, true, 3, 20}, 3},
        {"closed, header", {"s", true, false, 9, 20}, 1},
        {"closed, no header: nothing at all", {"s", false, false, 9, 20}, 0},
        {"no default count: every row", {"s", true, true, 25, 0}, 26},
        {"negative counts read as 0", {"s", true, true, -4, -2}, 1},
        {"a negative default count shows every row", {"s", false, true, 7, -1}, 7},
    };
    for (const Case &k : cases) {
        ListModel model({k.section});
        HierarchicalListBox list("list", &model);
        EXPECT_EQ(k.rows, list.sectionRowCount(model.at("s"))) << k.what;
        // With a single section, the total must equal that section's own count.
        EXPECT_EQ(k.rows, list.getNumRows()) << k.what;
    }
    // The vector is spelled out because a model made without one would hold A, B and C.
    ListModel none(std::vector<Section>{});
    HierarchicalListBox empty("empty", &none);
    EXPECT_EQ(0, empty.getNumRows());
    EXPECT_EQ("null", mapped(empty, none, 0).section);
    ListModel negative;
    // The table still holds its three sections; only the count given to the list is negative, and
    // it must be read as 0.
    negative.negativeSections = -3;
    HierarchicalListBox list("negative", &negative);
    EXPECT_EQ(0, list.getNumRows()) << "a negative section count";
}

TEST(SectionRows, ShowsMoreOrLessOnlyWithMoreRowsThanTheDefaultCount)
{
    struct Case {
        int rows, shown;
        // The limit is strict: 20 rows over a count of 20 hide nothing, so there is nothing more
        // to show. A count of 0 or less already shows every row.
        bool more;
    } cases[] = {{25, 20, true}, {20, 20, false}, {25, 0, false}, {25, -5, false}};
    for (const Case &k : cases) {
        ListModel list({{"s", true, true, k.rows, k.shown}});
        TableModel table({{"s", true, true, k.rows, k.shown}});
        EXPECT_EQ(k.more, list.sectionShowsMoreOrLess(list.at("s"))) << k.rows << " over " << k.shown;
        EXPECT_EQ(k.more, table.sectionShowsMoreOrLess(table.at("s"))) << k.rows << " over " << k.shown;
    }
}

TEST(SectionRows, DraggedRowsAreRowsOfTheLastRangesSection)
{
    ListModel listModel;
    HierarchicalListBox list("list", &listModel);
    TableModel tableModel;
    HierarchicalTableListBox table("table", &tableModel);
    struct Case {
        // Flat ranges with their ends excluded. In the second case flat row 2 is A's row 1 and
        // becomes 1-2, while flat row 24 is C's header and becomes -1-0. Both are reported under
        // C, and the set keeps its ranges sorted, so -1-0 comes first.
        std::vector<juce::Range<int>> flat;
        const char *description;
    } cases[] = {
        {{{21, 24}}, "B 0-3"},
        {{{2, 3}, {24, 25}}, "C -1-0 1-2"}, // the last range's section
        {{{0, 2}}, "A -1-1"}, // from the header on
        {{}, "null"},
    };
    for (const Case &k : cases) {
        juce::SparseSet<int> rows;
        for (auto range : k.flat)
            rows.addRange(range);
        EXPECT_EQ(k.description, list.getDragSourceDescription(rows).toString().toStdString());
        EXPECT_EQ(k.description, table.getDragSourceDescription(rows).toString().toStdString());
    }
    void *section = nullptr;
    juce::SparseSet<int> rows;
    rows.addRange({22, 24});
    const juce::SparseSet<int> &within = list.transformRows(rows, &section);
    EXPECT_EQ(listModel.at("B"), section);
    // B starts at flat row 21 and has no header, so 22 to 24 becomes 1 to 3.
    EXPECT_EQ(juce::Range<int>(1, 3), within.getRange(0));
}

TEST(SectionRows, ScrollingToASectionPutsItsFirstRowAtTheTop)
{
    // 6 + 6 + 21 rows of 20 pixels, 5 of them on screen.
    const std::vector<Section> sections = {{"A", true, true, 5}, {"B", true, true, 5}, {"C", true, true, 20, 0}};
    ListModel listModel(sections);
    HierarchicalListBox list("list", &listModel);
    list.setBounds(0, 0, 200, 100);
    TableModel tableModel(sections);
    HierarchicalTableListBox table("table", &tableModel);
    // The table's column header takes part of its height, so that is added to leave the same 100
    // pixels for rows as in the list.
    table.setBounds(0, 0, 200, 100 + table.getHeaderHeight());
    struct Case {
        const char *section;
        // The scroll position is a fraction of the rows that can scroll away: 33 rows less the 5
        // on screen leave 28. B's header is row 6 and C's is row 12. A comes last so that
        // scrolling back up is tried as well.
        double position;
    } cases[] = {{"B", 6.0 / 28}, {"C", 12.0 / 28}, {"A", 0.0}};
    for (const Case &k : cases) {
        list.scrollToSectionHeader(listModel.at(k.section));
        EXPECT_NEAR(k.position, list.getVerticalPosition(), 1e-9) << k.section;
        table.scrollToSectionHeader(tableModel.at(k.section));
        EXPECT_NEAR(k.position, table.getVerticalPosition(), 1e-9) << k.section;
    }
    // Its 3 rows fit in the space for 5, so there is nothing to scroll and the position must stay
    // 0.
    ListModel few({{"s", true, true, 2, 20}});
    HierarchicalListBox small("small", &few);
    small.setBounds(0, 0, 200, 100);
    small.scrollToSectionHeader(few.at("s"));
    EXPECT_EQ(0.0, small.getVerticalPosition()) << "everything on screen";
}

} // namespace
