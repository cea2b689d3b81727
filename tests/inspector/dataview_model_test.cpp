// The data view's model without a display: its defaults, its columns
// (order, ids, notifications, deleting), its sections and rows, what its
// views are told and when (a sort asked for before any view, coalesced
// redraws, redraws from another thread), what its client's answers may
// not do to it, and what stays when it is freed under a view or pending
// work.
#include <atomic>
#include <thread>

#include "dataview_fixtures.h"
#include "vyl/internal/jcolor.h"

namespace {

using namespace dataviewtest;

// The names come back in index order, read through the public index lookup, so a test can compare
// the whole layout with one vector.
std::vector<std::string> column_order(t_jdataview *dv)
{
    std::vector<std::string> names;
    for (long i = 0, n = jdataview_getnumcolumns(dv); i < n; ++i)
        names.push_back(jcolumn_getname(jdataview_getnthcolumn(dv, i))->s_name);
    return names;
}

// Compares the channels exactly, with no tolerance. That works because the tests compare a colour
// the data view reports with the one jcolor_getcolor gives for the same name, and no arithmetic
// lies between them.
bool same_colour(const t_jrgba &a, const t_jrgba &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

TEST_F(DataViewTest, ANewDataViewHasItsDefaults)
{
    ASSERT_EQ(1, jdataview_numsections(dv));
    // A fresh data view already holds one section, so rows can be added without making a section
    // first. It is open, but its header is hidden.
    t_jsection *first = jdataview_getnthsection(dv, 0);
    EXPECT_STREQ("default", jdataview_section_getname(dv, first)->s_name);
    EXPECT_EQ(1, jdataview_section_isopen(dv, first));
    EXPECT_EQ(0, jdataview_section_headervisible(dv, first));
    EXPECT_EQ(18, jdataview_getheight(dv));
    EXPECT_EQ(14.0, jdataview_getfontsize(dv));
    EXPECT_EQ(22.0, jdataview_getcolumnheaderheight(dv));
    EXPECT_EQ(1, jdataview_getdrawgrid(dv));
    EXPECT_EQ(1, jdataview_getkeyfocusable(dv));
    t_jrgba expected = {}, got = {};
    jcolor_getcolor(gensym("inspector_selectedrow"), &expected, nullptr);
    jdataview_getselectcolor(dv, &got);
    EXPECT_TRUE(same_colour(expected, got));
    jcolor_getcolor(gensym("inspector_background"), &expected, nullptr);
    // The row is null here, so the third argument alone picks the colour: 1 for the odd rows, 0
    // for the even ones.
    jdataview_getrowcolor(dv, nullptr, 1, &got);
    EXPECT_TRUE(same_colour(expected, got)) << "odd rows";
    jcolor_getcolor(gensym("refbar_stripe2"), &expected, nullptr);
    jdataview_getrowcolor(dv, nullptr, 0, &got);
    EXPECT_TRUE(same_colour(expected, got)) << "even rows";
    // Both start at -1 and the inset values differ, so an out-value left unwritten or a swapped
    // top and bottom would show.
    long top = -1, bottom = -1;
    jdataview_setrowinset(dv, 2, 5);
    jdataview_getrowinset(dv, &top, &bottom);
    EXPECT_EQ(2, top);
    EXPECT_EQ(5, bottom);
}

TEST_F(DataViewTest, ColumnsGoBeforeTheColumnNamedAndKeepIdsOfTheirOwn)
{
    t_jcolumn *a = jdataview_addcolumn(dv, gensym("a"), nullptr, 0);
    // The third argument names the column to insert before. "b" goes in front of "a", giving b, a.
    // "c" names a column that does not exist and is appended, giving b, a, c.
    jdataview_addcolumn(dv, gensym("b"), gensym("a"), 0);
    jdataview_addcolumn(dv, gensym("c"), gensym("nosuch"), 0);
    EXPECT_EQ((std::vector<std::string>{"b", "a", "c"}), column_order(dv));
    EXPECT_EQ(1, jdataview_colname2index(dv, gensym("a")));
    EXPECT_EQ(a, jdataview_id2column(dv, jcolumn_getid(a)));
    EXPECT_EQ(-1, jdataview_colname2id(dv, gensym("nosuch")));
    // A second data view with a column of the same name shows that the id counter is shared: its
    // first column gets a higher id than "a" has, instead of starting over.
    t_jdataview *other = jdataview_new();
    t_jcolumn *first = jdataview_addcolumn(other, gensym("a"), nullptr, 0);
    EXPECT_GT(jcolumn_getid(first), jcolumn_getid(a)) << "ids are the program's, not the data view's";
    object_free(other);
    // Moving "a" from index 1 to 0 also updates its insert-before name, which becomes "b", the
    // column now following it.
    jdataview_movecolumn(dv, a, 0);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), column_order(dv));
    EXPECT_STREQ("b", jcolumn_getinsertbefore(a)->s_name);
}

