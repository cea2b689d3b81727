/*
 * The menu a box offers in a locked view, shown as a popup menu next to
 * the box: the boxes lie below the popup menus and the fonts, so the
 * editor gives them the call that shows it.
 */
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/jpopupmenu.h"

namespace {

long show_box_context_menu(t_object *box, t_object *view, long count, const t_jbox_menu_entry *entries,
                           const t_jbox_menu_look *look)
{
    t_jpopupmenu *menu = jpopupmenu_create();
    t_jfont *font = jfont_create(look->fontname ? look->fontname->s_name : "", JGRAPHICS_FONT_SLANT_NORMAL,
                                 JGRAPHICS_FONT_WEIGHT_NORMAL, look->fontsize);
    jpopupmenu_setfont(menu, font);
    jpopupmenu_setcolors(menu, look->text, look->background, look->highlightedtext, look->highlightedbackground);
    for (long i = 0; i < count; i++) {
        if (entries[i].text)
            jpopupmenu_additem(menu, static_cast<int>(entries[i].id), entries[i].text, nullptr, 0, 0, nullptr);
        else
            jpopupmenu_addseperator(menu);
    }
    const int chosen = jpopupmenu_popup_nearbox(menu, box, view, 0);
    jpopupmenu_destroy(menu);
    jfont_destroy(font);
    return chosen;
}

} // namespace

void editor_install_box_context_menu(void)
{
    jbox_set_contextmenu_hook(show_box_context_menu);
}
