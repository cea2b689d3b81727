/*
 * Popup menus for boxes, list views and windows: a menu is built item by
 * item and shown at a screen point or next to a box; showing answers the
 * chosen item's id, 0 when the menu was dismissed.  Texts are UTF-8.
 * Main thread only.
 */
#ifndef VYL_JPOPUPMENU_H
#define VYL_JPOPUPMENU_H

#include "vyl/jgraphics_types.h"

VYL_EXTERN_C_BEGIN

typedef struct _jpopupmenu t_jpopupmenu;

VYL_EXPORT t_jpopupmenu *jpopupmenu_create(void);
/* A null menu is accepted. */
VYL_EXPORT void jpopupmenu_destroy(t_jpopupmenu *menu);
VYL_EXPORT void jpopupmenu_clear(t_jpopupmenu *menu);
/* textcolor null: the menu's own text colour; icon: an image surface or null. */
VYL_EXPORT void jpopupmenu_additem(t_jpopupmenu *menu, int itemid, const char *utf8Text, t_jrgba *textColor,
                                   int checked, int disabled, t_jsurface *icon);
/* Adds a copy of submenu's items. */
VYL_EXPORT void jpopupmenu_addsubmenu(t_jpopupmenu *menu, const char *utf8Name, t_jpopupmenu *submenu, int disabled);
VYL_EXPORT void jpopupmenu_addseperator(t_jpopupmenu *menu);
/* Asks object ("createitemcomponent") for a component to show as the item. */
VYL_EXPORT void jpopupmenu_addownerdrawitem(t_jpopupmenu *menu, int itemid, t_object *object);
/* Each colour is applied only when its alpha is not 0. */
VYL_EXPORT void jpopupmenu_setcolors(t_jpopupmenu *menu, t_jrgba text, t_jrgba bg, t_jrgba highlightedtext,
                                     t_jrgba highlightedbg);
VYL_EXPORT void jpopupmenu_setfont(t_jpopupmenu *menu, t_jfont *font);
/* Shows the menu at the screen point; defaultitem (ignored below 1) is made visible. */
VYL_EXPORT int jpopupmenu_popup(t_jpopupmenu *menu, int defaultitem, double x, double y);
/* Shows the menu over the box's rectangle in the view. */
VYL_EXPORT int jpopupmenu_popup_nearbox(t_jpopupmenu *menu, t_object *box, t_object *view, int defaultitem);
/* Dismisses every open popup menu. */
VYL_EXPORT void jpopupmenu_closeall(void);

VYL_EXTERN_C_END

#endif