TEST_F(DataViewTest, ASetterTellsTheViewsOnlyOfAChange)
{
    t_jcolumn *a = jdataview_addcolumn(dv, gensym("a"), nullptr, 0);
    RecordingPeer *peer = show();
    // The cases run in order on one column, so each starts from what the earlier ones left. The
    // rows expecting 0 set a value the column already has, such as its own width, a minimum of 50
    // or visible 1. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    const struct {
        const char *notification;
        void (*change)(t_jcolumn *);
        long times;
    } cases[] = {
        {"columnwidthchanged", [](t_jcolumn *c) { jcolumn_setwidth(c, jcolumn_getwidth(c)); }, 0},
        {"columnwidthchanged", [](t_jcolumn *c) { jcolumn_setwidth(c, 80); }, 1},
        {"columnminmaxchanged", [](t_jcolumn *c) { jcolumn_setminwidth(c, 50); }, 0},
        {"columnminmaxchanged", [](t_jcolumn *c) { jcolumn_setmaxwidth(c, 300); }, 1},
        {"visibilitychanged", [](t_jcolumn *c) { jcolumn_setvisible(c, 1); }, 0},
        {"visibilitychanged", [](t_jcolumn *c) { jcolumn_setvisible(c, 0); }, 1},
        {"sortablechanged", [](t_jcolumn *c) { jcolumn_setsortable(c, 0); }, 1},
        {"columnnamechanged", [](t_jcolumn *c) { jcolumn_setlabel(c, gensym("A")); }, 1},
    };
    for (const auto &each : cases) {
        // Cleared before each change, so the count belongs to that one setter and not to the
        // attaching of the view or an earlier case.
        peer->heard.clear();
        each.change(a);
        EXPECT_EQ(each.times, peer->count(each.notification)) << each.notification;
    }
}

TEST_F(DataViewTest, ANewViewHearsTheSettingsAndTheSortAskedForBeforeIt)
{
    jdataview_addcolumn(dv, gensym("a"), nullptr, 0);
    jdataview_setusecharheightfont(dv, 1);
    // No view exists yet, so this sort is kept as pending. The request for "nosuch" after it must
    // not replace it, although it comes later and asks for the other direction.
    jdataview_sortcolumn(dv, gensym("a"), 0);
    jdataview_sortcolumn(dv, gensym("nosuch"), 1);
    RecordingPeer *peer = show();
    // The whole sequence is compared, so the order counts too: the settings come first and the
    // pending sort last, when the view already has its fonts, row height and contents.
    EXPECT_EQ((std::vector<std::string>{"usecharheight", "rowheightchanged", "fontnamechanged", "fontsizechanged",
                                        "canselectchanged", "update", "keyfocuschanged", "borderchanged",
                                        "sortcolumn"}),
              peer->heard);
    EXPECT_EQ(jdataview_getnamedcolumn(dv, gensym("a")), peer->sortedBy);
    EXPECT_EQ(0, jcolumn_getsortdirection(peer->sortedBy));
    // Handing the sort to the first view uses it up. A view attached later still gets its settings
    // but must not sort again.
    RecordingPeer *second = show();
    EXPECT_EQ(0, second->count("sortcolumn")) << "the pending sort goes to one view";
}

TEST_F(DataViewTest, ADeletedColumnIsForgottenWhereverItWasKept)
{
    t_jcolumn *a = jdataview_addcolumn(dv, gensym("a"), nullptr, 0);
    jdataview_addcolumn(dv, gensym("b"), nullptr, 0);
    // Column "a" is now held in three places besides the column list: as search column, as return
    // key column and in the pending sort. Deleting it has to clear them all, or a freed pointer
    // would be used later.
    jdataview_setsearchcolumn(dv, a);
    jdataview_setreturnkeycolumn(dv, a);
    jdataview_sortcolumn(dv, gensym("a"), 1); // pending: no view yet
    jdataview_colname_delete(dv, gensym("a"));
    EXPECT_EQ(nullptr, jdataview_getnamedcolumn(dv, gensym("a")));
    EXPECT_EQ(nullptr, jdataview_getreturnkeycolumn(dv));
    EXPECT_EQ(1, jdataview_getnumcolumns(dv));
    RecordingPeer *peer = show();
    EXPECT_EQ(0, peer->count("sortcolumn")) << "no pending sort of a freed column";
    // The client still has a text for the deleted column that matches the typed "a". An empty
    // selection therefore comes from the missing search column, not from a missing text.
    state().texts[{"a", 1}] = "apple";
    jdataview_addrow(dv, row(1));
    jdataview_keynavigate(dv, "a");
    EXPECT_TRUE(peer->selection.empty()) << "no search column any more";
    LogCapture log;
    jdataview_colname_delete(dv, gensym("a"));
    EXPECT_TRUE(log.holds("no column a to delete"));
}

