// The components of a data view's cells, off screen, with the recording
// client: the kinds it asks for and when a refresh keeps a component; the
// check box's and the slider's values and messages; Return on a selected
// row; a cell's click with Ctrl or Shift under multiple selection; and the
// menu cells' item lists, index mode and font menu; the colour cells'
// swatch, a dropped colour and the popup (with stand-ins for the popup
// and the colour well); the text cells' units, value menu, file and
// folder buttons, drag steps and character filter.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "check_box_cell.h"
#include "dataview_component_fixture.h"
#include "menu_cell.h"
#include "slider_cell.h"
#include "vyl/dictionary.h"
#include "colour_standins.h"
#include "color_cell.h"
#include "label_cell.h"
#include "vyl/internal/box_editor_window.h"
#include "temp_home.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/pathlist.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/internal/fontpanel.h"
#include "vyl/internal/jdrag.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"

namespace {

using namespace dataviewtest;
using vyl::inspector::CheckBoxCustomComponent;
using vyl::inspector::DataTableComponent;
using vyl::inspector::SliderCustomComponent;

// Drives one column, "c", through a scripted client. A test first fills state() with a kind and
// options for each row number and with values, then calls showCells(), acts on the component from
// cell(), and compares what heard() returns. In these tests kind 1 is a check box, 2 a text cell,
// 3 a slider, 4 a colour and 5 a menu. The kinds must be set before showCells(), because the
// components are made there.
class DataViewCellsTest : public DataViewComponentTest {
protected:
    void TearDown() override
    {
        // The modifiers are global to the process, so a test that stopped early with Ctrl or Shift
        // set would otherwise change the next one.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        DataViewComponentTest::TearDown();
    }
    // Column "c", whose cells' kinds come from the client, over rows 1 to n.
    void showCells(long rows)
    {
        // The column is given message names instead of a fixed kind: the client is asked for each
        // row's component, and is told of a change by three messages, begin, value and end.
        t_jcolumn *column = jdataview_addcolumn(dv, gensym("c"), nullptr, 0);
        jcolumn_setrowcomponentmsg(column, gensym("rowcomponent"));
        jcolumn_setvaluemsg(column, gensym("setvalue"), gensym("beginchange"), gensym("endchange"));
        // Rows count from 1 and cell() from 0, so row(2) is cell(1).
        for (long n = 1; n <= rows; ++n)
            jdataview_addrow(dv, row(n));
        ASSERT_NE(nullptr, showComponent());
        columnId = jdataview_colname2id(dv, gensym("c"));
        component->getTable()->updateContent();
    }
    void *section() { return jdataview_getnthsection(dv, 0); }
    // The cell's component (the toolkit keeps a placeholder in a cell without one).
    DataTableComponent *cell(int index)
    {
        // The cast turns the toolkit's placeholder into null, so a null here means that the cell
        // has no component of its own.
        return dynamic_cast<DataTableComponent *>(
            component->getTable()->getSectionCellComponent(section(), index, columnId));
    }
    // What the client heard but the table's own selection reports.
    std::vector<std::string> heard()
    {
        // Answers only what came in since the last call, because it empties the record. A bare
        // heard() therefore serves to throw away the messages of the setup.
        std::vector<std::string> lines;
        for (const std::string &line : state().heard)
            if (line.rfind("selectedrow", 0) != 0 && line != "unselected")
                lines.push_back(line);
        state().heard.clear();
        return lines;
    }
    int columnId = 0;
};

TEST_F(DataViewCellsTest, EachKindMakesItsComponentAndOthersNone)
{
    // Kinds 0, 6 and -1 must give no component. Rows 4 and 5 are both sliders and differ only in
    // option 0x1000, which disables the second.
    state().kinds = {{1, {0, 0}}, {2, {6, 0}}, {3, {1, 0}}, {4, {3, 0}}, {5, {3, 0x1000}}, {6, {-1, 0}}};
    showCells(6);
    const struct {
        int index;
        const char *kind; // "", "check box" or "slider"
        bool enabled;
    } cases[] = {{0, "", true}, {1, "", true}, {2, "check box", true}, {3, "slider", true}, {4, "slider", false},
                 {5, "", true}};
    for (const auto &each : cases) {
        DataTableComponent *made = cell(each.index);
        // A component of an unexpected class reads as "other" and so fails the comparison, instead
        // of passing as no component.
        const std::string kind = dynamic_cast<CheckBoxCustomComponent *>(made) ? "check box"
                                 : dynamic_cast<SliderCustomComponent *>(made) ? "slider"
                                 : made                                         ? "other" : "";
        EXPECT_EQ(each.kind, kind) << "row " << each.index + 1;
        if (made) {
            EXPECT_EQ(each.enabled, made->isEnabled()) << "row " << each.index + 1;
        }
    }
}

TEST_F(DataViewCellsTest, ARefreshKeepsTheComponentOfTheSameRowEvenUnderAnotherKind)
{
    state().kinds = {{1, {1, 0}}, {2, {3, 0}}};
    showCells(1);
    DataTableComponent *first = cell(0);
    ASSERT_NE(nullptr, dynamic_cast<CheckBoxCustomComponent *>(first));
    // Only the kind changes; the row stays. The existing component is handed back, so a refresh is
    // decided by the row and not by the kind.
    state().kinds[1] = {3, 0};
    EXPECT_EQ(first, component->refreshComponentForSectionCell(section(), 0, columnId, false, first));
    component->getTable()->updateContent();
    EXPECT_EQ(first, cell(0));
    // Another row in the cell's place gets a component of its own.
    jdataview_clear(dv);
    // Row 2 now stands at index 0, where row 1's component was. Keeping that one would send edits
    // to a row that is gone.
    jdataview_addrow(dv, row(2));
    component->getTable()->updateContent();
    DataTableComponent *replaced = cell(0);
    ASSERT_NE(nullptr, dynamic_cast<SliderCustomComponent *>(replaced));
    EXPECT_EQ(static_cast<void *>(row(2)), replaced->getRowRef());
    // Kind 0 takes the component away.
    state().kinds[2] = {0, 0};
    // Updating the content asks the client again, and the answer 0 leaves the cell without a
    // component.
    component->getTable()->updateContent();
    EXPECT_EQ(nullptr, cell(0));
}

TEST_F(DataViewCellsTest, ACheckBoxShowsTheValueAndSendsTheChangeAroundIt)
{
    state().kinds = {{1, {1, 0}}, {2, {1, 0}}};
    // Row 1 has no value at all and row 2 has 5, which covers the empty answer and a number other
    // than 0 and 1.
    state().values[{"c", 2}] = 5;
    showCells(2);
    auto *off = dynamic_cast<CheckBoxCustomComponent *>(cell(0));
    auto *on = dynamic_cast<CheckBoxCustomComponent *>(cell(1));
    ASSERT_TRUE(off && on);
    EXPECT_FALSE(off->getButton().getToggleState()) << "no atoms";
    EXPECT_TRUE(on->getButton().getToggleState()) << "any other number than 0";
    EXPECT_TRUE(heard().empty()) << "showing sends nothing";
    // triggerClick() only posts the click, so pump() has to deliver it before the messages are
    // read.
    on->getButton().triggerClick();
    pump();
    EXPECT_EQ((std::vector<std::string>{"begin c 2", "setvalue c 2 0", "end c 2", "selected c 2"}), heard());
    on->getButton().triggerClick();
    pump();
    EXPECT_EQ((std::vector<std::string>{"begin c 2", "setvalue c 2 1", "end c 2", "selected c 2"}), heard())
        << "1, not 5";
    // Return on the selected row toggles its box once.
    component->getTable()->selectRowInSection(section(), 0, false, true);
    heard();
    component->returnKeyPressedInSection(section(), 0);
    pump();
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "setvalue c 1 1", "end c 1", "selected c 1"}), heard());
    component->returnKeyPressedInSection(section(), 1); // not selected
    pump();
    EXPECT_TRUE(heard().empty());
}

