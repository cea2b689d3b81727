/*
 * The application's trace command.  The debugger traces sends on the main
 * thread, so while it traces the clocks must not move to the timer thread
 * (overdrive): switching tracing on takes an overdrive lock, and the
 * debugger releases it when a continued message ends tracing.
 */
#include "vyl/internal/appshell.h"
#include "vyl/internal/messstack.h"

void trace_enable(long on)
{
    if (!on && msg_debug_canstep()) {
        msg_debug_autocontinue();
        return;
    }
    if (on && !g_vyl_trace)
        vyl_lockoverdrive(0);
    msg_debug_settrace(on);
}