TEST_F(DataViewTest, RowsGoIntoSectionsOnceAndComeOutInOrder)
{
    t_jsection *first = jdataview_getnthsection(dv, 0);
    add_rows(first, {1, 2});
    t_jsection *second = jdataview_newsection(dv, "two", nullptr, nullptr, 1, 1);
    add_rows(second, {3});
    // The first section goes from 1, 2 through these four calls: null and the duplicate 1 change
    // nothing, index 99 appends 4 to give 1, 2, 4, and index 0 puts 5 in front to give 5, 1, 2, 4.
    jdataview_addrow(dv, nullptr);    // ignored
    jdataview_addrow(dv, row(1));     // already there
    jdataview_insertrow(dv, 99, row(4)); // past the end: appended
    jdataview_insertrow(dv, 0, row(5));
    EXPECT_EQ((std::vector<long>{5, 1, 2, 4}), rows_of(first));
    // Deleting through the data view works on the first section, so row 3 stays in the second
    // although it is listed. The total is then three rows plus one, which is 4. The temporary
    // vector lives until the call returns.
    jdataview_deleterows(dv, 2, std::vector<t_rowref>{row(4), row(3)}.data()); // 3 is not in the first
    EXPECT_EQ((std::vector<long>{5, 1, 2}), rows_of(first));
    EXPECT_EQ(4, jdataview_getnumrows(dv));
    t_jsection *found = nullptr;
    // The index counts within the row's own section, so row 3 is at 0 there and the section
    // out-value is needed to tell it from the first row of another.
    EXPECT_EQ(0, jdataview_row2id(dv, row(3), &found));
    EXPECT_EQ(second, found);
    // An unknown row also gives index 0, with the first section. A caller cannot take that answer
    // as proof that the row exists.
    EXPECT_EQ(0, jdataview_row2id(dv, row(42), &found));
    EXPECT_EQ(first, found) << "a row no section holds maps to the first";
    // Without any view: the rows are the model's.
    t_rowref *all = jdataview_getallrows(dv);
    ASSERT_NE(nullptr, all);
    // The array runs through the sections in order and ends in a null, hence five entries for four
    // rows. The caller owns it and frees it with sysmem_freeptr.
    EXPECT_EQ((std::vector<t_rowref>{row(5), row(1), row(2), row(3), nullptr}), std::vector<t_rowref>(all, all + 5));
    sysmem_freeptr(all);
    long count = 0;
    t_rowref *some = jdataview_section_getallrows(dv, second, &count);
    // The count leaves out the closing null, which is there all the same at index 1.
    ASSERT_EQ(1, count);
    EXPECT_EQ(row(3), some[0]);
    EXPECT_EQ(nullptr, some[1]);
    sysmem_freeptr(some);
    // Clearing removes the added section as well as the rows, and one section remains. Pointers
    // such as second must not be used after it.
    jdataview_clear(dv);
    EXPECT_EQ(1, jdataview_numsections(dv));
    EXPECT_EQ(0, jdataview_getnumrows(dv));
}

TEST_F(DataViewTest, OpeningASectionKeepsTheSelectionByRow)
{
    t_jsection *second = jdataview_newsection(dv, "two", nullptr, nullptr, 1, 1);
    add_rows(jdataview_getnthsection(dv, 0), {1});
    add_rows(second, {2, 3});
    RecordingPeer *peer = show();
    // The selection is deliberately not in row order, so the check below also shows that its order
    // survives.
    peer->selection = {row(3), row(1)};
    peer->heard.clear();
    // Closing the first section hides row 1 and shifts the positions of the rows after it. The
    // selection must still name rows 3 and 1, so it cannot be carried over by position.
    jdataview_section_setopen(dv, jdataview_getnthsection(dv, 0), 0);
    EXPECT_EQ(1, peer->count("numrowschanged"));
    EXPECT_EQ((std::vector<t_rowref>{row(3), row(1)}), peer->selection);
    // One char for each section, in section order, holding the number 0 or 1 and not a digit
    // character. The caller frees the array.
    char *openness = nullptr;
    jdataview_getsectionopenness(dv, &openness);
    ASSERT_NE(nullptr, openness);
    EXPECT_EQ(0, openness[0]);
    EXPECT_EQ(1, openness[1]);
    sysmem_freeptr(openness);
}

