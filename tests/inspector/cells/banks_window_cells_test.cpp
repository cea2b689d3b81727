// The banks window's table in the real table component, off screen: the
// Name cells as text cells, the slot cells as menus of the device's
// automatable parameters whose choice reaches the hub, rows picked with
// the table's own selection for the window's commands, and banks deleted
// through the hub while the table repaints.
#include <memory>
#include <string>
#include <vector>

#include "dataview_component_fixture.h"
#include "banks_fixtures.h"
#include "label_cell.h"
#include "menu_cell.h"
#include "param_banks_window_record.h"
#include "vyl/scheduler.h"

namespace {

using namespace dataviewtest;
using vyl::inspector::DataTableComponent;
using vyl::inspector::LabelCustomComponent;
using vyl::inspector::MenuCustomComponent;
using vyl::paramwindows::t_param_banks_windata;

// Joins the banks window to a real table component: a click sets the table's selection, a window
// command reads that selection and changes the hub, and the hub's change comes back as new rows.
// Results are read from the hub with names(), so a test fails if a change only reached the screen.
// settle() must run after each change before cells or names are looked at, and cell pointers are
// fetched again after it.
class BanksWindowCells : public DataViewComponentTest {
protected:
    void SetUp() override
    {
        DataViewComponentTest::SetUp();
        // The owner boxes' class has to exist before make_text() names it.
        patchertest::box_class("tbanksowner");
        device = std::make_unique<BankedDevice>(
            patcher, std::vector<BankedDevice::Param>{{"volume", 0}, {"cutoff", 1}, {"data", 3}}, [this](double x) {
                return make_text(("@vylclass tbanksowner @patching_rect " + std::to_string(x) + " 10 40 20").c_str());
            });
        hub = device->hub;
        device->set_banks(R"({"0":{"index":0,"name":"lead","parameters":["volume"]},)"
                          R"("2":{"index":2,"name":"","parameters":["cutoff"]}})");
        param_banks_showbankswindow(hub);
        ASSERT_NE(table(), nullptr);
        showTable();
    }
    void TearDown() override
    {
        shown.reset();
        device->free_records();
        DataViewComponentTest::TearDown();
        device.reset();
    }
    t_param_banks_windata *table()
    {
        t_object *window = param_banks_getwindow(hub);
        return window ? reinterpret_cast<t_param_banks_windata *>(object_method(window, gensym("getviewer"), nullptr))
                      : nullptr;
    }
    void showTable()
    {
        t_object *view = new_testview(patcher);
        views.push_back(view);
        // Cleared so that the component picked up below can only be the one made by this
        // jdataview_patchervis call, whose ownership then passes to shown.
        contained() = nullptr;
        jdataview_patchervis(table()->dv, view, &table()->box.b_ob);
        shown.reset(static_cast<DataViewComponent *>(static_cast<juce::Component *>(contained())));
        ASSERT_NE(shown, nullptr);
        // Nothing lays the component out off screen, so it gets its size here, before the table
        // takes up its rows.
        shown->setBounds(0, 0, 900, 200);
        shown->getTable()->updateContent();
    }
    void *section() { return jdataview_getnthsection(table()->dv, 0); }
    DataTableComponent *cell(int row, const char *column)
    {
        // Brings the cells up to date with the rows first. The cast answers null for a cell that
        // has no component of its own.
        shown->getTable()->updateContent();
        return dynamic_cast<DataTableComponent *>(shown->getTable()->getSectionCellComponent(
            section(), row, jdataview_colname2id(table()->dv, gensym(column))));
    }
    void click(int row, juce::ModifierKeys modifiers = juce::ModifierKeys())
    {
        // The table reads the modifiers from this global, so they are put back after the click and
        // do not leak into the next one.
        juce::ModifierKeys::currentModifiers = modifiers;
        shown->notifySectionCellClicked(section(), row, jdataview_colname2id(table()->dv, gensym("param8")));
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }
    long command(const char *name)
    {
        t_atom result;
        atom_setlong(&result, -1);
        object_method_typed(param_banks_getwindow(hub), gensym(name), 0, nullptr, &result);
        return long(atom_getlong(&result));
    }
    // One entry for each bank in the hub, its name and first slot: "lead:volume", or ":-" for an
    // unnamed, empty bank.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (long k = 0; k < param_banks_getbankcount(hub); ++k) {
            t_atom slots[8];
            param_banks_getbankparamnames(hub, k, 8, slots);
            out.push_back(std::string(param_banks_getbankname(hub, k)->s_name) + ":" + atom_getsym(slots)->s_name);
        }
        return out;
    }
    // Alternates queued scheduler work with the toolkit's messages, since either may give rise to
    // the other.
    static void settle()
    {
        for (int pass = 0; pass < 5; ++pass) {
            sched_dequeue();
            pump();
        }
    }

    std::unique_ptr<BankedDevice> device;
    t_object *hub = nullptr;
    std::unique_ptr<DataViewComponent> shown;
};

