/*
 * The scheduler's entries in the kernel's hooks, which the scheduler
 * installs itself: an object's scheduler and its lock, the time, deferred
 * calls, main-thread queue elements and the current event's number, and
 * the purge of everything a freed object left scheduled (its clocks,
 * queued and scheduled calls, a scheduler it owns, its event contexts), so
 * no clock of a freed object fires afterwards.
 */
#include <mutex>

#include "vyl/clock.h"
#include "vyl/defer.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/schedule.h"
#include "vyl/internal/scheduler.h"

namespace {

std::once_flag s_installed;

void scheduler_forgets(t_object *x, long step, void *scheduler)
{
    auto *s = static_cast<t_scheduler *>(scheduler);
    if (step == OBJECT_FREE_PENDING) {
        uint64_t flags = object_obex_flags_get(x);
        if (flags & OBEX_FLAG_SCHEDPURGE) {
            scheduler_purgeclocks(s, x);
            if (scheduler_getglobal() != s)
                scheduler_purgeclocks(scheduler_getglobal(), x);
            schedule_purgefree(x);
        }
        if (flags & OBEX_FLAG_QUEUEPURGE)
            sched_purgeqelems(x);
    } else if (step == OBJECT_FREE_RELEASED) {
        if (s && s->s_owner == x)
            object_free(s);
    } else if (step == OBJECT_FREE_END) {
        eventcontext_purge(x);
    }
}

void install()
{
    t_kernel_hooks &h = g_kernel_hooks;
    h.object_scheduler = [](t_object *x) -> void * { return scheduler_fromobject(x); };
    h.scheduler_critical = [](void *s) { return scheduler_get_timer_critical(static_cast<t_scheduler *>(s)); };
    h.threads_possible = scheduler_any_threads_possible;
    h.clock_now = clock_returntime;
    h.object_time = object_getftime;
    h.defer = defer;
    h.defer_low = defer_low;
    h.defer_medium = defer_medium;
    h.qelem_new = [](void *arg, method fn) -> void * { return qelem_new(arg, fn); };
    h.qelem_set = [](void *q) { qelem_set(static_cast<t_qelem *>(q)); };
    h.qelem_free = [](void *q) { qelem_free(static_cast<t_qelem *>(q)); };
    h.event_number = [] {
        const t_eventcontext *current = eventcontext_get();
        return current ? current->ec_serial : 0L;
    };
    kernel_hooks_add_free_listener(scheduler_forgets);
}

} // namespace

void scheduler_install_hooks(void)
{
    std::call_once(s_installed, install);
}
