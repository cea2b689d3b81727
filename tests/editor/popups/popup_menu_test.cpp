// Popup menus off screen: the type-to-select score, menus copied from
// model menus, where each way of showing puts a menu (the modal loop
// replaced by a recorder), measuring, the styles and the look's sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "canvas_fixtures.h"
#include "console_rows.h"
#include "vyl/internal/dark_style_popup_menu.h"
#include "popup_menu.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jdialog.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jpopupmenu.h"

namespace {

using vyl::editor::PopupDirection;
using vyl::editor::PopupRequest;

// Tests the popup menu functions without opening a menu. A recorder takes the place of the modal
// show function: it stores the request and the menu's item ids in one shared list and returns a
// preset answer as if the user had chosen it. The fixture empties that list, resets the answer and
// installs the recorder before a test runs, so a test calls a popup function first and then reads
// what was recorded. Other tests skip showing altogether and read the items or the look straight
// from the menu.
struct Shown {
    PopupRequest request;
    std::vector<int> ids;
};

// Function-local so that the recorder, which gets no context argument, and the tests reach the
// same list. It lives as long as the process, so SetUp has to clear it or requests of an earlier
// test would still be in it.
std::vector<Shown> &shown()
{
    static std::vector<Shown> all;
    return all;
}

// What the recorder returns as the chosen item id; 0 stands for a dismissed menu. SetUp puts it
// back to 0.
int s_answer = 0;
// Read by fixed_measure. SetUp does not reset these two, so a test that installs fixed_measure
// sets both first.
int s_measured_w = 0, s_measured_h = 0;

// Copies the ids during the call, so a record stays readable after the menu is cleared or
// destroyed. The iterator does not descend into submenus; separators and headers are listed too,
// with id 0.
int record_show(t_jpopupmenu &menu, const PopupRequest &request)
{
    Shown s{request, {}};
    for (juce::PopupMenu::MenuItemIterator it(menu.menu); it.next();)
        s.ids.push_back(it.getItem().itemID);
    shown().push_back(s);
    return s_answer;
}

void fixed_measure(t_jpopupmenu &, int &w, int &h)
{
    w = s_measured_w;
    h = s_measured_h;
}

class PopupMenus : public canvastest::CanvasTest {
protected:
    static void SetUpTestSuite()
    {
        canvastest::CanvasTest::SetUpTestSuite();
        jmenu_init();
    }
    // The recorder goes in before the test body, since a popup call without it would enter the
    // real modal loop and wait for a user.
    void SetUp() override
    {
        canvastest::CanvasTest::SetUp();
        shown().clear();
        s_answer = 0;
        vyl::editor::set_popup_show_function(record_show);
        menu = jpopupmenu_create();
    }
    // Runs after a failed ASSERT as well, so neither the recorder nor fixed_measure stays
    // installed for a later test. The menu goes before the base fixture is taken down.
    void TearDown() override
    {
        jpopupmenu_destroy(menu);
        vyl::editor::set_popup_show_function(nullptr);
        vyl::editor::set_popup_measure_function(nullptr);
        canvastest::CanvasTest::TearDown();
    }
    // Needs at least one recorded request: back() on an empty vector is undefined. The reference
    // is into the vector, so read it before the next popup call, which may reallocate.
    const PopupRequest &last() const
    {
        return shown().back().request;
    }

