/*
 * The system queue: a list of "sysqelem" objects in the order they were
 * set, guarded by a critical region of its own (the list's own lock is not
 * relied on).  A pass runs at most the throttle of them and asks for
 * another pass while work is left; with a negative refresh period passes
 * are at least its magnitude apart.  The region is let go around every
 * call, so a function may set elements, itself included.
 */
#include <atomic>
#include <cmath>
#include <mutex>

#include "atomic_field.h"
#include "queue_service.h"
#include "stored_call.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/critical.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysqelem.h"
#include "vyl/internal/systimer.h"
#include "vyl/internal/types.h"

namespace {

using vyl::sched::load_field;
using vyl::sched::store_field;

struct SystemQueue {
    t_critical region = nullptr;
    t_linklist *list = nullptr;
    double last_pass = 0.0; /* touched by passes only, on the main thread */
};

SystemQueue s_queue;
std::once_flag s_queue_made;
std::once_flag s_class_made;
t_class *s_class = nullptr;
std::atomic<t_atom_long> s_throttle{1000};
std::atomic<double> s_refresh_period{1000.0 / 30.0};

void make_queue()
{
    critical_new(&s_queue.region);
    s_queue.list = linklist_new();
    linklist_flags(s_queue.list, OBJ_FLAG_REF);
}

SystemQueue &queue()
{
    std::call_once(s_queue_made, make_queue);
    return s_queue;
}

class RegionLock {
public:
    RegionLock() { critical_enter(queue().region); }
    ~RegionLock() { critical_exit(queue().region); }
    RegionLock(const RegionLock &) = delete;
    RegionLock &operator=(const RegionLock &) = delete;
};

void unlink_locked(t_sysqelem *e)
{
    linklist_chuckobject(queue().list, e);
    store_field(e->s_set, static_cast<char>(0));
}

/* Takes the first element out of the queue, or null when there is none. */
t_sysqelem *take_first()
{
    RegionLock lock;
    auto *e = static_cast<t_sysqelem *>(linklist_getindex(queue().list, 0));
    if (e)
        unlink_locked(e);
    return e;
}

bool queue_empty()
{
    RegionLock lock;
    return linklist_getsize(queue().list) == 0;
}

t_sysqelem *sysqelem_construct(void *arg, method fn)
{
    auto *e = static_cast<t_sysqelem *>(object_alloc(s_class));
    if (!e)
        return nullptr;
    e->s_arg = arg;
    e->s_fn = fn;
    return e;
}

void sysqelem_free(t_sysqelem *e)
{
    sysqelem_unset(e);
}

void make_class()
{
    t_class *c = class_new("sysqelem", as_method(sysqelem_construct), as_method(sysqelem_free),
                           sizeof(t_sysqelem), nullptr, ATOMTYPE_CANT, 0);
    if (!c) {
        error("couldn't make the sysqelem class");
        return;
    }
    class_addmethod(c, as_method(sysqelem_set), "set", 0);
    class_addmethod(c, as_method(sysqelem_unset), "unset", 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}

/* A negative period holds a pass back until its magnitude has passed. */
bool held_back(double now)
{
    double period = s_refresh_period.load();
    return period < 0.0 && std::fabs(now - s_queue.last_pass) <= -period;
}

void run_pass()
{
    for (t_atom_long turn = s_throttle.load(); turn > 0; --turn) {
        t_sysqelem *e = take_first();
        if (!e)
            break;
        vyl::EventScope context(EVENTCONTEXT_CLASS_SYSQUEUE, EVENTCONTEXT_VARIANT_NONE, 0, e->s_arg);
        vyl::sched::call_stored<void>(e->s_fn, e->s_arg);
    }
    s_queue.last_pass = systimer_gettime();
}

} // namespace

void sysqelem_initclass(void)
{
    std::call_once(s_class_made, make_class);
}

t_sysqelem *sysqelem_new(void *arg, method fn)
{
    sysqelem_initclass();
    return static_cast<t_sysqelem *>(object_new(_sym_(nobox), _sym_(sysqelem), arg, fn));
}

void sysqelem_set(t_sysqelem *e)
{
    if (!e || load_field(e->s_set))
        return;
    bool was_empty;
    {
        RegionLock lock;
        if (e->s_set)
            return;
        store_field(e->s_set, static_cast<char>(1));
        was_empty = linklist_getsize(queue().list) == 0;
        linklist_append(queue().list, e);
    }
    if (was_empty)
        vyl::sched::trigger_sysqueue();
}

long sysqelem_unset(t_sysqelem *e)
{
    if (!e)
        return 0;
    RegionLock lock;
    if (!e->s_set)
        return 0;
    unlink_locked(e);
    return 1;
}

void sysqelem_dequeue(void)
{
    double now = systimer_gettime();
    vyl::sched::next_serial();
    if (now < s_queue.last_pass)
        s_queue.last_pass = 0.0;
    if (!held_back(now))
        run_pass();
    if (!queue_empty())
        vyl::sched::trigger_sysqueue();
}

void sysqelem_setthrottle(t_atom_long n, t_atom_long *old)
{
    vyl::sched::exchange_setting(s_throttle, n, old);
}

void sysqelem_setrefreshperiod(double ms)
{
    s_refresh_period.store(ms);
}

namespace vyl {
namespace sched {

std::vector<t_sysqelem *> take_system_if(const std::function<bool(t_sysqelem *)> &match)
{
    std::vector<t_sysqelem *> taken;
    RegionLock lock;
    for (t_atom_long i = 0; i < linklist_getsize(queue().list);) {
        auto *e = static_cast<t_sysqelem *>(linklist_getindex(queue().list, i));
        if (match(e)) {
            unlink_locked(e);
            taken.push_back(e);
        } else {
            ++i;
        }
    }
    return taken;
}

} // namespace sched
} // namespace vyl
