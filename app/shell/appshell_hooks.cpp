/*
 * The application shell's table of hooks into the layers above it.
 */
#include "vyl/internal/appshell_hooks.h"

t_appshell_hooks g_appshell_hooks{};
