/*
 * The styles layer's table of hooks into the patcher model.
 */
#include "vyl/internal/styles_hooks.h"

t_styles_hooks g_styles_hooks = {};
