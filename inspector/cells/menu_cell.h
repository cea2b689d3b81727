/*
 * The menu cell: the cell's current choice as text beside the menu arrows,
 * and on a press or Return a menu placed with its ticked item over the
 * cell.  It is one of three menus: the client's own items (the value is
 * the chosen item's atom, or its index), the font menu (the font panel's
 * recent and favourite fonts) or the style menu of the data view's
 * context object.  A choice is written between the begin-change and the
 * end-change message.
 */
#ifndef VYL_INSPECTOR_MENU_CELL_H
#define VYL_INSPECTOR_MENU_CELL_H

#include <vector>

#include "data_table_component.h"
#include "vyl/atom.h"

namespace vyl::inspector {

class MenuCustomComponent : public DataTableComponent {
public:
    MenuCustomComponent(DataViewComponent &owner, long options, t_symbol *cellSymbol);

    void mouseDown(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void resized() override {}
    void setState() override;
    bool returnKeyPressed() override;

    /* Builds, shows and applies the menu. */
    void popupMenu();
    /* Fills the menu for the cell; false where there is none to show (a
       disabled cell, a list of fewer than two items).  ticked is the row
       to place over the cell, -1 for none. */
    bool buildMenu(juce::PopupMenu &menu, int &ticked, int &extraLines);
    /* The chosen item id of the menu last built, between the begin-change
       and the end-change message, and the cell shown anew. */
    void choose(int chosen);
    /* The font menu's items; the ticked row, -1 when no recent font is
       the current one. */
    int populateFontMenu(juce::PopupMenu &menu, t_symbol *current, int &extraLines);

    /* The text the cell shows (the chosen item or the value). */
    juce::String shownText();

private:
    void applyChoice(int chosen);
    enum class Mode { font, style, items };
    Mode mode() const;
    t_symbol *firstValueSymbol();

    int menuIndex = 0;
    std::vector<t_symbol *> recentFonts, favouriteFonts;
    std::vector<t_atom> menuItems; // the items of the last item menu
    t_symbol *current = nullptr;
    bool styleMenuMade = false;
};

} // namespace vyl::inspector

#endif
