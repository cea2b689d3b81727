// Sorting a data view by a column (texts, values, the client's own
// comparison or the client alone) and type-to-select, on a client that
// answers from tables.
#include "dataview_fixtures.h"

namespace {

using namespace dataviewtest;

class DataViewSort : public DataViewTest {
protected:
    // The base set-up has to run first, because the column is added to the data view it makes.
    void SetUp() override
    {
        DataViewTest::SetUp();
        column = jdataview_addcolumn(dv, gensym("c"), nullptr, 0);
    }
    // Rows 1, 2, ... of the first section with these values (or texts).
    void values(std::initializer_list<double> list)
    {
        long n = 0;
        for (double v : list) {
            // The increment makes the first value belong to row 1. The answer is stored before the
            // row is added, so the client can already give it if asked.
            state().values[{"c", ++n}] = v;
            jdataview_addrow(dv, row(n));
        }
    }
    void texts(std::initializer_list<const char *> list)
    {
        long n = 0;
        for (const char *t : list) {
            state().texts[{"c", ++n}] = t;
            jdataview_addrow(dv, row(n));
        }
    }
    // Covers the first section only; a test with a second section reads that one's rows itself.
    std::vector<long> order()
    {
        return rows_of(jdataview_getnthsection(dv, 0));
    }
    t_jcolumn *column = nullptr;
};

TEST_F(DataViewSort, EqualValuesAndTextsComeOutAsTheOrderSays)
{
    // The values 2, 3, 1, 1 belong to rows 1 to 4. Forwards, the two 1s come first with row 4
    // ahead of row 3, then row 1 and row 2. Backwards, rows 2 and 1 lead, and 3 stays ahead of 4.
    // The texts a, b, B, b show that case is ignored: rows 2, 3 and 4 are equal and keep their
    // order both ways, so backwards is not the mirror of forwards.
    const struct {
        bool numeric;
        long forwards;
        std::vector<long> expected;
    } cases[] = {
        {true, 1, {4, 3, 1, 2}},  // equal values reversed
        {true, 0, {2, 1, 3, 4}},  // equal values kept
        {false, 1, {1, 2, 3, 4}}, // equal texts kept
        {false, 0, {2, 3, 4, 1}},
    };
    for (const auto &each : cases) {
        // Both the rows and the client's tables are emptied, so numbering starts again at 1 and no
        // answer is left from the case before. The column stays.
        jdataview_clear(dv);
        state() = ClientState();
        if (each.numeric)
            values({2, 3, 1, 1});
        else
            texts({"a", "b", "B", "b"});
        jcolumn_setnumeric(column, each.numeric);
        jdataview_sort(dv, gensym("c"), each.forwards);
        EXPECT_EQ(each.expected, order()) << (each.numeric ? "numeric " : "text ") << each.forwards;
        EXPECT_EQ(each.forwards, jcolumn_getsortdirection(column));
    }
}

TEST_F(DataViewSort, NumbersAreAskedForWithRoomForOne)
{
    values({3, 1, 2});
    state().extraatoms = 0;
    jcolumn_setnumeric(column, 1);
    jdataview_sort(dv, gensym("c"), 1);
    EXPECT_EQ((std::vector<long>{2, 3, 1}), order());
    // Without this the loop below would pass when the client had not been asked for a value at
    // all.
    ASSERT_FALSE(state().valuecounts.empty());
    for (long room : state().valuecounts)
        EXPECT_EQ(1, room);
}

TEST_F(DataViewSort, EverySectionIsSortedOnItsOwn)
{
    t_jsection *second = jdataview_newsection(dv, "two", nullptr, nullptr, 1, 1);
    texts({"b", "a"});
    // The second section holds "z" and "y" in rows 3 and 4. They swap places among themselves, and
    // no row crosses into the other section.
    state().texts[{"c", 3}] = "z";
    state().texts[{"c", 4}] = "y";
    add_rows(second, {3, 4});
    jdataview_sort(dv, gensym("c"), 1);
    EXPECT_EQ((std::vector<long>{2, 1}), order());
    EXPECT_EQ((std::vector<long>{4, 3}), rows_of(second));
}

TEST_F(DataViewSort, TheClientsOwnComparisonOrItsOwnSorting)
{
    texts({"a", "b", "c"});
    // The custom sort is the name of a method of the client. Its comparison puts the larger text
    // first, so sorting forwards gives c, b, a, which is rows 3, 2, 1.
    jcolumn_setcustomsort(column, gensym("descending"));
    jdataview_sort(dv, gensym("c"), 1);
    EXPECT_EQ((std::vector<long>{3, 2, 1}), order());
    // The client is told before and after the sort, and both messages carry the column's name.
    EXPECT_EQ((std::vector<std::string>{"sortdata c", "sortdata done c"}), state().heard);
    state().heard.clear();
    jcolumn_setoverridesort(column, 1);
    jcolumn_setcustomsort(column, gensym("descending"));
    // Asking for the other direction makes the check telling: had the model sorted backwards with
    // this comparison, the rows would have become 1, 2, 3. The client still gets both messages.
    jdataview_sort(dv, gensym("c"), 0);
    EXPECT_EQ((std::vector<long>{3, 2, 1}), order()) << "the client sorts: the rows are not moved";
    EXPECT_EQ((std::vector<std::string>{"sortdata c", "sortdata done c"}), state().heard);
    state().heard.clear();
    jcolumn_setoverridesort(column, 0);
    jcolumn_setcustomsort(column, gensym("nosuchmethod"));
    // The rows keep the order of the first sort. A comparison that cannot be found stops the sort
    // before the client is told of anything.
    jdataview_sort(dv, gensym("c"), 1);
    EXPECT_EQ((std::vector<long>{3, 2, 1}), order()) << "no method: nothing sorted";
    EXPECT_TRUE(state().heard.empty());
}

TEST_F(DataViewSort, AnUnsortableOrUnknownColumnSortsNothing)
{
    texts({"b", "a"});
    jcolumn_setsortable(column, 0);
    jdataview_sort(dv, gensym("c"), 0);
    jdataview_sort(dv, gensym("nosuch"), 0);
    EXPECT_EQ((std::vector<long>{1, 2}), order());
    // Both requests asked for direction 0, yet the column still reads 1. A refused sort leaves the
    // direction alone too.
    EXPECT_EQ(1, jcolumn_getsortdirection(column));
}

// ---- Type-to-select ----

class DataViewTyping : public DataViewSort {
protected:
    void SetUp() override
    {
        DataViewSort::SetUp();
        // The column comes from the set-up above, so it has to be made before it can be the search
        // column. The view is attached last and records what typing selects.
        jdataview_setsearchcolumn(dv, column);
        peer = show();
    }
    // The text of the row selected after typing, each text a new burst.
    std::string typed(const char *text)
    {
        // An empty text ends the burst in progress, so the next text is matched afresh against the
        // current cell texts.
        jdataview_keynavigate(dv, "");
        // Emptied so that an old selection is not taken for the result. If typing selects nothing,
        // the helper returns an empty string.
        peer->selection.clear();
        state().heard.clear();
        jdataview_keynavigate(dv, text);
        if (peer->selection.empty())
            return "";
        return state().texts[{"c", number_of(peer->selection.back())}];
    }
    RecordingPeer *peer = nullptr;
};

TEST_F(DataViewTyping, TheLongestPrefixOrWhereTheTextWouldSort)
{
    // "bx" matches no row in full, but its first letter does, so "banana" is chosen. "d" shares no
    // prefix with a row and would sort just before "grape", which is selected. Before and after
    // refer to the sorted texts, not to the rows: "0" picks "apple" although it is in row 3.
    const struct {
        std::vector<const char *> rows;
        const char *typed;
        const char *selected;
    } cases[] = {
        {{"apple", "banana", "cherry"}, "b", "banana"},
        {{"apple", "banana", "cherry"}, "bx", "banana"},
        {{"apple", "banana", "cherry"}, "B", "banana"},
        {{"apple", "blue", "cherry"}, "bl", "blue"},
        {{"apple", "cherry", "grape"}, "d", "grape"},
        {{"apple", "cherry", "grape"}, "z", "grape"},  // after every entry: the last
        {{"cherry", "grape", "apple"}, "0", "apple"},  // before every entry: the first
        {{"cherry", "apple", "banana"}, "ba", "banana"},
    };
    for (const auto &each : cases) {
        jdataview_clear(dv);
        state() = ClientState();
        long n = 0;
        for (const char *t : each.rows) {
            state().texts[{"c", ++n}] = t;
            jdataview_addrow(dv, row(n));
        }
        EXPECT_EQ(each.selected, typed(each.typed)) << each.typed;
    }
    // Typing clears the messages first, so these belong to the last case alone, where "banana" is
    // row 3.
    EXPECT_EQ((std::vector<std::string>{"selected c 3"}), state().heard) << "the client is told of the cell";
}

TEST_F(DataViewTyping, AClosedSectionsRowsAreNeverSelected)
{
    t_jsection *closed = jdataview_newsection(dv, "closed", nullptr, nullptr, 0, 1);
    texts({"apple"});
    state().texts[{"c", 2}] = "banana";
    add_rows(closed, {2});
    // "banana" would match but lies in the closed section. Among the open rows "b" sorts after
    // "apple", the last entry, so "apple" is selected.
    EXPECT_EQ("apple", typed("b"));
    jdataview_setsearchcolumn(dv, nullptr);
    EXPECT_EQ("", typed("a")) << "no search column";
}

TEST_F(DataViewTyping, ABurstSeesTheTextsAsTheyWereWhenItBegan)
{
    texts({"apple", "banana"});
    EXPECT_EQ("banana", typed("b"));
    // Row 1 now matches "bz" exactly, but the burst began when it read "apple". The direct call
    // below continues that burst, so "banana" in row 2 is still the best match by its "b".
    state().texts[{"c", 1}] = "bz";
    jdataview_keynavigate(dv, "bz");
    EXPECT_EQ(row(2), peer->selection.back()) << "the cache of the burst";
    // The helper ends the burst first, so the texts are read again and row 1 is found under its
    // new text.
    EXPECT_EQ("bz", typed("bz")) << "a new burst";
}

} // namespace