TEST_F(DataViewCellsTest, ASliderSendsEachValueAloneAndARefreshSendsNothing)
{
    // Option 0x2 gives the range 0 to 1 without steps, and 0x1 takes the text box away.
    state().kinds = {{1, {3, 0x2}}, {2, {3, 0x1}}};
    state().values[{"c", 1}] = 2.5;
    showCells(2);
    auto *unit = dynamic_cast<SliderCustomComponent *>(cell(0));
    auto *plain = dynamic_cast<SliderCustomComponent *>(cell(1));
    ASSERT_TRUE(unit && plain);
    EXPECT_EQ(0.0, unit->getSlider().getMinimum());
    EXPECT_EQ(1.0, unit->getSlider().getMaximum());
    EXPECT_EQ(0.0, unit->getSlider().getInterval());
    EXPECT_EQ(juce::Slider::NoTextBox, plain->getSlider().getTextBoxPosition());
    pump();
    EXPECT_TRUE(heard().empty()) << "2.5, outside the range, is shown and not sent back";
    // The slider holds 2.5 at its upper limit, 1. Sending that back would overwrite the client's
    // value just by showing it.
    EXPECT_EQ(1.0, unit->getSlider().getValue());
    // Synchronous notification calls the cell at once, so no pump() is needed. No drag surrounds
    // these values, hence no begin or end message.
    unit->getSlider().setValue(0.25, juce::sendNotificationSync);
    unit->getSlider().setValue(0.5, juce::sendNotificationSync);
    EXPECT_EQ((std::vector<std::string>{"setvalue c 1 0.25.", "setvalue c 1 0.5."}), heard());
}

TEST_F(DataViewCellsTest, CtrlFlipsAndShiftAddsARowUnderMultipleSelection)
{
    state().kinds = {{1, {1, 0}}, {2, {1, 0}}};
    // Set before the component is made; the last part of the test turns it off again while the
    // table is shown.
    jdataview_setcanselectmultiple(dv, 1);
    showCells(2);
    auto *table = component->getTable();
    component->notifySectionCellClicked(section(), 0, columnId);
    EXPECT_EQ((std::vector<std::string>{"selected c 1"}), heard());
    // The click handler reads the modifiers from the global state, so each one stays in force
    // until the next assignment.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    component->notifySectionCellClicked(section(), 0, columnId);
    EXPECT_FALSE(table->isRowSelectedInSection(section(), 0));
    EXPECT_TRUE(heard().empty()) << "a row Ctrl-clicked off sends nothing";
    // The same Ctrl-click again puts the row back, and this time the client is told.
    component->notifySectionCellClicked(section(), 0, columnId);
    EXPECT_EQ((std::vector<std::string>{"selected c 1"}), heard());
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    component->notifySectionCellClicked(section(), 1, columnId);
    EXPECT_TRUE(table->isRowSelectedInSection(section(), 0));
    EXPECT_TRUE(table->isRowSelectedInSection(section(), 1));
    EXPECT_EQ((std::vector<std::string>{"selected c 2"}), heard());
    // Without multiple selection Shift selects the row alone.
    jdataview_setcanselectmultiple(dv, 0);
    // Shift is still set from above. With single selection it must not extend, so row 2 drops out.
    component->notifySectionCellClicked(section(), 0, columnId);
    EXPECT_FALSE(table->isRowSelectedInSection(section(), 1));
}

} // namespace

