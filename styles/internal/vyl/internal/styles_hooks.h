/*
 * What the styles layer asks of the layers above it: whether the patcher
 * document being read is of the modern kind, which decides which of a
 * colour and its fill dictionary a document's box keeps; and the binding
 * of a colour attribute to a colour of the host's palette; the box classes
 * that come with the style class.  The start-up
 * (startup/startup_hooks.cpp) fills it; empty, no document is being read
 * and no colour is bound.
 */
#ifndef VYL_INTERNAL_STYLES_HOOKS_H
#define VYL_INTERNAL_STYLES_HOOKS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _styles_hooks {
    /* -1 while no patcher document is being read, else its "modernui"
       flag (greater than 0 for a modern patcher). */
    long (*reading_modernui)(void);
    /* Binds the class's attribute to palette colour `colour` (a number). */
    void (*register_palette_color)(t_class *c, t_symbol *attribute, long colour, long flags);
    /* Registers the box classes that come with the style class (the
       gradient editor box, which draws, above this layer). */
    void (*register_box_classes)(void);
} t_styles_hooks;

extern t_styles_hooks g_styles_hooks;

VYL_EXTERN_C_END

#endif
