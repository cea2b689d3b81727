/*
 * Clocks: bare objects of the class "clock" that call fn(owner) when their
 * time comes.  Every set ends in one sorted insertion under the clock mutex
 * of the clock's effective scheduler; a set clock is moved, not queued
 * twice.  A clock with a main-thread element does not call its function
 * where it falls due but sets the element, and the main queue runs it.
 * Freeing a clock unsets it and frees its element.
 */
#include <mutex>

#include "clock_list.h"
#include "sched_settings.h"
#include "stored_call.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/class.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/qelem.h"
#include "vyl/sched.h"
#include "vyl/internal/types.h"

namespace {

using vyl::sched::load_field;

t_class *s_clock_class = nullptr;
std::once_flag s_clock_class_made;

void clock_free(t_clock *c)
{
    clock_unset(c);
    if (c->c_mainthread) {
        qelem_free(c->c_mainthread);
        c->c_mainthread = nullptr;
    }
    vyl::sched::release_clock(c);
}

void make_class()
{
    t_class *c = class_new("clock", nullptr, as_method(clock_free), sizeof(t_clock), nullptr, 0);
    if (!c) {
        error("couldn't make the clock class");
        return;
    }
    c->c_tiny = 1;
    s_clock_class = c;
}

/* The clock's scheduler; a clock made before the global scheduler existed
   takes the global one as soon as there is one. */
t_scheduler *scheduler_of(t_clock *c)
{
    if (!c->c_scheduler)
        vyl::sched::adopt_clock(c, scheduler_getglobal());
    return c->c_scheduler;
}

void insert(t_clock *c, double time, double offset)
{
    if (!c)
        return;
    t_scheduler *s = scheduler_of(c);
    if (!s) {
        cpost("clock: no scheduler exists yet; the clock stays unset\n");
        return;
    }
    bool head_changed;
    {
        vyl::sched::ListLock lock(s);
        vyl::sched::remove_locked(lock.list(), c);
        head_changed = vyl::sched::insert_locked(lock.list(), c, time, time + offset);
    }
    // Every chained list is the global one, the only list the timer waits on.
    if (head_changed && load_field(s->s_chained))
        systimer_signal();
}

double now_of(t_clock *c)
{
    t_scheduler *s = c ? scheduler_of(c) : nullptr;
    if (!s)
        return vyl::sched::takeover_time();
    double now = 0.0;
    scheduler_gettime(s, &now);
    return now;
}

/* Before the global scheduler exists, the time is the takeover record's. */
void read_time(t_scheduler *s, void (*read)(t_scheduler *, double *), double *time)
{
    if (!time)
        return;
    if (s)
        read(s, time);
    else
        *time = vyl::sched::takeover_time();
}

void run_on_main_thread(t_clock *c)
{
    eventcontext_retarget(c, static_cast<t_object *>(c->c_owner));
    vyl::sched::call_stored<void>(c->c_fn, c->c_owner);
}

} // namespace

t_clock *clock_new_withscheduler(void *owner, method fn, t_scheduler *s)
{
    std::call_once(s_clock_class_made, make_class);
    auto *c = static_cast<t_clock *>(object_alloc(s_clock_class));
    if (!c)
        return nullptr;
    auto *x = static_cast<t_object *>(owner);
    c->c_owner = x;
    c->c_fn = fn;
    vyl::sched::adopt_clock(c, s ? s : scheduler_getglobal());
    if (!object_isnogood(x)) {
        c->c_purgeowner = x;
        object_obex_needsschedpurge_set(x, 1);
    }
    return c;
}

t_clock *clock_new(void *owner, method fn)
{
    return clock_new_withscheduler(owner, fn, scheduler_fromobject(static_cast<t_object *>(owner)));
}

void clock_set(t_clock *c, long time)
{
    insert(c, static_cast<double>(time), 0.0);
}

void clock_fset(t_clock *c, double time)
{
    insert(c, time, 0.0);
}

void clock_fset2(t_clock *c, double time, double offset)
{
    insert(c, time, offset);
}

void clock_delay(t_clock *c, long delay)
{
    insert(c, now_of(c) + static_cast<double>(delay < 0 ? 0 : delay), 0.0);
}

void clock_fdelay(t_clock *c, double delay)
{
    insert(c, now_of(c) + delay, 0.0);
}

void clock_fdelay2(t_clock *c, double delay, double offset)
{
    insert(c, now_of(c) + delay, offset);
}

void clock_unset(t_clock *c)
{
    if (!c)
        return;
    if (t_scheduler *s = scheduler_of(c)) {
        vyl::sched::ListLock lock(s);
        vyl::sched::remove_locked(lock.list(), c);
    }
    vyl::sched::cancel_mainthread(c);
}

long clock_isset_nolock(t_clock *c)
{
    return c && load_field(c->c_queuedin) ? 1 : 0;
}

void clock_set_mainthread(t_clock *c, long on)
{
    if (!c)
        return;
    if (on && !c->c_mainthread) {
        c->c_mainthread = qelem_new(c, as_method(run_on_main_thread));
        // A call already handed to the main thread is dropped with the owner.
        if (c->c_mainthread && c->c_purgeowner)
            qelem_setowner(c->c_mainthread, c->c_purgeowner);
    } else if (!on && c->c_mainthread) {
        qelem_free(c->c_mainthread);
        c->c_mainthread = nullptr;
    }
}

void clock_setowner(t_clock *c, t_object *owner)
{
    if (!c)
        return;
    t_scheduler *s = scheduler_of(c);
    if (!s) {
        c->c_purgeowner = owner;
        return;
    }
    vyl::sched::ListLock lock(s);
    c->c_purgeowner = owner;
}

void clock_execute(t_clock *c)
{
    if (c->c_mainthread) {
        qelem_set(c->c_mainthread);
        return;
    }
    vyl::EventScope context(EVENTCONTEXT_CLASS_SCHEDULER, EVENTCONTEXT_VARIANT_NONE, 0, c->c_owner);
    vyl::sched::call_stored<void>(c->c_fn, c->c_owner);
}

void clock_getftime(double *time)
{
    read_time(scheduler_get(), scheduler_gettime, time);
}

double clock_returntime(void)
{
    double time = 0.0;
    clock_getftime(&time);
    return time;
}

void clock_getftime_nocache(double *time)
{
    read_time(scheduler_get(), scheduler_gettime_nocache, time);
}

void object_getftime(t_object *x, double *time)
{
    read_time(scheduler_fromobject(x), scheduler_gettime, time);
}