namespace {

using vyl::inspector::MenuCustomComponent;

// A menu's items as "text id", "-" for a separator, "header:" for a
// header, with "*" for the ticked one and "(off)" for a disabled one.
std::vector<std::string> items_of(const juce::PopupMenu &menu)
{
    // The separator and header tests come first because those items have no useful id; an ordinary
    // item reads like "two 3 *".
    std::vector<std::string> seen;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const auto &item = it.getItem();
        if (item.isSeparator)
            seen.push_back("-");
        else if (item.isSectionHeader)
            seen.push_back(item.text.toStdString());
        else
            seen.push_back(item.text.toStdString() + " " + std::to_string(item.itemID) + (item.isTicked ? " *" : "") +
                           (item.isEnabled ? "" : " (off)"));
    }
    return seen;
}

// Adds a menu cell in row 1, with the options under test, and a readable form of the menu it
// builds.
class DataViewMenuCellsTest : public DataViewCellsTest {
protected:
    void TearDown() override
    {
        // The recent and favourite fonts are shared by the whole process and would show up in the
        // next test's menu.
        dictionary_clear(fontpanel_getrecent(0));
        dictionary_clear(fontpanel_getfavorites());
        DataViewCellsTest::TearDown();
    }
    MenuCustomComponent *menuCell(long options)
    {
        state().kinds = {{1, {5, options}}};
        showCells(1);
        return dynamic_cast<MenuCustomComponent *>(cell(0));
    }
    std::vector<std::string> built(MenuCustomComponent *cell, int *ticked = nullptr)
    {
        juce::PopupMenu menu;
        int row = -1, extra = 0;
        // A false answer means that there is no menu to show; it becomes "none", and the caller's
        // ticked is left as it was.
        if (!cell->buildMenu(menu, row, extra))
            return {"none"};
        if (ticked)
            *ticked = row;
        return items_of(menu);
    }
};

TEST_F(DataViewMenuCellsTest, AnItemListNumbersItemsPastSeparatorsAndSendsTheAtom)
{
    MenuCustomComponent *cell = menuCell(0);
    ASSERT_NE(nullptr, cell);
    state().menu = {"one"};
    EXPECT_EQ((std::vector<std::string>{"none"}), built(cell)) << "a single item shows no menu";
    // An id is the item's index plus one, separators included: "two" is at index 2 and gets id 3.
    // The ticked value is the index, 2.
    state().menu = {"one", "-", "two"};
    state().ticked = 2;
    int ticked = -1;
    EXPECT_EQ((std::vector<std::string>{"one 1", "-", "two 3 *"}), built(cell, &ticked));
    EXPECT_EQ(2, ticked);
    EXPECT_EQ(512, state().menurooms.back()) << "the client is given the cell's room";
    heard();
    // Id 3 leads back to index 2, and the item's own atom is sent, here the symbol "two".
    cell->choose(3);
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "setvalue c 1 \"two\"", "end c 1"}), heard());
    EXPECT_EQ("two", cell->shownText().toStdString());
}

TEST_F(DataViewMenuCellsTest, InIndexModeTheValueIsTheIndexAndPaintsItsItem)
{
    state().menu = {"low", "mid", "high"};
    // Value 2 stands for the third item, "high", while the client ticks item 0. The menu follows
    // the tick and the painted text follows the value.
    state().values[{"c", 1}] = 2;
    MenuCustomComponent *cell = menuCell(0x1);
    ASSERT_NE(nullptr, cell);
    state().ticked = 0; // the client's tick, which need not be the value
    EXPECT_EQ((std::vector<std::string>{"low 1 *", "mid 2", "high 3"}), built(cell));
    EXPECT_EQ("high", cell->shownText().toStdString());
    heard();
    // Id 2 is index 1, so the number 1 is sent and "mid" is painted.
    cell->choose(2);
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "setvalue c 1 1", "end c 1"}), heard());
    EXPECT_EQ("mid", cell->shownText().toStdString());
}