    t_jpopupmenu *menu = nullptr;
};

#if VYL_JUCE_PATCHED
// A matching character adds 256; the first differing one adds 256 less the distance of the two
// codes and ends the count. "ABCD" against "ABD" gives 256 + 256 + 255 = 767. "abc" typed in lower
// case meets "ABC" and stops at the first letter with 256 - 32 = 224. An empty string on either
// side scores 0.
TEST(PopupMatchScore, UpperCasedItemAgainstTypedText)
{
    struct Case {
        const char *item, *typed;
        int score;
    } cases[] = {
        {"ABCd", "ABD", 767}, // third characters one code apart
        {"Abc", "AB", 512},   // the typed text is the item's start in capitals
        {"abc", "ABC", 768},  // the item is upper-cased, the typed text not
        {"abc", "abc", 256 - ('a' - 'A')},
        {"", "ABC", 0},
        {"ABC", "", 0},
        {"Zebra", "A", 256 - 25},
    };
    for (const Case &c : cases)
        EXPECT_EQ(juce::PopupMenu::substringMatchScore(juce::String::fromUTF8(c.item), juce::String::fromUTF8(c.typed)),
                  c.score)
            << c.item << " / " << c.typed;
}
#endif

TEST_F(PopupMenus, ModelMenuItemsBecomeSeparatorsHeadersAndPositionIds)
{
    t_symbol *e = gensym("");
    // The commands are registered before the menu is built, because the list below refers to them
    // by name. The "-" in that list has no command and becomes the separator.
    for (const char *name : {"popuptest_a", "popuptest_b", "popuptest_c", "popuptest_h"})
        jcommand_new(gensym(name), gensym(name), gensym("popuptest_target"), nullptr, e, e, e, e, 0, 0, nullptr,
                     nullptr, nullptr, nullptr, e, e, 0, nullptr);
    t_atom names[5];
    const char *list[] = {"popuptest_a", "popuptest_b", "-", "popuptest_c", "popuptest_h"};
    for (int i = 0; i < 5; ++i)
        atom_setsym(names + i, gensym(list[i]));
    t_jmenu *model = jmenu_new(gensym("popuptest_menu"), gensym("popuptest_menu"), nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, 0, 0, 5, names);
    ASSERT_NE(model, nullptr);
    // The two calls count differently: linklist_getindex starts at 0, so 4 is the fifth entry,
    // while jmenu_enableitem starts at 1, so 2 is the entry checked below as enabled[1].
    static_cast<t_jmenuitem *>(linklist_getindex(model->items, 4))->itemflags |= JMENUITEM_FLAG_HEADER;
    jmenu_enableitem(model, 2, 0);

    t_jrgba red = {1, 0, 0, 1};
    t_jpopupmenu *copy = jpopupmenu_makefromjmenu(model, &red, nullptr);
    std::vector<int> ids;
    std::vector<bool> enabled, separator, header;
    for (juce::PopupMenu::MenuItemIterator it(copy->menu); it.next();) {
        ids.push_back(it.getItem().itemID);
        enabled.push_back(it.getItem().isEnabled);
        separator.push_back(it.getItem().isSeparator);
        header.push_back(it.getItem().isSectionHeader);
        if (!it.getItem().isSeparator && !it.getItem().isSectionHeader) {
            EXPECT_EQ(it.getItem().colour, juce::Colours::red);
        }
    }
    // An id is the item's position in the model, starting at 1. The separator and the header get
    // id 0 but still use up a position, so "popuptest_c" after the separator is 4, not 3.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 0, 4, 0}));
    EXPECT_EQ(separator, (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(header, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(enabled[1], false) << "the disabled model item";
    jpopupmenu_destroy(copy);

    copy = jpopupmenu_makefromjmenu(model, nullptr, nullptr);
    for (juce::PopupMenu::MenuItemIterator it(copy->menu); it.next();)
        EXPECT_EQ(it.getItem().colour, juce::Colour()) << "no text colour without one given";
    jpopupmenu_destroy(copy);
}

TEST_F(PopupMenus, PointsRectanglesAndDismissal)
{
    jpopupmenu_additem(menu, 7, "Seven", nullptr, 0, 0, nullptr);
    EXPECT_EQ(jpopupmenu_popup(menu, 0, 10.5, 20.49), 0) << "dismissed";
    // 10.5 becomes 11 and 20.49 becomes 20. Below zero, -2.5 becomes -2, as floor(x + 0.5) gives,
    // where std::round would give -3. A point is passed on as a rectangle of one by one.
    EXPECT_EQ(last().target, juce::Rectangle<int>(11, 20, 1, 1)) << "halves round up";
    EXPECT_EQ(last().visibleItem, 0);
    EXPECT_EQ(jpopupmenu_popup(menu, 0, -2.5, 0), 0);
    EXPECT_EQ(last().target.getX(), -2) << "halves round upwards, not away from zero";

    // The recorder now answers 7, which shows that the chosen id comes back unchanged through the
    // popup function.
    s_answer = 7;
    EXPECT_EQ(jpopupmenu_popup_belowrect(menu, 7, t_rect{5, 6, 70, 15}), 7);
    EXPECT_EQ(last().target, juce::Rectangle<int>(5, 6, 70, 15));
    EXPECT_EQ(last().visibleItem, 7);
    EXPECT_EQ(last().direction, PopupDirection::downwards);

    jpopupmenu_popup_centered(menu, 0, 300, 200);
    EXPECT_EQ(last().direction, PopupDirection::centred);
    EXPECT_EQ(last().target, juce::Rectangle<int>(300, 200, 1, 1));
}

TEST_F(PopupMenus, LeftOfAPointUsesTheMeasuredSize)
{
    s_measured_w = 201;
    s_measured_h = 101;
    vyl::editor::set_popup_measure_function(fixed_measure);
    jpopupmenu_popup_leftofpt(menu, 0, 0, 500, 300);
    // With a measured size of 201 by 101, the left edge is 500 - 201 = 299. The target's bottom,
    // 235 + 15 = 250, is 300 less half the height (101 / 2 = 50), so a menu hung below it would
    // run from 250 to 351, around the point's y.
    EXPECT_EQ(last().target, juce::Rectangle<int>(299, 235, 100, 15));
    EXPECT_DOUBLE_EQ(menu->look.lineHeightFactor, 1.5);

    jpopupmenu_popup_leftofpt(menu, 0, 1, 500, 300);
    EXPECT_DOUBLE_EQ(menu->look.lineHeightFactor, 1.3) << "enlarged";
    EXPECT_EQ(menu->look.horizontalMargin, 5);
}

TEST_F(PopupMenus, NearABoxWithAndWithoutTheViewsZoom)
{
    t_object *b = box("tin", 40, 30, 60, 20);
    // The box's corner is scaled by the zoom before the view's origin is added: 100 + 40 * 2 = 180
    // and 200 + 30 * 2 = 260. The size stays 60 by 20 unless the options ask for the zoom.
    view->screen_x = 100;
    view->screen_y = 200;
    view->zoomfactor = 2;
    jpopupmenu_additem(menu, 3, "Three", nullptr, 0, 0, nullptr);

    // The options pack two values: flags in the low 32 bits and a signed item id in the high 32
    // bits. By default no flag is set and the id is -1, which reaches the request as highlighted
    // item 0.
    EXPECT_EQ(jpopupmenu_default_options() & 0xffffffffu, 0u);
    EXPECT_EQ(static_cast<int32_t>(jpopupmenu_default_options() >> 32), -1);

    jpopupmenu_popup_nearbox_with_options(menu, b, &view->ob, jpopupmenu_default_options());
    EXPECT_EQ(last().target, juce::Rectangle<int>(180, 260, 60, 20)) << "top-left on screen, size unzoomed";
    EXPECT_FLOAT_EQ(last().zoom, 1.0f);
    EXPECT_EQ(last().highlightedItem, 0) << "no item highlighted";

    // Item 3 in the high half and bit 0 in the low half. That bit doubles the target to 120 by 40
    // and passes the view's zoom of 2 on to the menu.
    const uint64_t zoomed = (uint64_t{3} << 32) | 1u;
    jpopupmenu_popup_nearbox_with_options(menu, b, &view->ob, zoomed);
    EXPECT_EQ(last().target, juce::Rectangle<int>(180, 260, 120, 40));
    EXPECT_FLOAT_EQ(last().zoom, 2.0f);
    EXPECT_EQ(last().visibleItem, 3);
    EXPECT_EQ(last().highlightedItem, 0) << "only style 2 highlights";
    jpopupmenu_setstandardstyle(menu, 2, 0, 0);
    jpopupmenu_popup_nearbox_with_options(menu, b, &view->ob, zoomed);
    EXPECT_EQ(last().highlightedItem, 3);

    // The short form takes the item id alone and leaves the size unzoomed. Item 3 is highlighted
    // because the menu still has style 2 from above.
    jpopupmenu_popup_nearbox(menu, b, &view->ob, 3);
    EXPECT_EQ(last().target, juce::Rectangle<int>(180, 260, 60, 20));
    EXPECT_EQ(last().highlightedItem, 3);
    EXPECT_EQ(jpopupmenu_popup_nearbox(menu, b, nullptr, 3), 0) << "no view, no menu";
}

// The items a box lists for its menu in a locked view; the chosen one
// comes back as "chosen".
std::vector<long> s_box_chosen;

// One method serves two calls, told apart by the count passed in. With *n at 0 it fills the array
// and leaves the number of entries, 3, in *n. With any other value *n is the chosen id, and the
// early return keeps items untouched.
void listing_contextmenu(t_object *, long *n, t_symbol **items)
{
    if (*n != 0) {
        s_box_chosen.push_back(*n);
        return;
    }
    for (const char *text : {"Open", "---", "Reset"})
        items[(*n)++] = gensym(text);
}

TEST_F(PopupMenus, ABoxsLockedViewMenuShowsItsItemsNextToIt)
{
    editor_install_box_context_menu();
    t_object *b = box("menutin", 40, 30, 60, 20);
    // The method is added to the class, which outlasts this box, so the lookup avoids adding it a
    // second time when the class already has it.
    if (!zgetfn(b, gensym("locked_contextmenu")))
        class_addmethod(object_class(b), as_method(listing_contextmenu), "locked_contextmenu", ATOMTYPE_CANT, 0);
    view->screen_x = 100;
    view->screen_y = 200;
    s_box_chosen.clear();
    s_answer = 3;
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(b, gensym("boxcontextmenu"), &view->ob)), 3);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].ids, (std::vector<int>{1, 0, 3})) << "the separator has no id";
    EXPECT_EQ(last().target, juce::Rectangle<int>(140, 230, 60, 20)) << "over the box on screen";
    // "Reset" is the third entry and the separator counts as a position, so its id is 3. The same
    // number is returned by the call and handed back to the box's method.
    EXPECT_EQ(s_box_chosen, std::vector<long>{3});
}

