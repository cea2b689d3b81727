/*
 * The rest of the popup-menu calls that the shell and the editor use: the
 * other ways of building and showing a menu, its styles, the options word
 * of a box's menu and the menu copied from a model menu.
 */
#ifndef VYL_INTERNAL_JPOPUPMENU_H
#define VYL_INTERNAL_JPOPUPMENU_H

#include <cstdint>

#include "vyl/jmenu.h"
#include "vyl/jpopupmenu.h"

VYL_EXTERN_C_BEGIN

/* The function called as an item is highlighted while a menu shows. */
typedef void (*t_jpopupmenu_itemcallback)(void *arg, const char *text, int itemid, int enabled, int ticked,
                                          int separator, void *component);

/* shortcut: its last character with the Command modifier shows as the item's shortcut. */
void jpopupmenu_additemwithshortcut(t_jpopupmenu *menu, int itemid, const char *utf8Text, t_jrgba *textColor,
                                    int checked, int disabled, t_jsurface *icon, void *drawable, const char *shortcut);
void jpopupmenu_addseparator(t_jpopupmenu *menu);
void jpopupmenu_addheader(t_jpopupmenu *menu, const char *utf8Text);
/* Items of the model menu: separators, headers (item flag 2) and items
   whose ids are their 1-based positions, for jmenu_processitem. */
t_jpopupmenu *jpopupmenu_makefromjmenu(t_jmenu *menu, t_jrgba *textcolor, t_jrgba *headercolor);
void jpopupmenu_setitemcallback(t_jpopupmenu_itemcallback function, void *arg);

int jpopupmenu_popup_belowrect(t_jpopupmenu *menu, int defaultitem, t_rect rect);
int jpopupmenu_popup_aboverect(t_jpopupmenu *menu, int defaultitem, t_rect rect);
int jpopupmenu_popup_abovebox(t_jpopupmenu *menu, t_object *box, t_object *view, int xoffset, int defaultitem);
/* Low 32 bits: flags (bit 0 zooms with the view); high 32 bits: the item to highlight. */
int jpopupmenu_popup_nearbox_with_options(t_jpopupmenu *menu, t_object *box, t_object *view, uint64_t options);
uint64_t jpopupmenu_default_options(void);
int jpopupmenu_popup_leftofpt(t_jpopupmenu *menu, int defaultitem, int enlarge, int x, int y);
int jpopupmenu_popup_centered(t_jpopupmenu *menu, int defaultitem, int x, int y);

/* Styles 1 (the system font, bold, the theme's menu colours) and 2 (a medium sans serif). */
void jpopupmenu_setstandardstyle(t_jpopupmenu *menu, long style, long margin, double size);
void jpopupmenu_setheadercolor(t_jpopupmenu *menu, t_jrgba *color);
void jpopupmenu_setfixedwidth(t_jpopupmenu *menu, int width);
long jpopupmenu_standardstyle_fontheight(long style, double size);
/* The look of the editor's dark menus (tab bars, toolbars, drop actions):
   the theme's menu colours, the system font in bold (size 0: 10.5). */
void jpopupmenu_setdarkstyle(t_jpopupmenu *menu, double size, t_jrgba *textcolor);

VYL_EXTERN_C_END

#endif