TEST_F(DataViewMenuCellsTest, TheFontMenuListsRecentAndFavouriteFonts)
{
    // Added in reverse, so that the menu below also shows that the recent fonts are sorted.
    for (const char *font : {"Beta", "Alpha"})
        dictionary_appendlong(fontpanel_getrecent(0), gensym(font), 1);
    dictionary_appendlong(fontpanel_getfavorites(), gensym("Gamma"), 1);
    state().symbols[{"c", 1}] = "Beta";
    // 0x2 makes this a font menu and 0x20 adds "Clear", so the recent fonts number from 3.
    MenuCustomComponent *cell = menuCell(0x2 | 0x20); // with "Clear"
    ASSERT_NE(nullptr, cell);
    int ticked = -1;
    // Favourites start at id 1000 and the adding item is 2000, which keeps both apart from the
    // recent fonts numbered from 3.
    EXPECT_EQ((std::vector<std::string>{"Show Fonts 1", "Clear 2", "-", "Recently Used:", "Alpha 3", "Beta 4 *", "-",
                                        "Favorites:", "Gamma 1000", "-", "Add Beta to Favorites 2000"}),
              built(cell, &ticked));
    EXPECT_EQ(5, ticked) << "rows: Show Fonts, Clear, the separator, the header, Alpha, Beta";
    heard();
    cell->choose(3);
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "setvalue c 1 \"Alpha\"", "end c 1"}), heard());
    // The menu is built anew before each choice, as the cell's value has just changed.
    built(cell);
    cell->choose(2);
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "setvalue c 1 \"\"", "end c 1"}), heard()) << "Clear";
    built(cell);
    cell->choose(1);
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "end c 1"}), heard()) << "Show Fonts sends no value";
    // A favourite is offered no second time, and is not ticked.
    state().symbols[{"c", 1}] = "Gamma";
    // "Gamma" is a favourite already, so the last separator and the adding item disappear. It is
    // not among the recent fonts either, hence no tick and -1.
    EXPECT_EQ((std::vector<std::string>{"Show Fonts 1", "Clear 2", "-", "Recently Used:", "Alpha 3", "Beta 4", "-",
                                        "Favorites:", "Gamma 1000"}),
              built(cell, &ticked));
    EXPECT_EQ(-1, ticked);
    state().symbols[{"c", 1}] = "Delta";
    built(cell);
    // "Delta" is in neither list, so the menu offers to add it, and the choice goes into the
    // shared favourites and not to the client.
    cell->choose(2000);
    EXPECT_TRUE(dictionary_hasentry(fontpanel_getfavorites(), gensym("Delta")));
}

} // namespace

namespace {

using editorsupport::colour_events;
using vyl::inspector::ColorCustomComponent;

class DataViewColourCellsTest : public DataViewCellsTest {
protected:
    static void SetUpTestSuite()
    {
        DataViewCellsTest::SetUpTestSuite();
        editorsupport::colour_standins_init();
    }
    void SetUp() override
    {
        DataViewCellsTest::SetUp();
        colour_events().clear();
    }
    void TearDown() override
    {
        // A popup left open by a failed test is closed while its cell still exists, and pump()
        // lets the closing finish before the base class takes the view down.
        for (DataTableComponent *each : {cell(0)})
            if (auto *colour = dynamic_cast<ColorCustomComponent *>(each))
                colour->hidePopup();
        pump();
        DataViewCellsTest::TearDown();
    }
    // Row 1's colour cell in a column of the given width.
    ColorCustomComponent *colourCell(std::vector<double> rgba, int width = 60)
    {
        // Three numbers or four, the fourth being alpha. The list must be in place before the cell
        // is made and first reads it.
        state().lists[{"c", 1}] = std::move(rgba);
        state().kinds = {{1, {4, 0}}};
        showCells(1);
        // The column and the component are both sized, as the cell is painted directly and no
        // layout pass does it.
        jcolumn_setwidth(jdataview_getnamedcolumn(dv, gensym("c")), width);
        auto *made = dynamic_cast<ColorCustomComponent *>(cell(0));
        if (made)
            made->setSize(width, 18);
        return made;
    }
    // The image starts out fully transparent, so a pixel the cell did not paint has alpha 0.
    static juce::Image painted(ColorCustomComponent *made)
    {
        juce::Image image(juce::Image::ARGB, made->getWidth(), made->getHeight(), true);
        juce::Graphics g(image);
        made->paint(g);
        return image;
    }
    // The sum of three channels, from 0 for black to 765 for white.
    static int brightness(juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }
};

TEST_F(DataViewColourCellsTest, ASwatchIsAPillOfTheColourOverBlackAndWhite)
{
    // A cell 60 wide gives a pill of 52, but one 200 wide gives 100 and not 192, so the width is
    // capped. The height of 18 leaves 12.
    EXPECT_EQ(52.0f, ColorCustomComponent::swatchOf(60, 18).getWidth());
    EXPECT_EQ(100.0f, ColorCustomComponent::swatchOf(200, 18).getWidth());
    EXPECT_EQ(12.0f, ColorCustomComponent::swatchOf(200, 18).getHeight());
    ColorCustomComponent *red = colourCell({1, 0, 0});
    ASSERT_NE(nullptr, red);
    juce::Image image = painted(red);
    EXPECT_EQ(juce::Colours::red.getARGB(), image.getPixelAt(30, 9).getARGB()) << "opaque red";
    EXPECT_EQ(0, image.getPixelAt(1, 9).getAlpha()) << "nothing outside the pill";
    // Half transparent, so the black and the white beneath show through. Red over black comes to
    // about 128 in all, red over white to about 511, well beyond the margin of 60 asked for below.
    state().lists[{"c", 1}] = {1, 0, 0, 0.5};
    image = painted(red);
    const juce::Colour upperLeft = image.getPixelAt(12, 5), lowerRight = image.getPixelAt(48, 13);
    EXPECT_LT(brightness(upperLeft) + 60, brightness(lowerRight));
    EXPECT_GT(upperLeft.getRed(), upperLeft.getGreen()) << "still red over black";
    // Only a dictionary is a fill: one other atom changes nothing.
    state().lists[{"c", 1}] = {};
    state().symbols[{"c", 1}] = "red";
    // With the list erased, the symbol is the only atom the client answers. The cell then keeps
    // its last colour, whose alpha of 0.5 is held as 128.
    state().lists.erase({"c", 1});
    red->setState();
    EXPECT_EQ(128, red->getColour().getAlpha());
}

TEST_F(DataViewColourCellsTest, ADroppedColourSendsOneChangeOfFourFloats)
{
    ColorCustomComponent *cell = colourCell({0, 0, 0});
    ASSERT_NE(nullptr, cell);
    // A dragged colour travels as text; this one is opaque green.
    const juce::String text = juce::String::fromUTF8(jdrag_color_tostring(gensym("c"), 0, 1, 0, 1));
    juce::DragAndDropTarget::SourceDetails details(text, nullptr, {10, 5});
    ASSERT_TRUE(cell->isInterestedInDragSource(details));
    heard();
    cell->itemDropped(details);
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "setvalue c 1 0. 1. 0. 1.", "end c 1"}), heard());
    // Text that does not parse as a dragged colour must be refused, since other drags also carry
    // strings.
    EXPECT_FALSE(cell->isInterestedInDragSource(
        juce::DragAndDropTarget::SourceDetails(juce::String("not a drag"), nullptr, {10, 5})));
}

