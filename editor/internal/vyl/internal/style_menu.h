/*
 * The style menu of an object: built from the style tables, and the
 * chosen item's id (less the id base) turned back into a style name.
 */
#ifndef VYL_INTERNAL_STYLE_MENU_H
#define VYL_INTERNAL_STYLE_MENU_H

#include "vyl/internal/jpopupmenu.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Null without an object; *selected is the position of the current item
   (-1 when none is), *section the number of the section holding it. */
t_jpopupmenu *style_getmenu(t_object *x, t_symbol *current, long base, long *selected, long *section);
/* The name, with "based on" and the parent's name when the style has one;
   one buffer the next call overwrites. */
const char *style_menutitle(t_object *context, t_symbol *name);
/* *chosen: none, the empty symbol for "No Style", or the style's name in
   the object's patcher. */
void style_handlemenu(t_object *x, long id, t_symbol **chosen);

VYL_EXTERN_C_END

#endif
