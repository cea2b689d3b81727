/*
 * The application's trace command.  The debugger traces sends on the main
 * thread, so while it traces the clocks must not move to the timer thread
 * (overdrive): switching tracing on takes the overdrive lock, and the
 * debugger releases it when a continued message ends tracing.
 */
#include <atomic>

#include "vyl/internal/appshell.h"
#include "vyl/internal/messstack.h"

namespace {

std::atomic<bool> s_overdrive_locked{false};

} // namespace

void trace_enable(long on)
{
    if (!on && msg_debug_canstep()) {
        msg_debug_autocontinue();
        return;
    }
    if (on)
        s_overdrive_locked.store(true, std::memory_order_relaxed);
    msg_debug_settrace(on);
}

void vyl_unlockoverdrive(void)
{
    s_overdrive_locked.store(false, std::memory_order_relaxed);
}

long vyl_overdrivelocked(void)
{
    return s_overdrive_locked.load(std::memory_order_relaxed) ? 1 : 0;
}
