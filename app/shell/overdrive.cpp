/*
 * Overdrive, the application's choice of running clocks on the timer
 * thread, and the locks that hold it off: the message debugger traces on
 * the main thread, so tracing locks overdrive off and the last unlock
 * brings the setting back.  Locks count (at most 255); an unlock without a
 * lock does nothing.  Settings go through the application object's
 * "overdrive" preference, whose setter is vyl_overdrive.  Main thread.
 */
#include "vyl/internal/appshell.h"

#include "vyl/internal/jcommand.h"

#include "vyl/attr_args.h"
#include "vyl/symbol.h"
#include "vyl/internal/sched.h"

char g_vyl_preempt = 0;
char g_vyl_wantpreempt = 0;
uint8_t g_vyl_lockpreempt = 0;
char g_vyl_savepreempt = 0;

namespace {

constexpr uint8_t kMostLocks = 255;

// As the "preempt" message: through the preference, which switches.
void apply(long on)
{
    if (t_object *app = gensym("vyl")->s_thing)
        object_attr_setlong(app, gensym("overdrive"), on ? 1 : 0);
    else
        vyl_overdrive(nullptr, on);
}

} // namespace

void vyl_overdrive(t_object *, long state)
{
    const char on = state ? 1 : 0;
    sched_preempt(g_vyl_preempt, on);
    sched_setoverdrive(on); // the timer thread runs the clocks from now on, or stops
    g_vyl_wantpreempt = on;
    g_vyl_preempt = on;
    t_symbol *command = gensym("overdrive");
    jmenu_command_setstate(command, on);
    jmenu_command_enable(command, g_vyl_lockpreempt == 0);
}

void vyl_lockoverdrive(long state)
{
    if (g_vyl_lockpreempt == 0)
        g_vyl_savepreempt = g_vyl_preempt;
    const long setting = state ? 1 : g_vyl_lockpreempt == 0 ? 0 : g_vyl_preempt;
    if (g_vyl_lockpreempt < kMostLocks)
        ++g_vyl_lockpreempt;
    apply(setting);
}

void vyl_unlockoverdrive(void)
{
    if (g_vyl_lockpreempt == 0)
        return;
    if (--g_vyl_lockpreempt == 0)
        apply(g_vyl_savepreempt);
}

long vyl_overdrivelocked(void)
{
    return g_vyl_lockpreempt > 0 ? 1 : 0;
}
