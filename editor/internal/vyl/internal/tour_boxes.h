/*
 * The editor's part of guided tours: the boxes of a tour stop ("tourmask",
 * "tourbutton"), the holder of a stop's view ("tourholder") and the
 * rectangle of a toolbar item the guide puts a mask over.
 */
#ifndef VYL_INTERNAL_TOUR_BOXES_H
#define VYL_INTERNAL_TOUR_BOXES_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers "tourmask" and "tourbutton" (box), and "tourholder" (nobox). */
void tourboxes_initclass(void);
void tourholder_initclass(void);
/* The screen rectangle of the toolbar item of the command in the view's
   window, relative to the window's frame; 0 when there is such an item. */
long tour_toolbaritemrect(t_object *view, t_symbol *command, t_rect *rect);

VYL_EXTERN_C_END

#endif
