/*
 * What the drawing library asks of the box layer above it: the drawing
 * object bound to an owner box asks for the owner's repaint and reads its
 * text field, and the pen interface reads the box colour palette.  The
 * application fills the entries; while one is empty the owner is not
 * repainted and has no text field, and palette colours stay black.
 */
#ifndef VYL_INTERNAL_GRAPHICS_HOOKS_H
#define VYL_INTERNAL_GRAPHICS_HOOKS_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _graphics_hooks {
    /* Asks for a repaint of the box (jbox_redraw). */
    void (*box_redraw)(t_object *box);
    /* The box's text field, or null (jbox_get_textfield). */
    t_object *(*box_textfield)(t_object *box);
    /* Entry 1 to 16 of the box colour palette, else the first
       (set_jrgba_from_boxcolor_index). */
    void (*boxcolor_index)(long index, t_jrgba *color);
} t_graphics_hooks;

/* The one table; entries are set at start-up, before other threads run. */
extern t_graphics_hooks g_graphics_hooks;

VYL_EXTERN_C_END

#endif
