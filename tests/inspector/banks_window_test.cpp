// The banks window of a host device's hub, headless: its rows follow the
// hub's banks, its cells show names and slots with a menu of the device's
// automatable parameters, an edit goes back to the hub, and its commands
// add and remove banks by index.
#include <memory>
#include <string>
#include <vector>

#include "banks_fixtures.h"
#include "dataview_fixtures.h"
#include "inspector_fixtures.h"
#include "param_banks_window_record.h"
#include "vyl/internal/jcolor.h"
#include "vyl/scheduler.h"

namespace inspectortest {
namespace {

using vyl::paramwindows::t_param_banks_windata;

// Each test starts with a window-less hub whose banks sit at indexes 0 and 2, so index 1 has to be
// filled by a placeholder. Tests open the window, act on it by the messages a cell or button would
// send, and read the cells back through text(). The hub's changes rebuild the rows from queued
// work, so drain() comes before rows are compared, except where the state in between is itself
// under test.
class BanksWindow : public InspectorTest {
protected:
    void SetUp() override
    {
        InspectorTest::SetUp();
        // Type 3, "data", is the Blob that the slot menus leave out; the other three can be
        // automated.
        device = std::make_unique<BankedDevice>(
            patcher, std::vector<BankedDevice::Param>{{"volume", 0}, {"cutoff", 1}, {"data", 3}, {"wave", 2}},
            [this](double x) {
                return make_text(("@vylclass tinsporder @patching_rect " + std::to_string(x) + " 10 40 20").c_str());
            });
        hub = device->hub;
        // The gap at index 1 and the empty name at index 2 are deliberate: the first gives a
        // placeholder row, the second a row labelled by index plus one, "Bank 3".
        device->set_banks(R"({"0":{"index":0,"name":"lead","parameters":["volume","cutoff"]},)"
                          R"("2":{"index":2,"name":"","parameters":["wave"]}})");
    }
    void TearDown() override
    {
        device->free_records();
        InspectorTest::TearDown();
        device.reset();
    }
    // Looked up afresh on each call, because closing the window frees the table. It answers null
    // without a window, and the helpers below dereference it unchecked, so a test shows the window
    // first.
    t_param_banks_windata *table()
    {
        t_object *window = param_banks_getwindow(hub);
        t_object *box = window ? static_cast<t_object *>(object_method(window, gensym("getviewer"), nullptr)) : nullptr;
        return reinterpret_cast<t_param_banks_windata *>(box);
    }
    std::string text(t_symbol *column, long row)
    {
        char out[256] = "";
        object_method(&table()->box.b_ob, gensym("getcelltext"), column, rowref(row), out,
                      reinterpret_cast<void *>(long(sizeof out)));
        return out;
    }
    // The row records belong to the table and are replaced by a refill, so a reference must not be
    // kept across drain(). The index is not checked.
    t_rowref rowref(long row) { return reinterpret_cast<t_rowref>((*table()->rows)[size_t(row)].get()); }
    // Each row as its Name column's text and its eight slots.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        for (long k = 0; k < long(table()->rows->size()); ++k) {
            std::string row = text(gensym("bankname"), k) + ":";
            for (int slot = 1; slot <= 8; ++slot)
                row += " " + text(gensym(("param" + std::to_string(slot)).c_str()), k);
            out.push_back(row);
        }
        return out;
    }
    // Sends one symbol atom, as a cell does after an edit; the 1 is the atom count, passed as a
    // pointer because the message is untyped.
    void choose(const char *column, long row, const char *value)
    {
        t_atom a;
        atom_setsym(&a, gensym(value));
        object_method(&table()->box.b_ob, gensym("banks_setvalue"), gensym(column), rowref(row),
                      reinterpret_cast<void *>(1L), &a);
    }
    // A view of the table that keeps a selection, as a window's would.
    void show()
    {
        param_banks_showbankswindow(hub);
        ASSERT_NE(table(), nullptr);
        // The maker must be set before jdataview_patchervis, which makes the view's peer;
        // last_peer() then answers that new one.
        jdataview_setpeermaker(dataviewtest::make_recording_peer);
        t_object *view = dataviewtest::new_testview();
        views.push_back(view);
        jdataview_patchervis(table()->dv, view, &table()->box.b_ob);
        peers.push_back(dataviewtest::last_peer());
    }
    void select(std::vector<long> which)
    {
        // Clearing first makes the list the whole selection instead of an addition to the last
        // one.
        jdataview_selectnone(table()->dv);
        for (long row : which)
            jdataview_selectrow(table()->dv, rowref(row), 0);
    }
    long command(const char *name)
    {
        t_atom result;
        // The preset -1 tells a command that gave no answer from one that answered 0 for nothing
        // done.
        atom_setlong(&result, -1);
        object_method_typed(param_banks_getwindow(hub), gensym(name), 0, nullptr, &result);
        return long(atom_getlong(&result));
    }
    // Several passes, because work run in one pass may queue more for the next.
    static void drain()
    {
        for (int pass = 0; pass < 5; ++pass)
            sched_dequeue();
    }

