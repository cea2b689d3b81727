/*
 * The menu a box offers in a locked view: the items its object lists
 * through "locked_contextmenu", shown next to the box in the system font,
 * and the chosen item sent back to the same method.  The menu itself is
 * shown through a call the editor gives, since popup menus lie above the
 * boxes.  There are no parameter items here, so the host colours are
 * always their defaults.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "jbox_internal.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatcher.h"

namespace {

constexpr long kMostItems = 256;

t_jbox_contextmenu_show s_show = nullptr;

t_jbox_menu_look menu_look()
{
    const t_jrgba foreground = {0, 0.019608, 0.078431, 1};
    t_jbox_menu_look look = {};
    look.fontname = systemfontname();
    look.fontsize = 10.5;
    look.text = foreground;
    look.background = {0.909804, 0.909804, 0.909804, 1};
    look.highlightedtext = foreground;
    look.highlightedbackground = {0.976471, 0.823529, 0.054902, 1};
    return look;
}

std::vector<t_jbox_menu_entry> entries_of(const t_symbol *const *items, long count)
{
    static t_symbol *const separator = gensym("---");
    std::vector<t_jbox_menu_entry> entries;
    for (long i = 0; i < count; i++)
        entries.push_back({items[i] == separator ? nullptr : items[i] ? items[i]->s_name : "", i + 1});
    return entries;
}

} // namespace

void jbox_set_contextmenu_hook(t_jbox_contextmenu_show show)
{
    s_show = show;
}

long jbox_boxcontextmenu(t_jbox *b, t_object *view)
{
    static t_symbol *const locked_contextmenu = gensym("locked_contextmenu");
    if (!b || !zgetfn(&b->b_ob, locked_contextmenu))
        return 0;
    std::array<t_symbol *, kMostItems> items{};
    long count = 0;
    object_method(&b->b_ob, locked_contextmenu, &count, items.data());
    // A count past the list (or below nothing) cannot be shown whole.
    count = std::clamp(count, 0L, kMostItems);
    if (count == 0)
        return 0;
    const std::vector<t_jbox_menu_entry> entries = entries_of(items.data(), count);
    const t_jbox_menu_look look = menu_look();
    long chosen = s_show ? s_show(&b->b_ob, view, count, entries.data(), &look) : 0;
    if (chosen > 0 && chosen <= count)
        object_method(&b->b_ob, locked_contextmenu, &chosen, items.data());
    return count;
}