TEST_F(DataViewColourCellsTest, ThePopupOpensOnReturnClosesByTheClickScreenAndLeavesNoWell)
{
    ColorCustomComponent *cell = colourCell({1, 0, 0, 1});
    ASSERT_NE(nullptr, cell);
    // Counted before the popup opens, because the colour well is a box in the patcher for as long
    // as the popup is up.
    const long boxes = jpatcher_get_count(patcher);
    ASSERT_TRUE(cell->returnKeyPressed());
    EXPECT_EQ((std::vector<std::string>{"well made", "well color 1 0 0 1", "popup made 0", "popup show"}),
              colour_events());
    EXPECT_TRUE(cell->isPopupOpen());
    ASSERT_NE(nullptr, component->getClickScreen());
    // The picker's own change: one begin and one end.
    heard();
    // The second call answers false as a change is already open, so a drag through many colours
    // still gives the client one begin.
    EXPECT_TRUE(cell->notifyBegin());
    EXPECT_FALSE(cell->notifyBegin());
    t_fillspec green{};
    green.color = {0, 1, 0, 1};
    cell->handleGradientColorChange(green, true);
    // A click on the screen closes the popup, which ends the open change.
    object_method(cell->getProxy(), gensym("clickinscreen"));
    pump();
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "setvalue c 1 0. 1. 0. 1.", "end c 1"}), heard());
    EXPECT_FALSE(cell->isPopupOpen());
    EXPECT_EQ(nullptr, component->getClickScreen());
    EXPECT_EQ(boxes, jpatcher_get_count(patcher)) << "no well box remains";
    // Within 500 ms of hiding it does not open again.
    colour_events().clear();
    // The popup was hidden only a moment ago, so this Return must neither make a well nor show a
    // popup.
    cell->returnKeyPressed();
    EXPECT_TRUE(colour_events().empty());
}

} // namespace

namespace {

using vyl::inspector::BoxyLabel;
using vyl::inspector::LabelCustomComponent;

// The scripted folder and file panels.
struct Panels {
    // What the next panel call answers: the folder's path id and, for a file, the name in it.
    short folder = 0;
    std::string name;
    // Counted separately, so that a test can tell which of the two panels a button opened.
    int folderCalls = 0, fileCalls = 0;
};

// The hooks are plain function pointers and cannot carry an object, so the script lives in a
// function's static.
Panels &panels()
{
    static Panels p;
    return p;
}

long panel_folder(short *path, short)
{
    ++panels().folderCalls;
    *path = panels().folder;
    return 0;
}

// Answers 0, as for a file that was picked, and ignores the types it is offered. The name is cut
// to the caller's MAX_PATH_CHARS.
long panel_file(char *name, short *path, uint32_t *, const uint32_t *, short, short, const char *, const char *)
{
    ++panels().fileCalls;
    std::snprintf(name, MAX_PATH_CHARS, "%s", panels().name.c_str());
    *path = panels().folder;
    return 0;
}

// Replaces the file and folder panels for the length of a test, so a button's press returns at
// once with the scripted answer and waits for nobody.
class DataViewTextCellsTest : public DataViewCellsTest {
protected:
    void SetUp() override
    {
        DataViewCellsTest::SetUp();
        // Counts and answers from the last test are dropped, since the static outlives it.
        panels() = Panels();
        g_files_hooks.dialog_choosefolder = panel_folder;
        g_files_hooks.dialog_getfile = panel_file;
    }
    void TearDown() override
    {
        // The hooks are global; left in place they would answer for tests that never scripted a
        // panel.
        g_files_hooks.dialog_choosefolder = nullptr;
        g_files_hooks.dialog_getfile = nullptr;
        DataViewCellsTest::TearDown();
    }
    LabelCustomComponent *textCell(long options)
    {
        state().kinds = {{1, {2, options}}};
        showCells(1);
        auto *made = dynamic_cast<LabelCustomComponent *>(cell(0));
        if (made)
            made->setSize(100, 18);
        return made;
    }
    std::vector<std::string> menuOf(LabelCustomComponent *made, int &ticked)
    {
        juce::PopupMenu menu;
        int offset = 0;
        if (!made->buildMenu(menu, ticked, offset))
            return {"none"};
        return items_of(menu);
    }
    // Column c and its rows gone, for a cell made anew.
    void forgetCells()
    {
        // showCells() adds a column of the same name each time, so a test with several cells has
        // to remove the old one first.
        jdataview_deletecolumn(dv, jdataview_getnamedcolumn(dv, gensym("c")));
        jdataview_clear(dv);
    }
    short folderOf(const std::string &posix)
    {
        // The added slash makes the whole string a folder, so path comes out as that folder's own
        // id and no file name is split off.
        char filename[MAX_PATH_CHARS] = "";
        t_pathid path = 0;
        EXPECT_EQ(0, path_frompathname((posix + "/").c_str(), &path, filename));
        return path;
    }
};

TEST_F(DataViewTextCellsTest, AValueWithUnitsShowsTheNumberAndKeepsTheUnit)
{
    // Option 0x8000 splits the client's text: "440" goes into the label and "Hz" is kept beside
    // it.
    state().parsed[{"c", 1}] = "440 Hz";
    state().units = {"Hz", "ms"};
    LabelCustomComponent *made = textCell(0x8000);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ("440", made->getLabel().getText().toStdString());
    heard();
    // Together these two calls stand for a finished edit. Only one setvalue is heard, so setting
    // the text does not write a second time.
    made->getLabel().setText("220", juce::sendNotification);
    made->getLabel().textWasEdited();
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "setvalue c 1 220 \"Hz\"", "end c 1"}), heard());
    int ticked = -1;
    EXPECT_EQ((std::vector<std::string>{"Hz 1 *", "ms 2"}), menuOf(made, ticked));
    EXPECT_EQ(0, ticked);
    // Id 2 is "ms". The number is sent again with the new unit and is not converted: 220 stays
    // 220.
    made->menuChosen(2);
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "setvalue c 1 220 \"ms\"", "end c 1"}), heard());
    EXPECT_EQ("220", made->getLabel().getText().toStdString());
    // Without a current value the typed atoms go alone (no unit read from
    // before the list).
    state().parsed[{"c", 1}] = "";
    made->changeValue("5");
    EXPECT_EQ((std::vector<std::string>{"setvalue c 1 5"}), heard());
    made->changeValue("");
    EXPECT_TRUE(heard().empty()) << "an empty text sends nothing";
}

