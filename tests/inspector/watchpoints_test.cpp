// The Watchpoints table without a display: a row per probe, made and
// deleted with the probes, the cells' texts, menus and badges' actions,
// the Action menu as one undoable edit, and the window its controller
// makes.
#include "dataview_fixtures.h"

#include <fstream>
#include <string>
#include <vector>

#include "vyl/internal/appshell.h"
#include "vyl/internal/path.h"
#include "vyl/preferences.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/watchpoints.h"
#include "vyl/internal/wiretap.h"

namespace {

using namespace dataviewtest;

// Two boxes joined by one cord, which most tests probe. A test makes the viewer itself, because
// whether the probe or the table comes first matters to some of them.
class Watchpoints : public DataViewTest {
protected:
    static void SetUpTestSuite()
    {
        DataViewTest::SetUpTestSuite();
        tapviewer_initclass();
    }
    void SetUp() override
    {
        DataViewTest::SetUp();
        patchertest::box_class("tapsource", {0, 2, 2});
        a = make_text("@vylclass tapsource @patching_rect 0 0 40 20");
        b = make_text("@vylclass tapsource @patching_rect 0 100 40 20");
        jpatcher_connectobj(patcher, a, 0, b, 0, 0, nullptr, 0);
        line = jpatcher_getpatchline(patcher, a, 0, b, 0);
    }
    // The viewer goes while the patcher and its cord are still there. Tracing is switched off here
    // because tests turn it on and it would carry over into the next one.
    void TearDown() override
    {
        if (viewer)
            object_free(viewer);
        viewer = nullptr;
        trace_enable(0);
        DataViewTest::TearDown();
    }
    // Overwrites viewer without freeing the box it held, so a test that wants a second table frees
    // the first one beforehand.
    t_object *make_viewer()
    {
        viewer = make_text("@vylclass tapviewer @patching_rect 0 0 380 400");
        return viewer;
    }
    // Asked anew at each call, so the helpers follow viewer when a test replaces the box.
    t_jdataview *dv() { return reinterpret_cast<t_jdataview *>(object_attr_getobj(viewer, gensym("dv"))); }
    long rows() { return jdataview_section_getnumrows(dv(), jdataview_getnthsection(dv(), 0)); }
    std::string cell(const char *column, t_object *tap)
    {
        // Starts empty, so a cell that writes nothing reads as "".
        char text[256] = "";
        jdataview_getcelltext(dv(), gensym(column), tap, text, sizeof text);
        return text;
    }
    // Gives each item's text and whether it can be chosen. count goes in as the room in items, 16,
    // and comes back as the number filled. A null enabled array means that all items can be
    // chosen; otherwise it is freed here after its flags are copied.
    std::vector<std::pair<std::string, bool>> menu(const char *column, t_object *tap, long *current = nullptr)
    {
        t_atom items[16];
        long count = 16;
        char *enabled = nullptr;
        jdataview_getcellmenu(dv(), gensym(column), tap, &count, items, &enabled, current);
        std::vector<std::pair<std::string, bool>> out;
        for (long k = 0; k < count; ++k)
            out.push_back({atom_getsym(items + k)->s_name, enabled ? enabled[k] != 0 : true});
        sysmem_freeptr(enabled);
        return out;
    }
    // Sends from the first outlet of a, so the numbers run along the cord and through its probe.
    void send_ints(std::initializer_list<long> values)
    {
        for (long v : values)
            outlet_int(static_cast<t_outlet *>(jbox_getoutlet(rec(a), 0)), v);
    }
    t_object *a = nullptr, *b = nullptr, *line = nullptr, *viewer = nullptr;
};

TEST_F(Watchpoints, RowsFollowTheProbes)
{
    // This probe is older than the table and the next one younger, so both ways of getting a row
    // are covered.
    jpatchline_addwiretap(line, 0, WIRETAP_WATCH);
    make_viewer();
    ASSERT_NE(nullptr, dv());
    EXPECT_EQ(1, rows()) << "a row for the probe that was there";
    t_object *c = make_text("@vylclass tapsource @patching_rect 80 100 40 20");
    jpatcher_connectobj(patcher, a, 0, c, 0, 0, nullptr, 0);
    t_object *second = jpatcher_getpatchline(patcher, a, 0, c, 0);
    jpatchline_addwiretap(second, 0, WIRETAP_PRINT | WIRETAP_WATCH);
    EXPECT_EQ(2, rows());
    jpatchline_removewiretap(second);
    EXPECT_EQ(1, rows());
    object_free(c); // its cord and the cord's probe are gone already
    EXPECT_EQ(1, rows());
}

TEST_F(Watchpoints, CellsShowWhatTheProbeRecorded)
{
    jpatchline_addwiretap(line, 0, WIRETAP_WATCH | WIRETAP_PRINT);
    t_object *tap = jpatchline_get_wiretap(line);
    make_viewer();
    // Switched on before the numbers are sent, since the probe is to record them as they pass.
    trace_enable(1);
    send_ints({1, 2, 3, 4});
    EXPECT_EQ("4", cell("value", tap));
    EXPECT_EQ("4", cell("count", tap));
    // The cell lists the earlier values, newest first, and leaves out the latest, 4, which the
    // value column shows.
    EXPECT_EQ("3 2 1", cell("history", tap));
    EXPECT_EQ("tapsource", cell("classname", tap));
    long current = -1;
    auto actions = menu("action", tap, &current);
    ASSERT_EQ(5u, actions.size());
    EXPECT_EQ("print", actions[4].first);
    // The probe both watches and prints, which the menu offers as its fifth item, index 4.
    EXPECT_EQ(4, current);

    auto rowmenu = menu("number", tap);
    ASSERT_EQ(7u, rowmenu.size());
    EXPECT_EQ("Remove Watchpoint", rowmenu[0].first);
    EXPECT_FALSE(rowmenu[3].second) << "the separator";
    EXPECT_EQ("Disable History", rowmenu[4].first);
    EXPECT_TRUE(rowmenu[5].second);

    // Reset Count (2), then Clear History (5) greys the history items.
    t_atom choice;
    // The number written to the cell is the index of an item in the row menu read above.
    atom_setlong(&choice, 2);
    jdataview_setcellvalue(dv(), gensym("number"), tap, 1, &choice);
    EXPECT_EQ("0", cell("count", tap));
    // The reset alone has emptied the history cell, before Clear History is chosen.
    EXPECT_EQ("", cell("history", tap));
    atom_setlong(&choice, 5);
    jdataview_setcellvalue(dv(), gensym("number"), tap, 1, &choice);
    rowmenu = menu("number", tap);
    EXPECT_FALSE(rowmenu[5].second);
    EXPECT_FALSE(rowmenu[6].second);
    atom_setlong(&choice, 4);
    jdataview_setcellvalue(dv(), gensym("number"), tap, 1, &choice);
    // Item 4 is a toggle: choosing it turns its own text from "Disable History" into "Enable
    // History".
    EXPECT_EQ("Enable History", menu("number", tap)[4].first);
}

// "Open History in Text Window" shows the ring in a text window titled
// with the sender's class.
TEST_F(Watchpoints, TheHistoryOpensInATextWindow)
{
    // Must come before the choice, so that the window's title and text are caught for
    // take_text_window().
    catch_text_windows();
    jpatchline_addwiretap(line, 0, WIRETAP_WATCH);
    t_object *tap = jpatchline_get_wiretap(line);
    make_viewer();
    trace_enable(1);
    send_ints({7, 8, 9});
    t_atom choice;
    atom_setlong(&choice, 6);
    jdataview_setcellvalue(dv(), gensym("number"), tap, 1, &choice);
    const ShownText shown = take_text_window();
    EXPECT_EQ("Wiretap History (tapsource)", shown.title);
    // Unlike the history cell, the window runs from oldest to newest and includes the latest
    // value.
    EXPECT_EQ("7 8 9", shown.text);
}

TEST_F(Watchpoints, TheActionMenuIsOneUndoableEdit)
{
    jpatchline_addwiretap(line, 0, WIRETAP_WATCH | WIRETAP_PRINT);
    t_object *tap = jpatchline_get_wiretap(line);
    make_viewer();
    t_atom watch;
    atom_setlong(&watch, 1);
    // Index 1 stands for watching alone, so the print flag must go and the watch flag stay.
    jdataview_setcellvalue(dv(), gensym("action"), tap, 1, &watch);
    EXPECT_EQ(WIRETAP_WATCH, wiretap_get_flags(tap));
    EXPECT_STREQ("Modify Watchpoint", jpatchercontroller_topundoname(jpatcher_get_controller(patcher)));
    EXPECT_EQ("watch", cell("action", tap));
}

// Column widths are saved when the table's view hides and given back to
// the next table; a damaged file, or a width outside its column's range,
// gives the default.
TEST_F(Watchpoints, ColumnWidthsSurviveAReopen)
{
    // Looks the column up through dv() each time, so the same lambda serves each new table.
    auto width = [&](const char *column) { return jcolumn_getwidth(jdataview_getnamedcolumn(dv(), gensym(column))); };
    make_viewer();
    t_object *view = new_testview();
    object_method(viewer, gensym("newpatcherview"), view);
    delete last_peer();
    jcolumn_setwidth(jdataview_getnamedcolumn(dv(), gensym("value")), 200);
    // Freed while the view still shows it, without freepatcherview, so the 200 is lost and the
    // next table starts at the default 75.
    object_free(viewer);
    make_viewer();
    EXPECT_EQ(75, width("value")) << "a table freed in its view saves nothing";
    object_method(viewer, gensym("newpatcherview"), view);
    delete last_peer();
    jcolumn_setwidth(jdataview_getnamedcolumn(dv(), gensym("value")), 200);
    // Hiding the view is what saves the widths, so this time the next table gets the 200. The
    // count column was not touched and stays at its default of 60.
    object_method(viewer, gensym("freepatcherview"), view);
    object_free(view);
    object_free(viewer);
    make_viewer();
    EXPECT_EQ(200, width("value"));
    EXPECT_EQ(60, width("count"));
    object_free(viewer);
    short folder = 0;
    ASSERT_EQ(0, preferences_path(nullptr, 1, &folder));
    char posix[MAX_PATH_CHARS];
    ASSERT_EQ(0, path_toabsolutesystempath(folder, "tapwindow.vylpref", posix));
    // The three cases are valid JSON with a number out of range and a string for a width, text
    // that is not JSON, and an empty file. Each must give both defaults, so one bad entry does no
    // harm to the other.
    for (const char *damaged : {"{\"value\": 9999, \"count\": \"wide\"}", "{not json", ""}) {
        // The temporary stream closes at the end of the statement, so the whole file is on disk
        // before the next table reads it.
        std::ofstream(posix) << damaged;
        make_viewer();
        EXPECT_EQ(75, width("value")) << damaged;
        EXPECT_EQ(60, width("count")) << damaged;
        object_free(viewer);
        // Keeps TearDown from freeing the last table a second time.
        viewer = nullptr;
    }
}

TEST_F(Watchpoints, TheControllerOpensTheWindowWithItsTable)
{
    jpatchline_addwiretap(line, 0, WIRETAP_WATCH);
    // The controller makes its own viewer, so the fixture's pointer stays null and the table is
    // found through tapviewer_instance().
    tapcontroller_show();
    t_object *shown = tapviewer_instance();
    ASSERT_NE(nullptr, shown);
    t_object *window = jbox_get_patcher(shown);
    ASSERT_NE(nullptr, window);
    t_rect r = {0, 0, 0, 0};
    jpatcher_get_defrect(window, &r);
    EXPECT_EQ(300, r.x);
    EXPECT_EQ(100, r.y);
    EXPECT_EQ(380, r.width);
    EXPECT_EQ(400, r.height);
    EXPECT_STREQ("Watchpoints", jpatcher_get_title(window)->s_name);
    viewer = nullptr;
    // Freeing the window takes its table along, and the instance must then read as null rather
    // than point at a freed box.
    object_free(window);
    EXPECT_EQ(nullptr, tapviewer_instance());
}

} // namespace