TEST_F(PopupMenus, StandardStylesSetFontSpacingAndStyleNumber)
{
    // A font size and a margin of 0 are passed here. The margin of 0 leaves the line height factor
    // at 1.5; the margin of 4 below changes it to 1.4.
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    EXPECT_DOUBLE_EQ(menu->look.lineHeightFactor, 1.5) << "margin 0 keeps the spacing";
    EXPECT_EQ(menu->look.horizontalMargin, 0);
    EXPECT_TRUE(menu->look.font.isBold());
    EXPECT_EQ(menu->look.styleNumber, 1);

    jpopupmenu_setstandardstyle(menu, 1, 4, 12);
    EXPECT_DOUBLE_EQ(menu->look.lineHeightFactor, 1.4);
    EXPECT_EQ(menu->look.horizontalMargin, 4);

    t_jpopupmenu *two = jpopupmenu_create();
    jpopupmenu_setstandardstyle(two, 2, 0, 0);
    EXPECT_EQ(two->look.styleNumber, 2);
    EXPECT_FALSE(two->look.font.isBold());
    // The typeface depends on the fonts installed on the machine, so either of the two names
    // passes.
    const juce::String family = two->look.font.getTypefaceName();
    EXPECT_TRUE(family == "Lato Medium" || family == "DejaVu Sans") << family;
    jpopupmenu_destroy(two);

    // Font and text colour are saved first to show that an unknown style number posts an error and
    // leaves the whole look as it was, including the style number 1 set above.
    const juce::Font before = menu->look.font;
    const juce::Colour text = menu->look.findColour(juce::PopupMenu::textColourId);
    jpopupmenu_setstandardstyle(menu, 3, 4, 12);
    EXPECT_TRUE(console_has("no menu style 3 defined"));
    EXPECT_EQ(menu->look.font, before);
    EXPECT_EQ(menu->look.findColour(juce::PopupMenu::textColourId), text);
    EXPECT_DOUBLE_EQ(menu->look.lineHeightFactor, 1.4);
    EXPECT_EQ(menu->look.styleNumber, 1);
}