TEST_F(DataViewTextCellsTest, AValueMenuWithoutAMatchTicksOtherWhichOpensTheEditor)
{
    state().texts[{"c", 1}] = "7";
    state().menu = {"1", "2", "3"};
    // The value 7 is not in the list and the client ticks nothing. "Other..." follows the three
    // items with id 4 and takes the tick, at row 3.
    state().ticked = -1;
    LabelCustomComponent *made = textCell(0x800);
    ASSERT_NE(nullptr, made);
    int ticked = -1;
    EXPECT_EQ((std::vector<std::string>{"1 1", "2 2", "3 3", "Other... 4 *"}), menuOf(made, ticked));
    EXPECT_EQ(3, ticked);
    // A text cell's value menu offers the client 128 places, where a menu cell offers 512.
    EXPECT_EQ(128, state().menurooms.back());
    // "Other..." is no value: choosing it only opens the label's editor.
    made->menuChosen(4);
    EXPECT_TRUE(made->isEditing());
}

TEST_F(DataViewTextCellsTest, ChoosingAFolderOrAFileWritesItsPath)
{
    TempHome home;
    const std::string root = home.path();
    home.file("chosen/a.txt", "a");
    panels().folder = folderOf(root + "/chosen");
    // With 'fold' as the only type, the button opens the folder panel and the folder's path is
    // written. With 'TEXT' beside it, further down, the file panel is used.
    state().filetypes = {0x666f6c64}; // 'fold'
    LabelCustomComponent *made = textCell(0x8 | 0x10);
    ASSERT_NE(nullptr, made);
    ASSERT_NE(nullptr, made->getButton());
    EXPECT_EQ("choose", made->getButton()->getButtonText().toStdString());
    heard();
    made->buttonClicked(made->getButton());
    EXPECT_EQ(1, panels().folderCalls);
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "setvalue c 1 \"" + root + "/chosen\"", "end c 1"}), heard());
    // A file outside the search path is stored by its whole path, one on it
    // by its name.
    state().filetypes = {0x54455854, 0x666f6c64}; // 'TEXT', 'fold': files
    panels().name = "a.txt";
    made->buttonClicked(made->getButton());
    EXPECT_EQ(1, panels().fileCalls);
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "setvalue c 1 \"" + root + "/chosen/a.txt\"", "end c 1"}),
              heard());
    // Once the folder is on the search path and the cache has been rebuilt, the name alone finds
    // the file, so "a.txt" is stored instead of the whole path.
    path_build(path_listhead(PATHLIST_SEARCH), panels().folder, 1);
    path_buildcache();
    made->buttonClicked(made->getButton());
    // The search path is shared by the process and the folder is temporary, so it is taken off
    // again before the result is even checked.
    path_remove(path_listhead(PATHLIST_SEARCH), panels().folder, 0);
    path_freeunlinked();
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "setvalue c 1 \"a.txt\"", "end c 1"}), heard());
}

