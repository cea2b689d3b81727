/*
 * Popup menus: a menu built item by item (items with ids, separators and
 * section headers) for a box, a list or a window to show.  Only the
 * building calls stand so far; nothing shows a menu yet.
 */
#ifndef VYL_JPOPUPMENU_H
#define VYL_JPOPUPMENU_H

#include "vyl/jgeometry.h"
#include "vyl/jgraphics_types.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _jpopupmenu t_jpopupmenu;

VYL_EXPORT t_jpopupmenu *jpopupmenu_create(void);
/* A null menu is accepted. */
VYL_EXPORT void jpopupmenu_destroy(t_jpopupmenu *menu);
VYL_EXPORT void jpopupmenu_clear(t_jpopupmenu *menu);
/* text is UTF-8; textcolor and icon may be null. */
VYL_EXPORT void jpopupmenu_additem(t_jpopupmenu *menu, int id, const char *text, const t_jrgba *textcolor, int ticked,
                                   int disabled, t_jsurface *icon);
VYL_EXPORT void jpopupmenu_addseparator(t_jpopupmenu *menu);
VYL_EXPORT void jpopupmenu_addheader(t_jpopupmenu *menu, const char *text);
VYL_EXPORT void jpopupmenu_setstandardstyle(t_jpopupmenu *menu, long style);

VYL_EXTERN_C_END

#endif