TEST_F(PopupMenus, ColoursWithAlphaZeroAreNotApplied)
{
    const t_jrgba none = {0.2, 0.4, 0.6, 0};
    const t_jrgba green = {0, 1, 0, 1};
    const juce::Colour text = menu->look.findColour(juce::PopupMenu::textColourId);
    // In this call the text and highlighted text colours have alpha 0 and are skipped, while the
    // two backgrounds are opaque. The expected colour is lime because JUCE's Colours::green is a
    // darker one, not full green.
    jpopupmenu_setcolors(menu, none, green, none, green);
    EXPECT_EQ(menu->look.findColour(juce::PopupMenu::textColourId), text);
    EXPECT_EQ(menu->look.findColour(vyl::editor::popupMenuFillColourId), juce::Colours::lime);
    EXPECT_EQ(menu->look.findColour(juce::PopupMenu::highlightedBackgroundColourId), juce::Colours::lime);
    t_jrgba clear = {0, 0, 0, 0};
    jpopupmenu_setheadercolor(menu, &clear);
    EXPECT_EQ(menu->look.findColour(juce::PopupMenu::headerTextColourId), juce::Colours::transparentBlack)
        << "the header colour is always applied";
}

TEST_F(PopupMenus, FixedWidthIsAMinimum)
{
    menu->look.setFont(juce::Font(14.0f));
    int w = 0, h = 0;
    menu->look.getIdealPopupMenuItemSize("Short", false, 0, w, h);
    EXPECT_EQ(h, static_cast<int>(std::round(menu->look.font.getHeight() * 1.5)));
    // Without a margin the item's height pads both sides, so the width is the text plus 2 * h.
    // With the margin of 4 set further down, it is the text plus 8.
    EXPECT_EQ(w, menu->look.font.getStringWidth("Short") + 2 * h) << "margin 0: the item height on each side";
    jpopupmenu_setfixedwidth(menu, 200);
    menu->look.getIdealPopupMenuItemSize("Short", false, 0, w, h);
    EXPECT_EQ(w, 200);
    const juce::String wide = juce::String::repeatedString("W", 40);
    menu->look.getIdealPopupMenuItemSize(wide, false, 0, w, h);
    EXPECT_GT(w, 200) << "a wider item decides";
    menu->look.horizontalMargin = 4;
    // A fixed width of 0 lifts the minimum again; otherwise "Short" would still measure 200.
    jpopupmenu_setfixedwidth(menu, 0);
    menu->look.getIdealPopupMenuItemSize("Short", false, 0, w, h);
    EXPECT_EQ(w, menu->look.font.getStringWidth("Short") + 8);
}