TEST_F(DataViewTextCellsTest, APressJustAfterTheEditorWentOpensNoMenuAndLongTextsAreCut)
{
    state().menu = {"1", "2"};
    // Longer than the 2047 characters that are kept, one less than 2048.
    state().texts[{"c", 1}] = std::string(2100, 'x');
    LabelCustomComponent *made = textCell(0x800);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(2047, made->getLabel().getText().length()) << "a text the client gives no length of";
    // Notes the moment the editor closed. A press right after it counts as part of closing, and 60
    // ms later it no longer does.
    made->labelWentAway();
    EXPECT_TRUE(made->labelJustWentAway());
    juce::Thread::sleep(60);
    juce::Time::getMillisecondCounter(); // brings the approximate counter up to date
    EXPECT_FALSE(made->labelJustWentAway());
}

TEST_F(DataViewTextCellsTest, ADraggedDigitStepsByItsPlace)
{
    state().texts[{"c", 1}] = "12.345";
    LabelCustomComponent *made = textCell(0x100);
    ASSERT_NE(nullptr, made);
    BoxyLabel &label = made->getLabel();
    const juce::Font font = label.getFont();
    const float left = float(label.getBorderSize().getLeft() + label.getBorderSize().getRight());
    // One step for each character of "12.345". Both digits before the point step by 1, so the tens
    // digit does not step by 10; the point counts with the first decimal, and each further digit
    // is ten times finer.
    const double steps[] = {1.0, 1.0, 0.1, 0.1, 0.01, 0.001};
    float x = left;
    for (int j = 0; j < 6; ++j) {
        const float width = font.getStringWidthFloat(label.getText().substring(j, j + 1));
        // Aims at the middle of the character, so rounding to a whole pixel does not land on its
        // neighbour.
        label.determineIncrement(int(x + width / 2));
        EXPECT_DOUBLE_EQ(steps[j], label.getDragIncrement()) << "character " << j;
        x += width;
    }
    // Beyond the last character no digit is hit and the step falls back to 0.01. The same holds
    // below for a text without a point, even on its digit.
    label.determineIncrement(int(x + 20));
    EXPECT_DOUBLE_EQ(0.01, label.getDragIncrement()) << "right of the text";
    label.setText("5", juce::dontSendNotification);
    label.determineIncrement(int(left + 2));
    EXPECT_DOUBLE_EQ(0.01, label.getDragIncrement()) << "no point";
}

TEST_F(DataViewTextCellsTest, TheFilterDropsItsCharactersFromAnyInput)
{
    juce::TextEditor editor;
    const struct {
        // The cases cover an empty set, which drops nothing, characters in the middle, an input
        // dropped entirely, and a longer paste that loses just its "x".
        const char *disallowed, *typed, *kept;
    } cases[] = {{"", "a b;c", "a b;c"}, {";,", "a;b,c", "abc"}, {"$", "$$$", ""}, {"x", "pasted text", "pasted tet"}};
    for (const auto &each : cases) {
        // The filter is called directly with an unused editor, so typed and pasted input take the
        // same path here.
        BoxyLabel::DisallowedCharactersInputFilter filter(each.disallowed);
        EXPECT_EQ(each.kept, filter.filterNewText(editor, each.typed).toStdString()) << each.typed;
    }
}

} // namespace

