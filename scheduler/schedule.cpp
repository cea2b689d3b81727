/*
 * Scheduled method calls: one-shot records of the bare class "schedule"
 * that own a copy of the atoms and a clock on the receiver's scheduler.
 * The clock's purge owner is the receiver, so freeing the receiver takes
 * the clock off its list; the records still pending are kept in a table by
 * receiver so that the receiver's teardown can free them as well (and
 * kill its repeating calls).
 */
#include <mutex>
#include <vector>
#include <unordered_map>
#include <unordered_set>

#include "call_atoms.h"
#include "spawn_purge.h"
#include "stored_call.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/class.h"
#include "vyl/defer.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/schedule.h"
#include "vyl/scheduler.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

t_class *s_class = nullptr;
std::once_flag s_class_made;

std::mutex s_pending_lock;
std::unordered_map<t_object *, std::unordered_set<t_schedule_record *>> s_pending;

/* Serialises this file's reads and first writes of a receiver's extension,
   which the object layer does not lock against each other. */
std::mutex s_receiver_lock;

void record_free(t_schedule_record *r)
{
    if (r->s_clock)
        object_free(r->s_clock);
    r->s_clock = nullptr;
    vyl::sched::free_call_atoms(&r->s_argv);
}

void make_class()
{
    s_class = class_new("schedule", nullptr, as_method(record_free), sizeof(t_schedule_record), nullptr, 0);
    if (s_class)
        s_class->c_tiny = 1;
}

void add_pending(t_schedule_record *r)
{
    std::lock_guard<std::mutex> lock(s_pending_lock);
    s_pending[r->s_object].insert(r);
}

/* True when r was still pending: then the caller is the one to run it. */
bool take_pending(t_schedule_record *r)
{
    std::lock_guard<std::mutex> lock(s_pending_lock);
    auto found = s_pending.find(r->s_object);
    if (found == s_pending.end() || found->second.erase(r) == 0)
        return false;
    if (found->second.empty())
        s_pending.erase(found);
    return true;
}

bool receiver_gone(const t_schedule_record *r)
{
    return r->s_object && object_isnogood(r->s_object);
}

void run_now(t_schedule_record *r)
{
    if (!take_pending(r))
        return;
    eventcontext_retarget(r, r->s_object);
    if (!receiver_gone(r))
        vyl::sched::call_stored<void>(r->s_fn, r->s_object, r->s_selector, r->s_argc, r->s_argv);
    object_free(r);
}

void run_deferred(t_schedule_record *r)
{
    if (!take_pending(r))
        return;
    eventcontext_retarget(r, r->s_object);
    if (!receiver_gone(r))
        defer(r->s_object, r->s_fn, r->s_selector, r->s_argc, r->s_argv);
    object_free(r);
}

/* The record's clock goes on the receiver's scheduler, and the receiver's
   teardown is told to purge its clocks. */
void mark_receiver(t_schedule_record *r, t_object *x)
{
    std::lock_guard<std::mutex> lock(s_receiver_lock);
    object_obex_store(r, gensym("#S"), &scheduler_fromobject(x)->s_ob);
    if (x && !object_isnogood(x))
        object_obex_needsschedpurge_set(x, 1);
}

t_schedule_record *record_new(const char *caller, void *object, method fn, t_symbol *selector, short argc,
                              t_atom *argv, bool deferring)
{
    if (!vyl::sched::valid_call_atoms(caller, argc, argv))
        return nullptr;
    if (!fn) {
        error("%s: no function to call", caller);
        return nullptr;
    }
    std::call_once(s_class_made, make_class);
    auto *r = static_cast<t_schedule_record *>(object_alloc(s_class));
    if (!r)
        return nullptr;
    auto *x = static_cast<t_object *>(object);
    mark_receiver(r, x);
    if (!vyl::sched::copy_call_atoms(argc, argv, &r->s_argv)) {
        object_free(r);
        return nullptr;
    }
    r->s_argc = argc;
    r->s_object = x;
    r->s_selector = selector;
    r->s_fn = fn;
    r->s_clock = clock_new(r, deferring ? as_method(run_deferred) : as_method(run_now));
    if (!r->s_clock) {
        object_free(r);
        return nullptr;
    }
    // Purged with the receiver, not with the record.
    clock_setowner(r->s_clock, x);
    object_obex_needsschedpurge_set(r, 0);
    add_pending(r);
    return r;
}

double delay_until(const t_schedule_record *r, double time)
{
    double now = 0.0;
    scheduler_gettime(scheduler_fromobject(reinterpret_cast<t_object *>(const_cast<t_schedule_record *>(r))),
                      &now);
    return time - now > 0.0 ? time - now : 0.0;
}

void *start(const char *caller, void *object, method fn, t_symbol *selector, short argc, t_atom *argv,
            bool deferring, bool absolute, double when)
{
    t_schedule_record *r = record_new(caller, object, fn, selector, argc, argv, deferring);
    if (!r)
        return nullptr;
    double delay = absolute ? delay_until(r, when) : (when > 0.0 ? when : 0.0);
    clock_fdelay(r->s_clock, delay);
    return nullptr;
}

} // namespace

void *schedule(void *object, method fn, long time, t_symbol *selector, short argc, t_atom *argv)
{
    return start("schedule", object, fn, selector, argc, argv, false, true, static_cast<double>(time));
}

void *schedulef(void *object, method fn, t_symbol *selector, short argc, t_atom *argv, double time)
{
    return start("schedulef", object, fn, selector, argc, argv, false, true, time);
}

void *schedule_delay(void *object, method fn, long delay, t_symbol *selector, short argc, t_atom *argv)
{
    return start("schedule_delay", object, fn, selector, argc, argv, false, false, static_cast<double>(delay));
}

void *schedule_fdelay(void *object, method fn, t_symbol *selector, short argc, t_atom *argv, double delay)
{
    return start("schedule_fdelay", object, fn, selector, argc, argv, false, false, delay);
}

void *schedule_defer(void *object, method fn, long delay, t_symbol *selector, short argc, t_atom *argv)
{
    return start("schedule_defer", object, fn, selector, argc, argv, true, false, static_cast<double>(delay));
}

void *schedule_fdefer(void *object, method fn, t_symbol *selector, short argc, t_atom *argv, double delay)
{
    return start("schedule_fdefer", object, fn, selector, argc, argv, true, false, delay);
}

void schedule_purgefree(t_object *object)
{
    if (!object)
        return;
    vyl::sched::kill_spawns_of(object);
    std::vector<t_schedule_record *> dropped;
    {
        std::lock_guard<std::mutex> lock(s_pending_lock);
        auto found = s_pending.find(object);
        if (found != s_pending.end()) {
            dropped.assign(found->second.begin(), found->second.end());
            s_pending.erase(found);
        }
    }
    for (t_schedule_record *r : dropped)
        object_free(r);
}
