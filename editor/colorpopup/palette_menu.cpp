/*
 * The palette menu under a colour popup's palette name: every palette of
 * the list (the current one checked), then "Import..." and, for a palette
 * the user may change, "Export <name>...".
 */
#include <cstdio>
#include <string>

#include "vyl/internal/colorpalettes.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/translation.h"

void colorpopup_choosepalette(t_colorpopup_palettehost *popup, t_rect below)
{
    const long n = colorpopup_palettecount();
    const long current = colorpopup_currentpalette();
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    for (long k = 0; k < n; ++k)
        jpopupmenu_additem(menu, static_cast<int>(k + 1), colorpopup_palettename(k)->s_name, nullptr, k == current, 0,
                           nullptr);
    jpopupmenu_addseperator(menu);
    jpopupmenu_additem(menu, static_cast<int>(n + 1), str_tr("Import..."), nullptr, 0, 0, nullptr);
    if (!colorpopup_currentpaletteisreadonly()) {
        char text[512];
        std::snprintf(text, sizeof text, str_tr("Export %s..."), colorpopup_palettename(current)->s_name);
        jpopupmenu_additem(menu, static_cast<int>(n + 2), text, nullptr, 0, 0, nullptr);
    }
    const int choice = jpopupmenu_popup_belowrect(menu, 0, below);
    jpopupmenu_destroy(menu);
    if (choice >= 1 && choice <= n) {
        colorpopup_setcurrentpalette(choice - 1);
        colorpopup_setpalette(popup);
    } else if (choice == n + 1) {
        colorpopup_importpalette();
    } else if (choice == n + 2) {
        colorpopup_exportpalette();
    }
}
