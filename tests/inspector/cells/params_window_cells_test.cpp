// The Parameters window's table in the real table component, off screen:
// the cells its columns make (a menu of tools, menus of names, check boxes
// and text), and the tool circle, grey for an orphaned record and in the
// window's colour for the others.
#include <memory>
#include <string>
#include <vector>

#include "check_box_cell.h"
#include "dataview_component_fixture.h"
#include "label_cell.h"
#include "menu_cell.h"
#include "param_hub_window_record.h"
#include "vyl/internal/param_windows.h"
#include "vyl/internal/parameter.h"

namespace {

using namespace dataviewtest;
using vyl::inspector::CheckBoxCustomComponent;
using vyl::inspector::DataTableComponent;
using vyl::inspector::LabelCustomComponent;
using vyl::inspector::MenuCustomComponent;
using vyl::paramwindows::t_param_hub_windata;

// Two records share one hub, and the second is marked bogus. SetUp opens the hub's window and
// shows its table in a DataViewComponent with no native window. The tests then ask for a cell by
// record and column name, or paint one cell into an image.
class ParamsWindowCells : public DataViewComponentTest {
protected:
    void SetUp() override
    {
        DataViewComponentTest::SetUp();
        parameter_init();
        param_set_window_classes(nullptr, param_hub_window_initclass);
        patchertest::box_class("tparamsowner");
        hub = parameter_get_hub_for_patcher(patcher, 1);
        for (const char *name : {"gain", "old"}) {
            t_object *owner = make_text("@vylclass tparamsowner @patching_rect 10 10 40 20");
            // The fixture owns the records, and TearDown frees them. The tests pick them by
            // position: 0 is "gain", 1 is "old".
            auto *r = static_cast<t_object *>(object_new(gensym("nobox"), gensym("param_object"), owner));
            object_attr_setsym(r, gensym("parameter_longname"), gensym(name));
            records.push_back(r);
        }
        // The mark is set before the hub gathers and the window opens, so the table is first built
        // with it in place.
        object_attr_setlong(records[1], gensym("parameter_bogus"), 1);
        object_method(hub, gensym("gather"), 0);
        object_method(hub, gensym("swap"));
        object_method(hub, gensym("show_window"));
        // A fatal failure here skips the test body but not TearDown, which therefore copes with a
        // null `shown` and a missing window.
        ASSERT_NE(table(), nullptr);
        t_object *view = new_testview(patcher);
        views.push_back(view);
        contained() = nullptr;
        object_method(&table()->box.b_ob, gensym("newpatcherview"), view);
        // The pointer is read back as juce::Component and only then cast down, so that the
        // compiler can adjust the address between base and derived class.
        shown.reset(static_cast<DataViewComponent *>(static_cast<juce::Component *>(contained())));
        ASSERT_NE(shown, nullptr);
        // The size comes before updateContent, because a JUCE list makes row components for the
        // area it covers.
        shown->setBounds(0, 0, 900, 200);
        shown->getTable()->updateContent();
    }
    void TearDown() override
    {
        // The component goes first, while the table it displays still exists; the window's patcher
        // and then the records follow.
        shown.reset();
        if (t_object *window = param_hub_getwindow(hub))
            object_free(reinterpret_cast<vyl::paramwindows::t_param_hub_window *>(window)->patcher);
        for (t_object *r : records)
            object_free(r);
        records.clear();
        jpatcher_set_parameter_hooks(nullptr);
        DataViewComponentTest::TearDown();
    }
    // Looks the window up afresh on each call and gives null when there is none, which SetUp's
    // assertion relies on.
    t_param_hub_windata *table()
    {
        t_object *window = param_hub_getwindow(hub);
        return window ? reinterpret_cast<t_param_hub_windata *>(object_method(window, gensym("getviewer"), nullptr))
                      : nullptr;
    }
    // The section found with the row is dropped, since the callers use section 0.
    int rowOf(t_object *record)
    {
        t_jsection *section = nullptr;
        return int(jdataview_row2id(table()->dv, record, &section));
    }
    DataTableComponent *cell(t_object *record, const char *column)
    {
        // Brings the cells up to date before one is fetched. The cast gives null both for a
        // missing cell and for one of another class.
        shown->getTable()->updateContent();
        return dynamic_cast<DataTableComponent *>(shown->getTable()->getSectionCellComponent(
            jdataview_getnthsection(table()->dv, 0), rowOf(record), jdataview_colname2id(table()->dv, gensym(column))));
    }
    // The colour the tool cell of the record paints at the circle's left.
    juce::Colour toolColour(t_object *record)
    {
        // Starts out transparent, so a pixel left unpainted reads 0, 0, 0 and matches neither
        // expected colour.
        juce::Image image(juce::Image::ARGB, 21, 18, true);
        {
            // The inner block ends the Graphics object, and with it the drawing, before the pixel
            // is read.
            juce::Graphics g(image);
            shown->paintSectionCell(g, jdataview_getnthsection(table()->dv, 0), rowOf(record),
                                    jdataview_colname2id(table()->dv, gensym("tool")), 21, 18, false);
        }
        return image.getPixelAt(4, 7);
    }

    t_object *hub = nullptr;
    std::vector<t_object *> records;
    std::unique_ptr<DataViewComponent> shown;
};

TEST_F(ParamsWindowCells, EachColumnMakesItsKindOfCell)
{
    EXPECT_NE(dynamic_cast<MenuCustomComponent *>(cell(records[0], "tool")), nullptr);
    EXPECT_NE(dynamic_cast<MenuCustomComponent *>(cell(records[0], "parameter_type")), nullptr);
    EXPECT_NE(dynamic_cast<CheckBoxCustomComponent *>(cell(records[0], "parameter_initial_enable")), nullptr);
    auto *name = dynamic_cast<LabelCustomComponent *>(cell(records[0], "parameter_longname"));
    ASSERT_NE(name, nullptr);
    name->setState();
    EXPECT_EQ(name->getLabel().getText().toStdString(), "gain");
}

TEST_F(ParamsWindowCells, TheToolCircleIsGreyForAnOrphan)
{
    const juce::Colour live = toolColour(records[0]), orphan = toolColour(records[1]);
    // Allows 8 steps per channel: a red of 61 passes from 53 to 69. The two expected colours stay
    // apart, as their blues, 181 and 128, differ by 53.
    const auto near = [](juce::Colour c, int r, int g, int b) {
        return std::abs(c.getRed() - r) <= 8 && std::abs(c.getGreen() - g) <= 8 && std::abs(c.getBlue() - b) <= 8;
    };
    EXPECT_TRUE(near(live, 61, 164, 181)) << live.toDisplayString(true);
    EXPECT_TRUE(near(orphan, 128, 128, 128)) << orphan.toDisplayString(true);
}

} // namespace
