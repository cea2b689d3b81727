/*
 * The engine in a build without the GUI: never available, and so never
 * started.
 */
#include "vyl/internal/web_engine.h"

namespace {

int s_port = 0;

} // namespace

void web_engine_permit(bool)
{
}

bool vyl_cef_isavailable()
{
    return false;
}

std::string web_engine_unavailable_reason()
{
    return "headless run";
}

int vyl_cef_startup()
{
    return -1;
}

int vyl_cef_shutdown(char)
{
    return -1;
}

void cweb_setremotedebuggingport(int port)
{
    s_port = port;
}

int cweb_getremotedebuggingport()
{
    return s_port;
}
