// A box's circular inlet menu: the interface's "boxinletmenu" commands
// ask the patcher view for their entries, which show under a header with
// the command's label as separators, disabled and ticked items with ids
// that name the command's menu item and the entry; the chosen entry goes
// back to the view as the command's message with its index, text, the box
// and the command's values, and an id no item has sends nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popup_menu.h"
#include "canvas_fixtures.h"
#include "post_circular_menu.h"
#include "press_boxes.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"

namespace {

using vyl::editor::PopupRequest;
using vyl::editor::PostCircularMenu;

// A plain copy of the item fields the tests compare, so they can be checked after the popup itself
// is gone.
struct ShownItem {
    std::string text;
    int id;
    bool header, separator, enabled, ticked;
};

// Filled by record_and_choose, which is a free function and has no fixture to keep its results in.
// SetUp resets this and s_choice, so neither a list nor a choice carries over from one test to the
// next.
std::vector<ShownItem> s_shown;
int s_choice = 0;

// Takes the place of showing the popup: it notes the items and at once returns the id in s_choice
// as the user's pick. 0 stands for a dismissed menu.
int record_and_choose(t_jpopupmenu &menu, const PopupRequest &)
{
    s_shown.clear();
    // The iterator also yields the header and the separator, so four entries give five rows.
    for (juce::PopupMenu::MenuItemIterator it(menu.menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        s_shown.push_back({item.text.toStdString(), item.itemID, item.isSectionHeader, item.isSeparator, item.isEnabled,
                           item.isTicked});
    }
    return s_choice;
}

void make_boxinletmenu()
{
    // SetUp calls this for every test, but the command and the menu are registered by name and
    // outlast a test, so only the first call may go through.
    static bool made = false;
    if (made)
        return;
    made = true;
    jmenu_init();
    t_symbol *e = gensym("");
    // "Connect" becomes the header, "inletmenuenum" is what the view is asked for its entries, and
    // "inletmenupick" is the message a choice sends.
    jcommand_new(gensym("inletmenupick"), gensym("Connect"), gensym("window"), nullptr, gensym("inletmenuenum"), e, e,
                 e, 0, 0, nullptr, nullptr, nullptr, nullptr, e, e, 0, nullptr);
    t_atom name;
    atom_setsym(&name, gensym("inletmenupick"));
    jmenu_new(gensym("boxinletmenu"), gensym("boxinletmenu"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
              0, 1, &name);
}

class InletMenu : public canvastest::CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        editorsupport::press_boxes_init();
        make_boxinletmenu();
        s_shown.clear();
        s_choice = 0;
        vyl::editor::set_popup_show_function(record_and_choose);
        // The leading marks set the item's state and are not shown: "-" makes a separator, "("
        // disables and "!" ticks. The separator still takes an index, so "(second" is entry 2 and
        // "!third" entry 3.
        editorsupport::inlet_menu_entries() = {"first", "-", "(second", "!third"};
        target = box("tpress", 100, 100, 60, 20);
    }
    void TearDown() override
    {
        // The show function is set for the whole program, so it must not stay in place after the
        // test.
        vyl::editor::set_popup_show_function(nullptr);
        CanvasTest::TearDown();
    }
    // The view's calls equal to the text, or (prefix) beginning with it.
    long countCalls(const std::string &text, bool prefix = false) const
    {
        long n = 0;
        // Searching backwards from position 0 can match only at the very start, which makes rfind
        // a prefix test.
        for (const std::string &call : *view->calls)
            n += prefix ? call.rfind(text, 0) == 0 : call == text;
        return n;
    }
    // The item in the registered menu, not in the popup; its id forms the upper part of the
    // popup's ids.
    t_jmenuitem *modelItem() const
    {
        t_jmenu *menu = jmenu_lookup(gensym("boxinletmenu"));
        return static_cast<t_jmenuitem *>(linklist_getindex(menu->items, 0));
    }
    t_object *target = nullptr;
};

TEST_F(InletMenu, TheViewsEntriesShowUnderTheCommandsHeader)
{
    component(target)->showInletMenu(0, 0);
    EXPECT_EQ(1, countCalls("inletmenuenum tpress"));
    EXPECT_EQ(500, modelItem()->id) << "the command's item is numbered from 500";
    // The command's item id sits above the low 16 bits, bit 30 is set, and the low bits hold the
    // entry's index: "third" is 32768000 + 1073741824 + 3 = 1106509827.
    const int base = (500 << 16) | 0x40000000;
    struct Row {
        const char *text;
        int id;
        bool header, separator, enabled, ticked;
    } rows[] = {
        {"Connect", 0, true, false, false, false},
        {"first", base | 0, false, false, true, false},
        {"", 0, false, true, true, false},
        {"second", base | 2, false, false, false, false},
        {"third", base | 3, false, false, true, true},
    };
    // Must stop the test on a mismatch, since the loop below indexes rows by the shown items.
    ASSERT_EQ(std::size(rows), s_shown.size());
    for (size_t k = 0; k < s_shown.size(); ++k) {
        const ShownItem &shown = s_shown[k];
        const Row &row = rows[k];
        EXPECT_EQ(row.text, shown.text) << k;
        EXPECT_EQ(row.header, shown.header) << k;
        EXPECT_EQ(row.separator, shown.separator) << k;
        if (!row.header && !row.separator) {
            EXPECT_EQ(row.id, shown.id) << k;
            EXPECT_EQ(row.enabled, shown.enabled) << k;
            EXPECT_EQ(row.ticked, shown.ticked) << k;
        }
    }
    EXPECT_EQ(0, countCalls("inletmenupick", true)) << "dismissed: nothing is sent";
}

TEST_F(InletMenu, TheChosenEntryGoesToTheViewWithItsIndexTextBoxAndValue)
{
    // Must be set before the menu opens, because the show function returns it immediately.
    s_choice = (500 << 16) | 0x40000000 | 3;
    component(target)->showInletMenu(0, 0);
    EXPECT_EQ(1, countCalls("inletmenupick 3 third tpress v3"));
}

TEST_F(InletMenu, AnIdNoItemHasSendsNothing)
{
    component(target)->showInletMenu(0, 0);
    t_jpopupmenu *popup = jpopupmenu_create();
    // The popup does hold this id, but the only item of "boxinletmenu" is numbered 500, so looking
    // up 777 finds no command to send.
    jpopupmenu_additem(popup, (777 << 16) | 0x40000000, "stray", nullptr, 0, 0, nullptr);
    PostCircularMenu::popupAction(jmenu_lookup(gensym("boxinletmenu")), target, popup, (777 << 16) | 0x40000000,
                                  nullptr, &view->ob, false);
    jpopupmenu_destroy(popup);
    EXPECT_EQ(0, countCalls("inletmenupick", true));
}

} // namespace
