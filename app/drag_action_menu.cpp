/*
 * The drop actions' menu: one of the dark menus, in 11-point text, one
 * entry per action with a 10 by 10 icon, filled with the colour a colour
 * action applies and transparent for the others.
 */
#include "drag_action_menu.h"

#include <vector>

#include "toolkit_events.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"
#include "vyl/internal/jpopupmenu.h"

namespace vyl::app {

namespace {

constexpr int kIconSize = 10;

t_jsurface *filled_icon(t_jrgba color)
{
    t_jsurface *icon = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, kIconSize, kIconSize);
    for (int y = 0; y < kIconSize; y++)
        for (int x = 0; x < kIconSize; x++)
            jgraphics_image_surface_set_pixel(icon, x, y, color);
    return icon;
}

} // namespace

long drag_action_menu(long count, const t_jdrag_menu_entry *entries, long x, long y)
{
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_setdarkstyle(menu, 11, nullptr);
    t_jsurface *blank = filled_icon({0, 0, 0, 0});
    std::vector<t_jsurface *> colored;
    for (long i = 0; i < count; i++) {
        t_jsurface *icon = blank;
        if (entries[i].colored)
            colored.push_back(icon = filled_icon(entries[i].color));
        jpopupmenu_additem(menu, static_cast<int>(i + 1), entries[i].text, nullptr, 0, 0, icon);
    }
    int chosen = 0;
    {
        // The windows behind keep painting while the menu's loop runs.
        const toolkit::OutermostLoop outermost;
        chosen = jpopupmenu_popup(menu, 0, static_cast<double>(x), static_cast<double>(y));
    }
    jpopupmenu_destroy(menu);
    for (t_jsurface *icon : colored)
        jgraphics_surface_destroy(icon);
    jgraphics_surface_destroy(blank);
    return chosen;
}

} // namespace vyl::app
