/*
 * The stop key: the main-queue pass asks the should-stop test before it
 * serves, and a held stop key (Command-Period) stops the scheduler.  The
 * key's state comes from the window system, which reports it here; the
 * test answers false while stopping is disabled.
 */
#include <atomic>

#include "vyl/internal/qelem.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/symbol.h"

namespace {

std::atomic<long> s_ignore{0};
std::atomic<long> s_disabled{0};
std::atomic<long> s_key_held{0};
void *s_suspend_slot = nullptr; // outside code's; the system never reads it

} // namespace

void sched_ui_init(void)
{
    gensym("##suspend##")->s_thing = reinterpret_cast<t_object *>(&s_suspend_slot);
    sched_set_schedshouldstopmethod(sched_shouldstop);
}

long sched_shouldstop(void)
{
    if (s_ignore.load() || s_disabled.load())
        return 0;
    return s_key_held.load() ? 1 : 0;
}

long sched_ignorecancel(long flag)
{
    return s_ignore.exchange(flag ? 1 : 0);
}

void sched_setstopkeyheld(long held)
{
    s_key_held.store(held ? 1 : 0);
}

void sched_setstopdisabled(long disabled)
{
    s_disabled.store(disabled ? 1 : 0);
}

long sched_getstopdisabled(void)
{
    return s_disabled.load();
}
