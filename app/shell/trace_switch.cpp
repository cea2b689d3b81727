/*
 * The application's trace command.  The debugger traces sends on the main
 * thread, so while it traces the clocks must not move to the timer thread
 * (overdrive): switching tracing on takes an overdrive lock, which
 * switching it off releases.  Switching off while the debugger steps only
 * lets the message in flight continue; tracing ends when it is done.  The
 * "traceenable" command's check mark follows the switch.
 */
#include "vyl/internal/appshell.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/messstack.h"

#include "vyl/jcommand.h"
#include "vyl/symbol.h"

char g_vyl_tracewait = 0;

void trace_enable(long on)
{
    if (on) {
        if (g_vyl_trace) // a second lock would never be released
            return;
        vyl_lockoverdrive(0);
    } else if (!g_vyl_trace) {
        return;
    }
    g_vyl_tracewait = 0;
    if (!on && msg_debug_canstep()) {
        msg_debug_autocontinue();
        return;
    }
    msg_debug_settrace(on);
    jmenu_command_setstate(gensym("traceenable"), on ? 1 : 0);
    if (g_kernel_hooks.wiretap_redraw)
        g_kernel_hooks.wiretap_redraw();
    if (!on)
        vyl_unlockoverdrive();
}
