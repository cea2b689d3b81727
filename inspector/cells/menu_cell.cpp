/*
 * The menu cell (menu_cell.h).
 */
#include "menu_cell.h"

#include <algorithm>

#include "data_view_component.h"
#include "vyl/atom_format.h"
#include "vyl/dictionary.h"
#include "vyl/internal/dark_style_popup_menu.h"
#include "vyl/internal/fontpanel.h"
#include "vyl/internal/style_menu.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/jpopupmenu.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace vyl::inspector {

namespace {

// Lets the user pick a cell's value from a popup menu of fonts, of styles or of items supplied by
// the owner. A click or the return key runs popupMenu, which has buildMenu fill the menu, shows
// it, and passes the chosen number through choose to applyChoice. buildMenu also records what the
// numbers refer to, and applyChoice reads that record, so the two must number items alike and run
// in this order. What is stored is the item's index in an index cell and a single atom in the
// others.
constexpr long k_menu_room = 512;
// Numbers of the font menu's items. Recent fonts follow the fixed items directly, favourites count
// from 1000, and the item that adds a favourite stands apart at 2000.
constexpr int k_show_fonts = 1, k_clear = 2, k_favourite_base = 1000, k_add_favourite = 2000;

juce::String tr(const char *text)
{
    return juce::String::fromUTF8(str_tr(text));
}

/* The dictionary's keys in alphabetical order. */
std::vector<t_symbol *> sorted_keys(t_dictionary *d)
{
    std::vector<t_symbol *> names;
    long count = 0;
    t_symbol **keys = nullptr;
    if (d && dictionary_getkeys(d, &count, &keys) == KERNEL_ERR_NONE && keys) {
        // The pointers are copied before the key array is given back. A failed call or a missing
        // dictionary yields an empty list.
        names.assign(keys, keys + count);
        dictionary_freekeys(d, count, keys);
    }
    // strcmp compares bytes, so capitals come before small letters: "Zapfino" sorts ahead of
    // "arial".
    std::sort(names.begin(), names.end(),
              [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
    return names;
}

} // namespace

MenuCustomComponent::MenuCustomComponent(DataViewComponent &owner, long options, t_symbol *cellSymbol)
    : DataTableComponent(owner, options, cellSymbol)
{
}

// The font option is tested first and wins if a cell has both.
MenuCustomComponent::Mode MenuCustomComponent::mode() const
{
    if (options & CellOptionFontMenu)
        return Mode::font;
    if (options & CellOptionStyleMenu)
        return Mode::style;
    return Mode::items;
}

void MenuCustomComponent::setState()
{
    // Only an index cell that draws its own text keeps a copy of its value; the others fetch
    // theirs when they paint or open the menu.
    if ((options & CellOptionMenuIndex) && !(options & CellOptionPlainPaint) && mode() == Mode::items)
        menuIndex = owner.getSectionCellIntegerValue(section, row, columnId);
}

// Null if the cell has no value, which the font menu takes as no current font.
t_symbol *MenuCustomComponent::firstValueSymbol()
{
    t_atom values[k_menu_room] = {};
    long count = k_menu_room;
    if (owner.getSectionCellValues(section, row, columnId, &count, values) != 0 || count <= 0)
        return nullptr;
    return atom_getsym(values);
}

juce::String MenuCustomComponent::shownText()
{
    if ((options & CellOptionMenuIndex) && mode() == Mode::items) {
        t_atom items[k_menu_room] = {};
        long count = k_menu_room;
        char *enabled = nullptr;
        int ticked = -1;
        owner.getSectionCellMenu(section, row, columnId, &count, items, &enabled, &ticked);
        if (enabled)
            sysmem_freeptr(enabled);
        // With the items Off, Low and High, index 2 shows High; an index of 3 or below 0 shows
        // nothing.
        return menuIndex >= 0 && menuIndex < count ? atom_text(1, &items[menuIndex]) : juce::String();
    }
    t_atom values[k_menu_room] = {};
    long count = k_menu_room;
    if (owner.getSectionCellValues(section, row, columnId, &count, values) != 0 || count <= 0)
        return {};
    return atom_text(1, values);
}

void MenuCustomComponent::paint(juce::Graphics &g)
{
    if (options & CellOptionPlainPaint) {
        const bool selected = owner.getTable() && owner.getTable()->isRowSelectedInSection(section, row);
        owner.paintSectionCell(g, section, row, columnId, getWidth(), getHeight(), selected);
        DataTableComponent::paint(g);
        return;
    }
    const juce::String text = shownText();
    if (text.isNotEmpty()) {
        juce::Colour colour;
        owner.getSectionCellTextColour(section, row, columnId, colour);
        colour = colour.withAlpha(isEnabled() ? 1.0f : 0.5f);
        // An indent of 10 puts the arrows at 16 and the text at 24, with the width cut by the same
        // 24 pixels.
        const int indent = int(owner.getSectionCellIndent(section, row, columnId));
        owner.drawTextInCell(g, colour, text, indent + 14, getWidth() - (indent + 14), getHeight(), 0, false);
        drawArrows(g, float(indent + 6), false);
    } else {
        drawArrows(g, 6.0f, false);
    }
    DataTableComponent::paint(g);
}

void MenuCustomComponent::mouseDown(const juce::MouseEvent &)
{
    if (!owner.isCellMenuShown())
        popupMenu();
}

bool MenuCustomComponent::returnKeyPressed()
{
    // The key counts as handled even if there is no menu to show.
    popupMenu();
    return true;
}

int MenuCustomComponent::populateFontMenu(juce::PopupMenu &menu, t_symbol *font, int &extraLines)
{
    // The Clear item moves the recent fonts up by one: they start at 2 without it and at 3 with
    // it. applyChoice works out the same e to undo this.
    const int e = (options & CellOptionClearItem) ? 1 : 0;
    int ticked = -1;
    menu.addItem(k_show_fonts, tr("Show Fonts"), !(options & CellOptionNoFontPanel));
    if (e)
        menu.addItem(k_clear, tr("Clear"));
    t_dictionary *recent = fontpanel_getrecent((options & CellOptionFixedWidthFonts) ? 1 : 0);
    recentFonts = sorted_keys(recent);
    if (!recentFonts.empty()) {
        menu.addSeparator();
        menu.addSectionHeader(tr("Recently Used") + ":");
        for (size_t i = 0; i < recentFonts.size(); ++i) {
            const bool isCurrent = recentFonts[i] == font;
            menu.addItem(int(2 + e + i), juce::String::fromUTF8(recentFonts[i]->s_name), true, isCurrent);
            if (isCurrent) {
                // A row counted from 0, not an item number. Without Clear, Show Fonts is row 0,
                // the separator 1 and the heading 2, so the first recent font is row 3.
                ticked = int(3 + e + i);
                extraLines = 1;
            }
        }
    }
    favouriteFonts = sorted_keys(fontpanel_getfavorites());
    if (!favouriteFonts.empty()) {
        menu.addSeparator();
        menu.addSectionHeader(tr("Favorites") + ":");
        for (size_t i = 0; i < favouriteFonts.size(); ++i)
            menu.addItem(int(k_favourite_base + i), juce::String::fromUTF8(favouriteFonts[i]->s_name));
        // A font that is already a favourite is not offered for adding. Favourites carry no tick,
        // so ticked still refers to the recent fonts.
        if (std::find(favouriteFonts.begin(), favouriteFonts.end(), font) != favouriteFonts.end())
            return ticked;
        menu.addSeparator();
    } else if (!font) {
        return ticked;
    }
    if (font && font != gensym(""))
        menu.addItem(k_add_favourite, tr("Add %s to Favorites").replace("%s", juce::String::fromUTF8(font->s_name)));
    return ticked;
}

bool MenuCustomComponent::buildMenu(juce::PopupMenu &menu, int &ticked, int &extraLines)
{
    ticked = -1;
    extraLines = 0;
    // The record of the last menu is reset before any early return, so a disabled cell keeps no
    // items from an earlier one.
    current = nullptr;
    styleMenuMade = false;
    menuItems.clear();
    if (!isEnabled())
        return false;
    switch (mode()) {
    case Mode::font:
        current = firstValueSymbol();
        ticked = populateFontMenu(menu, current, extraLines);
        return true;
    case Mode::style: {
        current = firstValueSymbol();
        long selected = -1, sectionOfCurrent = 0;
        t_jpopupmenu *styles = style_getmenu(static_cast<t_object *>(owner.getContext()), current, 0, &selected,
                                             &sectionOfCurrent);
        if (!styles)
            return false;
        // The menu is copied and the original destroyed at once. Its item numbers are kept as they
        // are, since style_handlemenu later gets the chosen number unchanged.
        menu = jpopupmenu_copyjucemenu(styles);
        jpopupmenu_destroy(styles);
        styleMenuMade = true;
        ticked = int(selected);
        extraLines = int(sectionOfCurrent);
        return true;
    }
    case Mode::items:
        break;
    }
    t_atom items[k_menu_room] = {};
    long count = k_menu_room;
    char *enabled = nullptr;
    int tickedIndex = -1;
    owner.getSectionCellMenu(section, row, columnId, &count, items, &enabled, &tickedIndex);
    // With fewer than two items there is nothing to choose between, so no menu is shown.
    if (count >= 2) {
        menuItems.assign(items, items + count);
        for (long i = 0; i < count; ++i) {
            const juce::String text = atom_text(1, items + i);
            // A "-" becomes a separator but still uses up its number: A, -, B get 1 and 3, so
            // number minus one remains the index into the owner's list.
            if (text == "-")
                menu.addSeparator();
            else
                menu.addItem(int(i + 1), text, !enabled || enabled[i] != 0, i == tickedIndex);
        }
        ticked = tickedIndex;
    }
    if (enabled)
        sysmem_freeptr(enabled);
    return count >= 2;
}

void MenuCustomComponent::applyChoice(int k)
{
    const bool index = (options & CellOptionMenuIndex) && mode() == Mode::items;
    if (index) {
        // Item numbers start at 1 and stored indices at 0, so choosing item 3 stores 2.
        owner.setSectionCellIntegerValue(section, row, columnId, k - 1);
        return;
    }
    t_atom value;
    switch (mode()) {
    case Mode::font: {
        const int e = (options & CellOptionClearItem) ? 1 : 0;
        // Show Fonts and the adding of a favourite are commands: they return without writing a
        // value to the cell.
        if (k == k_show_fonts) {
            if (t_jdataview *dv = owner.getDataView())
                jdataview_updatefontpanelforclient(dv, 1);
            return;
        }
        if (k == k_add_favourite) {
            fontpanel_addfavorite(current);
            return;
        }
        t_symbol *font = nullptr;
        // Number 2 means Clear only if that item was in the menu; otherwise it is the first recent
        // font. A number outside both lists leaves font null, and nothing is written.
        if (e && k == k_clear)
            font = gensym("");
        else if (k < k_favourite_base && k - (2 + e) >= 0 && size_t(k - (2 + e)) < recentFonts.size())
            font = recentFonts[size_t(k - (2 + e))];
        else if (k >= k_favourite_base && size_t(k - k_favourite_base) < favouriteFonts.size())
            font = favouriteFonts[size_t(k - k_favourite_base)];
        if (!font)
            return;
        atom_setsym(&value, font);
        break;
    }
    case Mode::style: {
        t_symbol *chosen = nullptr;
        if (styleMenuMade)
            style_handlemenu(static_cast<t_object *>(owner.getContext()), k, &chosen);
        // An entry that yields no style leaves the value alone.
        if (!chosen)
            return;
        atom_setsym(&value, chosen);
        break;
    }
    case Mode::items:
        if (k < 1 || size_t(k) > menuItems.size())
            return;
        value = menuItems[size_t(k - 1)];
        break;
    }
    // The cell's whole value is replaced by this one atom.
    owner.setSectionCellValues(section, row, columnId, 1, &value);
}

void MenuCustomComponent::popupMenu()
{
    vyl::editor::DarkStylePopupMenu menu;
    menu.look().setColour(juce::PopupMenu::headerTextColourId,
                          vyl::editor::VylLookAndFeel::namedColour("inspector_menuheader"));
    juce::PopupMenu items;
    int ticked = -1, extraLines = 0;
    if (!buildMenu(items, ticked, extraLines))
        return;
    menu = items;
    juce::Component::SafePointer<juce::Component> self(this), keeper(&owner);
    juce::Rectangle<int> place = getScreenBounds();
    // With nothing ticked the menu opens from the cell's lower left corner; otherwise the place is
    // worked out from the ticked row, the font height and the extra lines.
    if (ticked < 0)
        place = {place.getX(), place.getBottom(), 1, 1};
    else
        place = calculateScreenRect(place, ticked, 0, menu.look().getPopupMenuFont().getHeight(), extraLines);
    // The flag is up while the menu runs, and mouseDown ignores presses for that time.
    owner.setCellMenuShown(true);
    const int chosen = menu.showMenu(juce::PopupMenu::Options().withTargetScreenArea(place));
    if (!keeper)
        return;
    owner.setCellMenuShown(false);
    // Zero means the menu was closed without a choice. The cell may have been deleted while the
    // menu was open, hence the test of self.
    if (chosen != 0 && self)
        choose(chosen);
}

void MenuCustomComponent::choose(int chosen)
{
    // Every choice goes through sendChange, the two font commands included.
    sendChange([this, chosen](void *, int, int) { applyChoice(chosen); }, true);
}

} // namespace vyl::inspector
