/*
 * "dataclock" and "dataqelem": a clock or queue element that calls a
 * function with its owner and two bytes of data, so that the record's
 * speed limit and deferral carry the notify flag and the kind of set to
 * the later call.
 */
#include "param_object.h"
#include "vyl/clock.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/qelem.h"
#include "vyl/scheduler.h"

namespace vyl::params {
namespace {

// One record serves both kinds of timer: the class it was made from decides what the timer field
// holds and how that is freed. param_datatimers_init has to run before either is created, as it
// registers both classes. The owner writes its bytes through datatimer_data and then arms the
// timer, and datatimer_fire later passes the owner and those bytes to the function.
struct t_datatimer {
    t_object ob;
    // Not owned by the timer, so it has to stay alive while a call can still come.
    t_object *owner;
    t_data_fn fn;
    // Held once per timer, not per arming: bytes written before a pending call fires replace those
    // it would have carried.
    unsigned char data[2];
    void *timer; /* the clock or the queue element */
};

t_class *s_clock_class = nullptr;
t_class *s_qelem_class = nullptr;

void datatimer_fire(t_datatimer *x)
{
    if (x->fn)
        x->fn(x->owner, x->data);
}

void dataclock_free(t_datatimer *x)
{
    if (x->timer)
        object_free(x->timer);
}

void dataqelem_free(t_datatimer *x)
{
    if (x->timer)
        qelem_free(static_cast<t_qelem *>(x->timer));
}

t_class *timer_class(const char *name, method mfree)
{
    t_class *c = class_new(name, nullptr, mfree, sizeof(t_datatimer), nullptr, 0);
    class_register(_sym_(nobox), c);
    return c;
}

t_datatimer *new_timer(t_class *c, t_object *owner, t_data_fn fn)
{
    auto *x = static_cast<t_datatimer *>(object_alloc(c));
    if (x) {
        x->owner = owner;
        x->fn = fn;
    }
    return x;
}

t_datatimer *as_timer(t_object *x)
{
    return reinterpret_cast<t_datatimer *>(x);
}

} // namespace

void param_datatimers_init()
{
    // Both classes are made together, so one test covers the pair.
    if (s_clock_class)
        return;
    s_clock_class = timer_class("dataclock", as_method(dataclock_free));
    s_qelem_class = timer_class("dataqelem", as_method(dataqelem_free));
}

t_object *param_dataclock_new_withscheduler(t_object *owner, t_data_fn fn, t_object *scheduler)
{
    t_datatimer *x = new_timer(s_clock_class, owner, fn);
    if (!x)
        return nullptr;
    auto *s = reinterpret_cast<struct scheduler *>(scheduler);
    // A null scheduler means the one scheduler_get returns at creation.
    x->timer = clock_new_withscheduler(x, as_method(datatimer_fire), s ? s : scheduler_get());
    return &x->ob;
}

t_object *param_dataclock_new(t_object *owner, t_data_fn fn)
{
    return param_dataclock_new_withscheduler(owner, fn, nullptr);
}

t_object *param_dataqelem_new(t_object *owner, t_data_fn fn)
{
    t_datatimer *x = new_timer(s_qelem_class, owner, fn);
    if (x)
        x->timer = qelem_new(x, as_method(datatimer_fire));
    return x ? &x->ob : nullptr;
}

// The timer must not be null here, unlike in the arming functions below.
unsigned char *datatimer_data(t_object *timer)
{
    return as_timer(timer)->data;
}

void dataclock_delay(t_object *timer, double ms)
{
    if (timer && as_timer(timer)->timer)
        clock_fdelay(static_cast<t_clock *>(as_timer(timer)->timer), ms);
}

void dataclock_unset(t_object *timer)
{
    if (timer && as_timer(timer)->timer)
        clock_unset(static_cast<t_clock *>(as_timer(timer)->timer));
}

void dataqelem_set(t_object *timer)
{
    // The cast is unchecked, so only an object from param_dataqelem_new may be passed; the clock
    // functions likewise need a dataclock.
    if (timer && as_timer(timer)->timer)
        qelem_set(static_cast<t_qelem *>(as_timer(timer)->timer));
}

} // namespace vyl::params