TEST_F(PopupMenus, ThemeColoursAreClampedAndUnknownNamesLeaveTheColour)
{
    const t_jrgba over = {1.2, -0.5, 0.5, 1};
    jcolor_new(gensym("popuptest_over"), &over, nullptr, JCOLOR_FLAG_NOOFFCOLOR, nullptr, nullptr);
    juce::Colour c = juce::Colours::transparentBlack;
    ASSERT_TRUE(jcolor_getjucecolor(gensym("popuptest_over"), c));
    // 1.2 * 255 is 306, which cut to a byte would be 50, so the clamp has to come before the
    // conversion. 0.5 * 255 is 127.5 and loses its fraction.
    EXPECT_EQ(c.getRed(), 255) << "1.2 clamps to 255, not wraps to 50";
    EXPECT_EQ(c.getGreen(), 0);
    EXPECT_EQ(c.getBlue(), 127) << "truncated";
    juce::Colour kept = juce::Colours::orange;
    EXPECT_FALSE(jcolor_getjucecolor(gensym("popuptest_nosuchcolour"), kept));
    EXPECT_EQ(kept, juce::Colours::orange);
}

TEST_F(PopupMenus, ItemsCarryTickShortcutAndColour)
{
    t_jrgba blue = {0, 0, 1, 1};
    jpopupmenu_additemwithshortcut(menu, 5, "Copy", &blue, 1, 1, nullptr, nullptr, "xc");
    jpopupmenu_addseperator(menu);
    jpopupmenu_addheader(menu, "Head");
    t_jpopupmenu *sub = jpopupmenu_create();
    jpopupmenu_additem(sub, 9, "Nine", nullptr, 0, 0, nullptr);
    jpopupmenu_addsubmenu(menu, "More", sub, 1);
    // The submenu is destroyed before the parent's items are read, so the count of 1 checked below
    // comes from the parent's own copy.
    jpopupmenu_destroy(sub);
    jpopupmenu_addownerdrawitem(menu, 11, nullptr);

    juce::PopupMenu::MenuItemIterator it(menu->menu);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().itemID, 5);
    EXPECT_TRUE(it.getItem().isTicked);
    EXPECT_FALSE(it.getItem().isEnabled);
    EXPECT_EQ(it.getItem().colour, juce::Colours::blue);
    // Of the text "xc" the key is 'c', combined with the command modifier. The expected
    // description is built by JUCE because its wording differs between platforms.
    EXPECT_EQ(it.getItem().shortcutKeyDescription,
              "shortcut: " + juce::KeyPress('c', juce::ModifierKeys::commandModifier, 0).getTextDescription());
    ASSERT_TRUE(it.next());
    EXPECT_TRUE(it.getItem().isSeparator);
    ASSERT_TRUE(it.next());
    EXPECT_TRUE(it.getItem().isSectionHeader);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().text, "More");
    EXPECT_FALSE(it.getItem().isEnabled);
    ASSERT_NE(it.getItem().subMenu, nullptr);
    EXPECT_EQ(it.getItem().subMenu->getNumItems(), 1) << "a copy outlives the menu it came from";
    EXPECT_FALSE(it.next()) << "an owner-drawn item without a component adds nothing";
    jpopupmenu_clear(menu);
    EXPECT_EQ(menu->menu.getNumItems(), 0);
    jpopupmenu_destroy(nullptr);
}