TEST_F(DataViewTest, RedrawsOfCellsAreOneWholeRedrawOnceTheQueueRuns)
{
    t_jsection *closed = jdataview_newsection(dv, "closed", nullptr, nullptr, 0, 1);
    add_rows(jdataview_getnthsection(dv, 0), {1});
    add_rows(closed, {2});
    RecordingPeer *peer = show();
    peer->heard.clear();
    // Row 2 is in a closed section, so the request leaves no redraw behind even after the queue
    // has run.
    jdataview_redrawcell(dv, gensym("a"), row(2));
    sched_dequeue();
    EXPECT_EQ(0, peer->count("cellschanged")) << "a row of a closed section";
    for (int i = 0; i < 10; ++i)
        jdataview_redrawcell(dv, gensym("a"), row(1));
    // Nothing is sent during the ten calls. They share one pending redraw, which the next run of
    // the queue delivers.
    EXPECT_EQ(0, peer->count("cellschanged"));
    sched_dequeue();
    EXPECT_EQ(1, peer->count("cellschanged"));
    // A row or a column redraws at once on the main thread, named by id.
    jdataview_addcolumn(dv, gensym("a"), nullptr, 0);
    peer->heard.clear();
    // Four calls give four notifications without running the queue. Where the row or column cannot
    // be found, the call falls back to redrawing every cell, so the second and fourth are
    // "cellschanged".
    jdataview_redrawrow(dv, row(1));
    jdataview_redrawrow(dv, row(42)); // no section holds it: every cell
    jdataview_redrawcolumn(dv, gensym("a"));
    jdataview_redrawcolumn(dv, gensym("nosuch"));
    EXPECT_EQ((std::vector<std::string>{"rowchanged", "cellschanged", "columnchanged", "cellschanged"}), peer->heard);
}

TEST_F(DataViewTest, RedrawsFromAnotherThreadWhileRowsAreAdded)
{
    jdataview_addcolumn(dv, gensym("a"), nullptr, 0);
    RecordingPeer *peer = show();
    // Written by the worker and read by the main loop at the same time, so it has to be atomic.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            // The rows asked for go round 1 to 50: i = 49 gives row 50 and i = 50 gives row 1
            // again. Some requests can come before the main thread has added their row.
            jdataview_redrawcell(dv, gensym("a"), row(1 + i % 50));
            jdataview_redrawrow(dv, row(1 + i % 50));
            jdataview_redrawcolumn(dv, gensym("a"));
        }
        done = true;
    });
    // Runs for at least 200 rounds and then on until the worker is done. Rows stop at 200, but the
    // queue keeps being served while requests still arrive.
    for (long n = 1; n <= 200 || !done; ++n) {
        if (n <= 200)
            jdataview_addrow(dv, row(n));
        sched_dequeue();
    }
    // The worker uses done and the data view by reference, so it must have ended before the test
    // leaves this scope. The runs of the queue after it deliver what was requested late.
    worker.join();
    for (int i = 0; i < 20; ++i)
        sched_dequeue();
    EXPECT_EQ(200, jdataview_getnumrows(dv));
    // How many redraws arrive depends on timing, since requests are merged, so the test asks for
    // more than none and not for a number.
    EXPECT_GT(peer->count("cellschanged") + peer->count("rowchanged"), 0);
}

TEST_F(DataViewTest, PendingWorkDiesWithItsDataView)
{
    add_rows(jdataview_getnthsection(dv, 0), {1});
    jdataview_addcolumn(dv, gensym("a"), nullptr, 0);
    RecordingPeer *peer = show();
    // Two kinds of work are left waiting here: an edit on a delay and a redraw in the queue.
    // Freeing the data view must cancel both, or they would run on freed memory.
    jdataview_editcell(dv, gensym("a"), row(1));
    jdataview_redrawcell(dv, nullptr, nullptr);
    object_free(dv);
    dv = nullptr;
    EXPECT_EQ(nullptr, peer->dataview) << "the view was told to forget its data view";
    // Longer than the 300 ms an edit waits, so an edit that had not been cancelled would have
    // started by now.
    let_time_pass(400);
    EXPECT_EQ(0, peer->count("editcell"));
    EXPECT_EQ(0, peer->count("cellschanged"));
}

