/*
 * Popup menus as they are built: a list of items, separators and section
 * headers with the menu's standard style.
 */
#include "vyl/internal/jpopupmenu.h"

using vyl::popupmenu::Item;
using vyl::popupmenu::Kind;

struct _jpopupmenu {
    std::vector<Item> items;
    long style = 0;
};

namespace vyl::popupmenu {

const std::vector<Item> &items(const t_jpopupmenu *menu)
{
    // One shared empty list lets a null menu return a valid reference. For a real menu the
    // reference is to its live list, so it must not outlast the menu.
    static const std::vector<Item> none;
    return menu ? menu->items : none;
}

long standard_style(const t_jpopupmenu *menu)
{
    return menu ? menu->style : 0;
}

} // namespace vyl::popupmenu

t_jpopupmenu *jpopupmenu_create(void)
{
    return new _jpopupmenu;
}

void jpopupmenu_destroy(t_jpopupmenu *menu)
{
    delete menu;
}

void jpopupmenu_clear(t_jpopupmenu *menu)
{
    // Only the items go; the style stays.
    if (menu)
        menu->items.clear();
}

void jpopupmenu_additem(t_jpopupmenu *menu, int id, const char *text, const t_jrgba *, int ticked, int disabled,
                        t_jsurface *)
{
    // The colour and the surface are accepted but not kept. Null text becomes empty, and any
    // non-zero flag counts as set, so ticked 5 is stored as true.
    if (menu)
        menu->items.push_back({Kind::item, id, text ? text : "", ticked != 0, disabled != 0});
}

void jpopupmenu_addseparator(t_jpopupmenu *menu)
{
    // Separators and headers carry id 0, so the kind, not the id, tells them apart from items.
    if (menu)
        menu->items.push_back({Kind::separator, 0, "", false, false});
}

void jpopupmenu_addheader(t_jpopupmenu *menu, const char *text)
{
    if (menu)
        menu->items.push_back({Kind::header, 0, text ? text : "", false, false});
}

void jpopupmenu_setstandardstyle(t_jpopupmenu *menu, long style)
{
    if (menu)
        menu->style = style;
}
