// The palette menu under the popup's palette name, run through a stand-in
// for the toolkit's menu loop: its items, the checked palette, the export
// item only for a palette the user may change, and what a choice does.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "palette_fixtures.h"
#include "path_internal.h"
#include "vyl/internal/simpleprefs.h"
#include "popup_menu.h"

namespace {

using palettetest::Grid;

// Shows the palette menu through a recording function in place of the real menu loop: it copies
// the items offered and returns a preset choice. The fixture installs that function and loads the
// palettes, and open() then asks for the menu at a fixed rectangle. Each test sets the current
// palette or s_choice before open() and reads s_items, s_target, shown or the palette calls
// afterwards. With n palettes, their ids are 1 to n, import is n + 1 and export n + 2, while 0
// stands for a dismissed menu.
struct Item {
    std::string text;
    int id;
    bool ticked;
    bool separator;
};

std::vector<Item> s_items;
juce::Rectangle<int> s_target;
int s_choice = 0;

int record_menu(t_jpopupmenu &menu, const vyl::editor::PopupRequest &request)
{
    // One test opens the menu twice, so the items of the first showing must go or the second count
    // would include them.
    s_items.clear();
    s_target = request.target;
    for (juce::PopupMenu::MenuItemIterator it(menu.menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        s_items.push_back({item.text.toStdString(), item.itemID, item.isTicked, item.isSeparator});
    }
    return s_choice;
}

class PaletteMenu : public Palettes {
protected:
    void SetUp() override
    {
        Palettes::SetUp();
        vyl::editor::set_popup_show_function(record_menu);
        // The choice is a file-level variable that outlives a test; left over, it would pick an
        // item in the next test's menu.
        s_choice = 0;
        colorpopup_initpalettes();
    }
    void TearDown() override
    {
        // The function is set for the whole process, so later tests would otherwise still reach
        // record_menu.
        vyl::editor::set_popup_show_function(nullptr);
        Palettes::TearDown();
    }
    void open()
    {
        colorpopup_choosepalette(&host, {45, 300, 118, 14});
    }
};

TEST_F(PaletteMenu, ListsEveryPaletteThenImportAndExportOnlyForAWritableOne)
{
    const long n = colorpopup_palettecount();
    colorpopup_setcurrentpalette(n - 1); // "Style Colors"
    open();
    // The n palettes, one separator and the import item; no export item while the last palette is
    // current.
    ASSERT_EQ(static_cast<long>(s_items.size()), n + 2);
    for (long k = 0; k < n; ++k) {
        EXPECT_EQ(s_items[k].text, colorpopup_palettename(k)->s_name);
        EXPECT_EQ(s_items[k].id, k + 1);
        EXPECT_EQ(s_items[k].ticked, k == n - 1);
    }
    EXPECT_TRUE(s_items[n].separator);
    EXPECT_EQ(s_items[n + 1].text, "Import...");
    EXPECT_EQ(s_items[n + 1].id, n + 1);
    EXPECT_EQ(s_target, juce::Rectangle<int>(45, 300, 118, 14));

    colorpopup_setcurrentpalette(1);
    open();
    ASSERT_EQ(static_cast<long>(s_items.size()), n + 3);
    EXPECT_EQ(s_items.back().text, "Export user palette 2...");
    EXPECT_EQ(s_items.back().id, n + 2);
    EXPECT_TRUE(s_items[1].ticked);
}

TEST_F(PaletteMenu, AChoiceMakesThePaletteCurrentAndShowsIt)
{
    colorpopup_setcurrentpalette(0);
    // Ids start at 1, so id 4 is the palette at index 3.
    s_choice = 4; // "Sorn Colors 1"
    open();
    EXPECT_EQ(colorpopup_currentpalette(), 3);
    EXPECT_EQ(shown, "Sorn Colors 1  \u25BE");
    EXPECT_EQ(reinterpret_cast<Grid *>(host.grid)->palette, colorpopup_palette(3));
    // Dismissed: nothing changes.
    s_choice = 0;
    shown.clear();
    open();
    EXPECT_EQ(colorpopup_currentpalette(), 3);
    EXPECT_TRUE(shown.empty());
}

TEST_F(PaletteMenu, ExportAndImportThroughTheMenu)
{
    const long n = colorpopup_palettecount();
    colorpopup_setcurrentpalette(1);
    palettetest::s_pickfolder = folder("exports");
    palettetest::s_pick = "mine";
    s_choice = static_cast<int>(n + 2);
    open();
    palettetest::s_pick = "mine.vylpalette";
    // Still counted from the n taken before the import, as exporting adds no palette.
    s_choice = static_cast<int>(n + 1);
    open();
    ASSERT_EQ(colorpopup_palettecount(), n + 1);
    EXPECT_STREQ(colorpopup_palettename(n)->s_name, "mine");
    // The import is not one of the user palettes kept in the preferences.
    colorpopup_storeuserpalettes();
    simpleprefs_watcher_qfn();
    const std::string stored = file_contents(vyl::files::preferences_folder() + "/vylsimplepreferences.json");
    EXPECT_NE(stored.find("user palette 2"), std::string::npos);
    EXPECT_EQ(stored.find("mine"), std::string::npos);
}

} // namespace