TEST_F(PopupMenus, DarkMenusTakeTheThemesColoursAndTheItemsTheyAreGiven)
{
    // Every theme colour but the header's is defined: the header keeps the
    // colour read before it, the text's.
    const t_jrgba text = {0.8, 0.8, 0.8, 1}, background = {0.1, 0.1, 0.1, 1}, light = {1, 1, 1, 1},
                  dim = {0.3, 0.3, 0.3, 1};
    const struct {
        const char *name;
        t_jrgba colour;
    } theme[] = {{"menu_background", background},
                 {"menu_text", text},
                 {"menu_highlighted_background", dim},
                 {"menu_highlighted_text", light}};
    for (const auto &t : theme)
        jcolor_new(gensym(t.name), &t.colour, nullptr, JCOLOR_FLAG_NOOFFCOLOR, nullptr, nullptr);
    juce::Colour unused;
    // The header check below relies on this colour being undefined. Were it defined, the header
    // would have a colour of its own and the fallback would go untested.
    ASSERT_FALSE(jcolor_getjucecolor(gensym("menu_headertext"), unused)) << "the fixture leaves it undefined";

    // Reads the expected colours through the theme lookup itself, so they are rounded like the
    // menu's: 0.8 becomes 204 and 0.1 becomes 25.
    auto themed = [](const char *name) {
        juce::Colour c;
        jcolor_getjucecolor(gensym(name), c);
        return c;
    };

    vyl::editor::DarkStylePopupMenu dark;
    auto colour = [&](int id) { return dark.look().findColour(id); };
    EXPECT_EQ(colour(vyl::editor::popupMenuFillColourId), themed("menu_background"));
    EXPECT_EQ(colour(juce::PopupMenu::textColourId), themed("menu_text"));
    EXPECT_EQ(colour(juce::PopupMenu::headerTextColourId), themed("menu_text")) << "undefined: the one before";
    EXPECT_EQ(colour(juce::PopupMenu::highlightedBackgroundColourId), themed("menu_highlighted_background"));
    EXPECT_EQ(colour(juce::PopupMenu::highlightedTextColourId), themed("menu_highlighted_text"));
    // Guards the checks above: if both names gave the same colour, a mix-up of text and background
    // would pass unnoticed.
    EXPECT_NE(themed("menu_text"), themed("menu_background"));
    EXPECT_FLOAT_EQ(dark.look().font.getHeight(), vyl::editor::popup_system_bold(10.5).getHeight()) << "size 0";
    EXPECT_TRUE(dark.look().font.isBold());

    t_jrgba red = {1, 0, 0, 1};
    vyl::editor::DarkStylePopupMenu headed(14, &red);
    EXPECT_EQ(headed.look().findColour(juce::PopupMenu::headerTextColourId), juce::Colours::red);
    EXPECT_FLOAT_EQ(headed.look().font.getHeight(), vyl::editor::popup_system_bold(14).getHeight());

    juce::PopupMenu plain;
    plain.addItem(7, "Seven");
    plain.addItem(8, "Eight");
    // Assigning a plain menu replaces the items and leaves the look alone, so the red header
    // colour given to the constructor is still there.
    headed = plain;
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it(headed); it.next();)
        ids.push_back(it.getItem().itemID);
    EXPECT_EQ(ids, (std::vector<int>{7, 8})) << "the items are copied";
    EXPECT_EQ(headed.look().findColour(juce::PopupMenu::headerTextColourId), juce::Colours::red) << "its own look";

    jpopupmenu_setdarkstyle(menu, 11, nullptr); // the same look on a menu of the popup API
    EXPECT_EQ(menu->look.findColour(vyl::editor::popupMenuFillColourId), themed("menu_background"));
    EXPECT_EQ(menu->look.findColour(juce::PopupMenu::headerTextColourId), themed("menu_text"));
    EXPECT_FLOAT_EQ(menu->look.font.getHeight(), vyl::editor::popup_system_bold(11).getHeight());
}

// Pins the byte layout that code compiled against the record depends on. The two-byte path is
// followed directly by the name, and the four-byte type starts at 516, a multiple of 4. Reordering
// or resizing a field moves these offsets.
TEST(MultiSelectionRecord, LayoutIsFrozen)
{
    EXPECT_EQ(offsetof(t_jdialog_multi_selection, path), 0u);
    EXPECT_EQ(offsetof(t_jdialog_multi_selection, name), 2u);
    EXPECT_EQ(offsetof(t_jdialog_multi_selection, type), 516u);
    EXPECT_EQ(sizeof(t_jdialog_multi_selection), 520u);
}

} // namespace