    std::unique_ptr<BankedDevice> device;
    t_object *hub = nullptr;
};

// Seven empty slots, each with its leading blank: "Bank 2: -" plus this makes a full row of eight.
const std::string empty7 = " - - - - - - -";

TEST_F(BanksWindow, RowsShowNamesAndSlotsAndOnlyAutomatableParametersAreOffered)
{
    param_banks_showbankswindow(hub);
    ASSERT_NE(table(), nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"lead: volume cutoff - - - - - -", "Bank 2: -" + empty7,
                                                "Bank 3: wave - - - - - - -"}));
    EXPECT_EQ(text(gensym("other"), 0), "INVALID");

    // Three different fractions that binary floating point holds exactly, so the comparisons are
    // exact and swapped channels would show.
    const t_jrgba disabled = {0.5, 0.25, 0.125, 1};
    jcolor_initclass();
    jcolor_new(gensym("inspector_disabled_text"), &disabled, nullptr, 0, nullptr, nullptr);
    // Starting from zeros, a placeholder colour that was never written fails the comparison below.
    t_jrgba placeholder = {0, 0, 0, 0}, real = {0, 0, 0, 0};
    jdataview_getcelltextcolor(table()->dv, gensym("param1"), rowref(1), &placeholder);
    jdataview_getcelltextcolor(table()->dv, gensym("param1"), rowref(2), &real);
    EXPECT_EQ((*table()->rows)[1]->placeholder, 1);
    EXPECT_DOUBLE_EQ(placeholder.red, disabled.red);
    EXPECT_DOUBLE_EQ(placeholder.blue, disabled.blue);
    EXPECT_FALSE(real.red == disabled.red && real.green == disabled.green && real.blue == disabled.blue)
        << "a real bank keeps the default colour";

    t_atom items[16];
    // Room on the way in, number of items on the way out: 16 becomes 4 here.
    long count = 16;
    char *enabled = nullptr;
    long current = -1;
    ASSERT_EQ(jdataview_getcellmenu(table()->dv, gensym("param4"), rowref(0), &count, items, &enabled, &current), 0);
    std::vector<std::string> menu;
    for (long k = 0; k < count; ++k)
        menu.push_back(atom_getsym(items + k)->s_name);
    EXPECT_EQ(menu, (std::vector<std::string>{"--", "cutoff", "volume", "wave"})) << "no Blob, in hub order";

    // Four items exist, so a count of 2 must cut the list and not write past the caller's array.
    count = 2;
    jdataview_getcellmenu(table()->dv, gensym("param4"), rowref(0), &count, items, &enabled, &current);
    EXPECT_EQ(count, 2) << "kept within the room given";
}

TEST_F(BanksWindow, AnEditedCellGoesToTheHubAndTheRowsAreRebuilt)
{
    param_banks_showbankswindow(hub);
    // Three edits go out before the queue runs, so the row numbers mean the same banks in each of
    // them. "--" is the menu's empty choice and shows as "-" in the cell.
    choose("param2", 0, "--");
    choose("bankname", 2, "pads");
    // Row 1 is the placeholder; filling a slot gives it a parameter but no name, so it still reads
    // "Bank 2".
    choose("param1", 1, "cutoff");
    drain();
    EXPECT_EQ(rows(), (std::vector<std::string>{"lead: volume -" + std::string(" - - - - - -"),
                                                "Bank 2: cutoff" + empty7, "pads: wave" + empty7}));
    // Asked of the hub directly, since the cells alone could show a value that never left the
    // window.
    t_atom slots[2];
    param_banks_getbankparamnames(hub, 1, 2, slots);
    EXPECT_STREQ(atom_getsym(slots)->s_name, "cutoff") << "the hub holds the edit";
    choose("param3", 0, "data");
    drain();
    EXPECT_EQ(rows()[0], "lead: volume -" + std::string(" - - - - - -")) << "a Blob never fills a slot";
}

