/*
 * The styles layer's table of hooks into the patcher model.
 */
#include "vyl/internal/styles_hooks.h"

#include "style_internal.h"

t_styles_hooks g_styles_hooks = {};

long vyl::style::reading_modernui()
{
    return g_styles_hooks.reading_modernui ? g_styles_hooks.reading_modernui() : -1;
}
