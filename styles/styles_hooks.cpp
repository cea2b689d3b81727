/*
 * The styles layer's table of hooks into the patcher model.
 */
#include "vyl/internal/styles_hooks.h"

#include "style_internal.h"
#include "vyl/internal/symbol.h"

t_styles_hooks g_styles_hooks = {};

long vyl::style::reading_modernui()
{
    return g_styles_hooks.reading_modernui ? g_styles_hooks.reading_modernui() : -1;
}

void vyl::style::register_palette_color(t_class *c, const char *attribute, long colour, long flags)
{
    if (g_styles_hooks.register_palette_color)
        g_styles_hooks.register_palette_color(c, gensym(attribute), colour, flags);
}