TEST_F(BanksWindow, AddingAfterTheSelectionMovesLaterBanksUpAndRemovingFollowsTheRenumbering)
{
    show();
    EXPECT_EQ(command("removebank"), 0) << "nothing selected";
    // With row 1 selected the new bank takes index 2, and "wave" moves from index 2 to 3, which
    // its label follows: "Bank 3" becomes "Bank 4".
    select({1});
    EXPECT_EQ(command("addbank"), 1);
    drain();
    EXPECT_EQ(rows(), (std::vector<std::string>{"lead: volume cutoff - - - - - -", "Bank 2: -" + empty7,
                                                "Bank 3: -" + empty7, "Bank 4: wave - - - - - - -"}));
    // Removing index 1 moves index 3 down to 2, so using the old numbers would miss "wave". What
    // stays is "lead" and the bank added above, now at index 1.
    select({1, 3});
    EXPECT_EQ(command("removebank"), 1);
    drain();
    EXPECT_EQ(rows(), (std::vector<std::string>{"lead: volume cutoff - - - - - -", "Bank 2: -" + empty7}));
    jdataview_selectnone(table()->dv);
    EXPECT_EQ(command("addbank"), 1);
    drain();
    EXPECT_EQ(rows().size(), 3u) << "appended without a selection";
}

TEST_F(BanksWindow, BanksDeletedThroughTheHubLeaveTheRowsWhileTheyAreAsked)
{
    param_banks_showbankswindow(hub);
    // No drain() before the next two checks: the deleted row must be gone at once, while the
    // remaining ones keep their old labels until the refill.
    param_banks_deletebank(hub, nullptr, 0);
    EXPECT_EQ(rows().size(), 2u) << "told at once";
    EXPECT_EQ(rows()[0], "Bank 2: -" + empty7) << "a copy, renumbered only by the refill";
    drain();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Bank 1: -" + empty7, "Bank 2: wave - - - - - - -"}));
    // Two deletions in a row without a refill between them; the pending refills then run against a
    // hub with no banks.
    param_banks_deletebank(hub, nullptr, 0);
    param_banks_deletebank(hub, nullptr, 0);
    EXPECT_EQ(rows().size(), 0u);
    drain();
    param_banks_showbankswindow(hub);
    EXPECT_NE(table(), nullptr) << "shown again, the same window";
}

TEST_F(BanksWindow, TheTitleNamesThePatcherAsItIsAndTheWindowIsLocked)
{
    const struct {
        // The first name contains what looks like an attribute setting. If the title were parsed
        // as text, "@locked 0" would unlock the window, which the locked check below would catch.
        const char *name;
        const char *title;
    } cases[] = {{"a @locked 0", "Parameter Banks in a @locked 0"}, {"", "Parameter Banks in [unknown]"}};
    for (const auto &c : cases) {
        object_attr_setsym(patcher, gensym("name"), gensym(c.name));
        param_banks_showbankswindow(hub);
        auto *window = reinterpret_cast<vyl::paramwindows::t_param_banks_window *>(param_banks_getwindow(hub));
        ASSERT_NE(window, nullptr);
        t_object *shown = window->windowpatcher;
        EXPECT_EQ(std::string(object_attr_getsym(shown, gensym("title"))->s_name), c.title);
        EXPECT_EQ(object_attr_getlong(shown, gensym("locked")), 1) << c.name;
        EXPECT_EQ(std::string(object_attr_getsym(shown, gensym("toolbarid"))->s_name), "parameterbankswindow");
        // Freeing the shown patcher closes the window, so the next case opens a new one.
        object_free(shown); // closed: the window goes with it
        EXPECT_EQ(param_banks_getwindow(hub), nullptr);
    }
}

TEST_F(BanksWindow, APlainPatcherHasNoBanksWindow)
{
    // This patcher has no HostDeviceStandIn, unlike the fixture's, so the show request leaves its
    // hub without a window.
    t_object *plain = new_patcher();
    t_object *plain_hub = parameter_get_hub_for_patcher(plain, 1);
    param_banks_showbankswindow(plain_hub);
    EXPECT_EQ(param_banks_getwindow(plain_hub), nullptr);
    object_free(plain);
}

} // namespace
} // namespace inspectortest