namespace {

// Objects dragged out of rows: "tdragrefuses" answers "candrag" with 0.
t_object *new_row_object(bool refuses)
{
    // Each class is registered once, on first use, however many objects are made. A row object
    // without a "candrag" method counts as willing to be dragged.
    static t_class *plain = [] {
        t_class *c = class_new("tdragrow", nullptr, nullptr, sizeof(t_object), nullptr, 0, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    static t_class *refusing = [] {
        t_class *c = class_new("tdragrefuses", nullptr, nullptr, sizeof(t_object), nullptr, 0, 0);
        class_addmethod(c, as_method(+[](t_object *) -> long { return 0; }), "candrag", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    // The classes have no constructor, so the object is allocated directly. The caller frees it.
    return static_cast<t_object *>(object_alloc(refuses ? refusing : plain));
}

TEST_F(DataViewCellsTest, RowsDragOutUnlessTheirObjectRefuses)
{
    t_object *kept = new_row_object(false), *refused = new_row_object(true);
    // Row 3 is left out on purpose: it has no object and so nothing to drag.
    state().rowobjects = {{1, kept}, {2, refused}};
    showCells(3);
    juce::SparseSet<int> rows;
    // The end of a range is excluded, so this is indexes 0 to 2, all three rows. One draggable row
    // among them is enough for a description.
    rows.addRange({0, 3});
    EXPECT_TRUE(component->getSectionDragSourceDescription(section(), rows).isEmpty()) << "dragging is off";
    jdataview_setdragenabled(dv, 1);
    EXPECT_FALSE(component->getSectionDragSourceDescription(section(), rows).isEmpty());
    juce::SparseSet<int> onlyRefused;
    onlyRefused.addRange({1, 3}); // row 3 has no object
    EXPECT_TRUE(component->getSectionDragSourceDescription(section(), onlyRefused).isEmpty());
    // The client must forget the objects before they are freed, or it could still hand them out
    // while the view is taken down.
    state().rowobjects.clear();
    object_free(kept);
    object_free(refused);
}

TEST_F(DataViewCellsTest, ATooltipIsTheClientsTextForTheCellsPlace)
{
    showCells(2);
    // The same rectangle the table reports is expected in the client's answer, which shows that x,
    // y, width and height arrive in that order.
    const juce::Rectangle<int> place = component->getTable()->getSectionCellPosition(section(), 1, columnId, true);
    EXPECT_EQ(juce::String("row 2 at ") + juce::String(place.getX()) + " " + juce::String(place.getY()) + " " +
                  juce::String(place.getWidth()) + " " + juce::String(place.getHeight()),
              component->getSectionCellTooltip(section(), 1, columnId));
    EXPECT_TRUE(component->getSectionCellTooltip(section(), 5, columnId).isEmpty()) << "no such row";
}

TEST_F(DataViewCellsTest, TypingWithinASecondSearchesTheWholeTextAndTabNeverDoes)
{
    const char *names[] = {"apple", "xylophone", "yak"};
    for (long n = 1; n <= 3; ++n)
        state().texts[{"c", n}] = names[n - 1];
    showCells(3);
    // Typing searches only the column named here.
    jdataview_setsearchcolumn(dv, jdataview_getnamedcolumn(dv, gensym("c")));
    auto *table = component->getTable();
    // Sends a key as if no cell took it, with the character as its text, and answers whether the
    // key was used up.
    auto type = [&](juce::juce_wchar c) {
        return component->keyPressedWhenNothingSelected(juce::KeyPress(int(c), juce::ModifierKeys(), c));
    };
    EXPECT_FALSE(type('x')) << "the key goes on";
    // Comes within a second of the "x", so the search is for "xy" and stays on xylophone. A fresh
    // search for "y" would have gone to yak.
    type('y');
    EXPECT_TRUE(table->isRowSelectedInSection(section(), 1)) << "xy: xylophone";
    // Longer than the second after which the typed text starts over.
    juce::Thread::sleep(1100);
    juce::Time::getMillisecondCounter();
    type('y');
    EXPECT_TRUE(table->isRowSelectedInSection(section(), 2)) << "y alone, after a second: yak";
    // The answer true uses the key up, so the table does not move the selection with it.
    EXPECT_TRUE(component->otherKeyPressedInSection(juce::KeyPress(juce::KeyPress::tabKey), section(), 2));
    EXPECT_TRUE(component->otherKeyPressedInSection(juce::KeyPress(juce::KeyPress::spaceKey, {}, ' '), section(), 2));
    EXPECT_TRUE(table->isRowSelectedInSection(section(), 2)) << "Tab and the blank key navigate nowhere";
}

} // namespace

namespace {

// Static because the runner below is a plain function and has no other way to reach the test's
// text.
std::string &large_text()
{
    static std::string text;
    return text;
}

// Plays the person at the large editor: puts the text in, then answers 1 to accept it.
int type_large_text(vyl::editor::ModalEditorWindow &window)
{
    window.content().editor.setText(juce::String::fromUTF8(large_text().c_str()), false);
    return 1;
}

TEST_F(DataViewTextCellsTest, SetClearScanAndLargeTextButtonsWriteTheirText)
{
    // A null in sent means that the press must reach the client with nothing at all.
    const struct {
        long options;
        const char *text, *caption, *sent;
    } cases[] = {{0x8 | 0x10000, "/some/path", "clear", "setvalue c 1 \"\""},
                 {0x8 | 0x20000, "", "scan", "setvalue c 1 \"scanning...\""},
                 {0x8 | 0x20, "shown", "view", nullptr}};
    for (const auto &each : cases) {
        state().texts[{"c", 1}] = each.text;
        // The caption depends on the value as well as the options, so the text is set before the
        // cell is made.
        LabelCustomComponent *made = textCell(each.options | 0x1);
        ASSERT_NE(nullptr, made);
        ASSERT_NE(nullptr, made->getButton());
        EXPECT_EQ(each.caption, made->getButton()->getButtonText().toStdString());
        heard();
        made->buttonClicked(made->getButton());
        const std::vector<std::string> sent = heard();
        if (each.sent)
            EXPECT_EQ((std::vector<std::string>{"begin c 1", each.sent, "end c 1"}), sent) << each.caption;
        else
            EXPECT_TRUE(sent.empty()) << "a view button does nothing";
        // Removes column "c", which the next round's showCells() adds again.
        forgetCells();
    }
    // An empty set/clear cell shows "set" and asks for a file.
    state().texts[{"c", 1}] = "";
    LabelCustomComponent *empty = textCell(0x8 | 0x10000);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ("set", empty->getButton()->getButtonText().toStdString());
    empty->buttonClicked(empty->getButton());
    // This is the one press in the test that asks for a file, so the count is exactly 1.
    EXPECT_EQ(1, panels().fileCalls);
    forgetCells();
    // A megabyte typed in the large editor reaches the client whole, as one
    // string object.
    large_text().clear();
    // Each line has 63 letters and a newline, 64 bytes, so 16384 of them end exactly at 1048576.
    while (large_text().size() < (1 << 20))
        large_text() += std::string(63, 'w') + "\n"; // lines, as a person writes them
    // The runner takes the place of the modal loop, which would wait for a person; it is taken out
    // again right after the press.
    vyl::editor::set_modal_editor_runner(type_large_text);
    LabelCustomComponent *large = textCell(0x8 | 0x40 | 0x4000);
    ASSERT_NE(nullptr, large);
    heard();
    large->buttonClicked(large->getButton());
    vyl::editor::set_modal_editor_runner(nullptr);
    // Well above the 2047 characters at which a text read from the client is cut, so the editor's
    // text must not pass through that limit.
    EXPECT_EQ(1 << 20, large->getLabel().getText().length());
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "setvalue c 1 <string of 1048576 bytes>", "end c 1"}), heard());
}

} // namespace