TEST_F(BanksWindowCells, NamesAreTextCellsAndSlotMenusOfferOnlyAutomatableParameters)
{
    auto *name = dynamic_cast<LabelCustomComponent *>(cell(2, "bankname"));
    ASSERT_NE(name, nullptr) << "the Name column edits text";
    name->setState();
    // Only the cell shows "Bank 3"; the hub's own name stays empty, as names() shows further down.
    EXPECT_EQ(name->getLabel().getText().toStdString(), "Bank 3") << "unnamed, index 2";

    auto *slot = dynamic_cast<MenuCustomComponent *>(cell(0, "param2"));
    ASSERT_NE(slot, nullptr) << "a slot is a menu";
    juce::PopupMenu menu;
    int ticked = -1, extra = 0;
    ASSERT_TRUE(slot->buildMenu(menu, ticked, extra));
    std::vector<std::string> items;
    // The ids are kept beside the texts so that items can be chosen by position: ids[0] is "--"
    // and ids[1] "cutoff".
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        items.push_back(it.getItem().text.toStdString());
        ids.push_back(it.getItem().itemID);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"--", "cutoff", "volume"})) << "no Blob";

    slot->choose(ids[1]);
    settle();
    // names() shows only the first slot, so this proves that no bank's first slot changed; the
    // second slot is read separately.
    EXPECT_EQ(names(), (std::vector<std::string>{"lead:volume", ":-", ":cutoff"}));
    t_atom slots[2];
    param_banks_getbankparamnames(hub, 0, 2, slots);
    EXPECT_STREQ(atom_getsym(slots + 1)->s_name, "cutoff") << "the chosen parameter fills the slot";

    // Fetched after settle(), since the refill may have replaced the cells. The list of parameters
    // is the same for each slot, so the earlier ids still hold.
    auto *first = dynamic_cast<MenuCustomComponent *>(cell(0, "param1"));
    ASSERT_NE(first, nullptr);
    juce::PopupMenu again;
    ASSERT_TRUE(first->buildMenu(again, ticked, extra));
    first->choose(ids[0]); // "--"
    settle();
    param_banks_getbankparamnames(hub, 0, 1, slots);
    EXPECT_STREQ(atom_getsym(slots)->s_name, "-") << "\"--\" empties the slot";
}

TEST_F(BanksWindowCells, TheTablesSelectionDecidesWhereBanksAreAddedAndWhichAreRemoved)
{
    // Selecting row 1 puts the new bank at index 2 and moves "cutoff" from 2 to 3.
    click(1);
    EXPECT_EQ(command("addbank"), 1);
    settle();
    EXPECT_EQ(names(), (std::vector<std::string>{"lead:volume", ":-", ":-", ":cutoff"}))
        << "a new bank 2, the old bank 2 now 3";
    click(1);
    // Ctrl adds row 3 to the selection of row 1. Once index 1 is removed the other bank sits at 2,
    // so the command has to allow for the shift to take "cutoff" and not its neighbour.
    click(3, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(command("removebank"), 1);
    settle();
    EXPECT_EQ(names(), (std::vector<std::string>{"lead:volume", ":-"})) << "both removed";
}

TEST_F(BanksWindowCells, BanksDeletedThroughTheHubWhileTheTablePaintsLeaveNoStaleRow)
{
    juce::Image image(juce::Image::ARGB, 900, 200, true);
    for (int k = 0; k < 3; ++k) {
        // Index 0 is deleted three times, once for each bank with the placeholder. The first paint
        // comes before the queued refill and the second after it, so a row that outlived its bank
        // would be drawn in one of them.
        param_banks_deletebank(hub, nullptr, 0);
        juce::Graphics g(image);
        shown->paintEntireComponent(g, true);
        settle();
        shown->paintEntireComponent(g, true);
    }
    EXPECT_EQ(param_banks_getbankcount(hub), 0);
    EXPECT_EQ(table()->rows->size(), 0u);
}

} // namespace