TEST_F(DataViewTest, AnEditStartsLaterOnTheCellAsItIsThen)
{
    add_rows(jdataview_getnthsection(dv, 0), {1, 2});
    jdataview_addcolumn(dv, gensym("a"), nullptr, 0);
    RecordingPeer *peer = show();
    // Two edits are requested before either can start. By the time they are due row 1 is gone and
    // row 2 has been added again, and the view hears of one edit, not two.
    jdataview_editcell(dv, gensym("a"), row(2));
    jdataview_editcell(dv, gensym("a"), row(1));
    jdataview_clear(dv); // row 1 is gone before its edit starts
    jdataview_addrow(dv, row(2));
    let_time_pass(100);
    EXPECT_EQ(0, peer->count("editcell")) << "not before 300 ms";
    // The two waits add up to 400 ms, past the delay of 300.
    let_time_pass(300);
    EXPECT_EQ(1, peer->count("editcell"));
}

TEST_F(DataViewTest, AClientsAnswersStayWithinWhatItWasGiven)
{
    jdataview_addcolumn(dv, gensym("a"), nullptr, 0);
    char text[8];
    state().unterminated = true;
    // With room for 8 chars the result holds 7 and a terminator, even when the client writes none.
    // The data view has to add it itself.
    EXPECT_EQ(0, jdataview_getcelltext(dv, gensym("a"), row(1), text, sizeof text));
    EXPECT_STREQ("xxxxxxx", text) << "cut at the size less one";
    state().unterminated = false;
    EXPECT_EQ(-1, jdataview_getcelltext(dv, gensym("a"), nullptr, text, sizeof text)) << "no row id";
    EXPECT_EQ(-1, jdataview_getcelltext(dv, nullptr, row(1), text, sizeof text)) << "no column name";
    state().values[{"a", 1}] = 3.5;
    state().extraatoms = 15;
    // The array has 16 atoms although the count offers 1. One plus the fifteen extra still fits,
    // so the test's own stack is not overrun.
    t_atom values[16];
    long count = 1;
    EXPECT_EQ(0, jdataview_getcellvalue(dv, gensym("a"), row(1), &count, values));
    EXPECT_EQ(1, count) << "a count above the room is clamped";
    EXPECT_EQ(3.5, atom_getfloat(values));
    // The count goes in as the room and comes out as the number of values. Column "b" has no value
    // for this row, so the call succeeds with 0 and the 4 is overwritten.
    count = 4;
    EXPECT_EQ(0, jdataview_getcellvalue(dv, gensym("b"), row(1), &count, values));
    EXPECT_EQ(0, count);
    EXPECT_EQ(1, jdataview_getcelleditable(dv, gensym("a"), row(1))) << "no method: editable";
    // Without a client there is nobody to ask, and the calls report -1 instead of an empty answer.
    jdataview_setclient(dv, nullptr);
    EXPECT_EQ(-1, jdataview_getcelltext(dv, gensym("a"), row(1), text, sizeof text));
    EXPECT_EQ(-1, jdataview_selected(dv, gensym("a"), row(1)));
}

TEST_F(DataViewTest, CellTextsOfRowsJoinIntoOneText)
{
    jdataview_addcolumn(dv, gensym("a"), nullptr, 0);
    jdataview_addcolumn(dv, gensym("b"), nullptr, 0);
    state().texts = {{{"a", 1}, "one"}, {{"b", 1}, "1"}, {{"b", 2}, "2"}};
    // The list ends in a null and its order is the order of the output, not that of the row
    // numbers. Row 3 has no text in either column.
    std::vector<t_rowref> rows = {row(1), row(3), row(2), nullptr};
    char *text = nullptr;
    jdataview_gettextinrows(dv, rows.data(), '\t', &text);
    ASSERT_NE(nullptr, text);
    // Row 1 gives "one", a tab, "1" and a return. Row 3 adds nothing, not even a return. Row 2 has
    // no text in "a" and gets no leading tab, so columns do not line up between rows.
    EXPECT_STREQ("one\t1\r2\r", text);
    sysmem_freeptr(text);
    // Reset after the free, so that the null below can only mean that the second call wrote
    // nothing.
    text = nullptr;
    rows = {row(3), nullptr};
    jdataview_gettextinrows(dv, rows.data(), '\t', &text);
    EXPECT_EQ(nullptr, text) << "no text: the out-value is left alone";
}

} // namespace
