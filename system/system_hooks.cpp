/*
 * The system layer's table of hooks into the layers above it.
 */
#include <string>

#include "vyl/internal/syslog.h"
#include "vyl/internal/system_hooks.h"

t_system_hooks g_system_hooks{};

void system_error(const char *text)
{
    if (g_system_hooks.error)
        g_system_hooks.error(text);
    else
        cocoa_utils_outputdebugstring((std::string(text) + "\n").c_str());
}
