/*
 * The text layer's hook table, empty until the start-up and the editor
 * fill it.
 */
#include "vyl/internal/text_hooks.h"

t_text_hooks g_text_hooks = {};
