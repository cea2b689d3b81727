/*
 * The cold side of the send frame: making a thread's depth record, the
 * overflow and abort exits, what the outermost send of a thread settles
 * (silencing the patcher that overflowed, freeing connection records that
 * were removed while the thread was sending), and the record's end with its
 * thread.
 *
 * Silencing a patcher after a stack overflow.  When a thread's outermost
 * send returns after an overflow, the top patcher of the object that
 * overflowed has its outlets disabled and an error listener is made; on the
 * main thread the listener shows the overflow as an obtrusive error of that
 * patcher, and when the user clears it, the listener's end enables the
 * outlets again.  Also finding an object's top patcher.  Patchers, their
 * error list and the main-thread queue are reached through the kernel's
 * hooks; without patchers there is no top patcher to silence.
 */
#include <atomic>
#include <mutex>

#include "outlet_guard.h"
#include "outlet_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/symbol.h"
#include "vyl/registration.h"
#include "vyl/internal/types.h"

namespace vyl::outlets {

__thread ThreadRecord t_thread_record asm("vyl_outlets_thread_record")
    __attribute__((tls_model("local-exec"), visibility("hidden"))) = kUnstartedRecord;
std::atomic<int32_t> s_outlet_insideoverflow __attribute__((visibility("hidden"))){0};
std::atomic<uint32_t> g_send_switches __attribute__((visibility("hidden"))){0};

namespace {

/* What a removed record delivers to: any typed value, ignored. */
void deliver_nothing() {}

void free_record(t_dll *r)
{
    r->d_prev = nullptr;
    r->d_next = nullptr;
    object_free(r);
}

void free_retired(ThreadRecord &t)
{
    while (t_dll *r = t.retired) {
        t.retired = r->d_prev;
        free_record(r);
    }
}

void end_overflow(ThreadRecord &t)
{
    t_object *owner = t.overflow_owner;
    t.overflow = 0;
    t.depth -= kUnwinding;
    t.overflow_owner = nullptr;
    object_patcher_disableoutlets(owner);
    lower_overflow_count();
}

/* The count of monitored records, kept beside the switch word rather than
   in it, so that no number of monitors can reach into the overflow count;
   the word only says whether there is one.  Attaching and removing a
   monitor is rare, so a mutex keeps the count and the switch together. */
void count_monitored(int change)
{
    static std::mutex lock;
    static size_t monitored = 0;
    std::lock_guard<std::mutex> hold(lock);
    monitored += change;
    set_send_switch(kSwitchMonitor, monitored != 0);
}

} // namespace

void init_thread_record(ThreadRecord &t)
{
    auto limit = reinterpret_cast<uintptr_t>(systhread_getstackbase());
    t.limit = limit ? limit : 1;
}

void set_record_flags(t_dll *r, t_atom_long flags)
{
    const bool was = r->d_flags & DLL_FLAG_MONITOR;
    const bool is = flags & DLL_FLAG_MONITOR;
    r->d_flags = flags;
    if (is != was)
        count_monitored(is ? 1 : -1);
}

void release_record(t_dll *r)
{
    ThreadRecord &t = t_thread_record;
    if (depth_count(t) == 0) {
        free_record(r);
        return;
    }
    /* The send in flight may stand on this record: keep its way on.  A
       typed send calls the record's method without testing the
       destination first, so the method becomes one that does nothing and
       the record stops telling its monitor. */
    r->d_x = nullptr;
    r->d_fn = as_method(deliver_nothing);
    set_record_flags(r, 0);
    r->d_prev = t.retired;
    t.retired = r;
}

void settle_outermost(ThreadRecord &t)
{
    if (t.overflow)
        end_overflow(t);
    free_retired(t);
}

bool silenced_by_overflow(const ThreadRecord &t, t_object *owner)
{
    return t.overflow || object_patcher_outletsdisabled(owner);
}

void *overflow_exit(t_outlet *x, ThreadRecord *t, bool tracing, bool master, long saved_proxy)
{
    if (tracing)
        trace::unwind();
    t->overflow_owner = x->o_owner;
    if (!t->overflow) {
        t->overflow = 1;
        t->depth += kUnwinding;
        raise_overflow_count();
        note_delivery_change();
    }
    leave_depth(*t, x->o_owner, master, saved_proxy);
    return nullptr;
}

bool short_first_send(t_outlet *x)
{
    ThreadRecord &t = t_thread_record;
    if (t.limit == kUnstartedLimit) {
        init_thread_record(t);
        return true;
    }
    ++t.depth;
    overflow_exit(x, &t, false, false, 0);
    return false;
}

bool short_silenced(t_outlet *x)
{
    return silenced_by_overflow(t_thread_record, x->o_owner);
}

void *short_end()
{
    ThreadRecord &t = t_thread_record;
    const bool overflowed = t.overflow != 0;
    if (depth_count(t) == 0)
        settle_outermost(t);
    return overflowed ? nullptr : ran_through();
}

void *short_leave()
{
    leave_depth(t_thread_record, nullptr, false, 0);
    return nullptr;
}

void *abort_exit(t_outlet *x, ThreadRecord *t, bool master, long saved_proxy)
{
    leave_depth(*t, x->o_owner, master, saved_proxy);
    trace::after_abort(x, depth_count(*t));
    return nullptr;
}

} // namespace vyl::outlets

void outlet_thread_destroy(void)
{
    using namespace vyl::outlets;
    ThreadRecord &t = t_thread_record;
    if (t.overflow) {
        t.overflow = 0;
        lower_overflow_count();
    }
    free_retired(t);
    t = kUnstartedRecord;
}

using vyl::outlets::lower_overflow_count;
using vyl::outlets::raise_overflow_count;

namespace {

const char kOverflowText[] = "stack overflow -- outlets are disabled until this message is cleared";

struct ErrorListener {
    t_object ob;
    t_object *top;    /* the silenced patcher */
    t_object *owner;  /* the object that overflowed */
    void *qelem;      /* shows the error on the main thread */
    bool attached;    /* hears the silenced patcher's end */
};

t_class *s_listener_class = nullptr;
std::once_flag s_listener_class_made;
/* Two threads overflowing in one patcher disable it once. */
std::mutex s_disable_lock;

t_object *toppatcher(t_object *patcher)
{
    return g_kernel_hooks.toppatcher ? g_kernel_hooks.toppatcher(patcher) : nullptr;
}

bool outletsdisabled(t_object *top)
{
    return g_kernel_hooks.outletsdisabled && g_kernel_hooks.outletsdisabled(top);
}

void set_outletsdisabled(t_object *top, char value)
{
    if (g_kernel_hooks.set_outletsdisabled)
        g_kernel_hooks.set_outletsdisabled(top, value);
}

/* A patcher freed before its overflow was shown has nothing to show it
   in: the listener ends at once.  Without an error list to keep it, it
   ends too, so no run leaves one behind. */
void listener_putuperror(ErrorListener *x)
{
    if (x->top && g_kernel_hooks.error_obtrusive_owner)
        g_kernel_hooks.error_obtrusive_owner(x->top, x->owner, kOverflowText, &x->ob, 0, nullptr, nullptr, 0);
    else
        object_free(x);
}

void listener_errordismissed(ErrorListener *x, void *)
{
    object_free(x);
}

/* The silenced patcher is attached to where it is registered, as every
   patcher is, so that its end is heard and the listener never reaches it
   afterwards. */
void listener_notify(ErrorListener *x, t_symbol *, t_symbol *msg, void *sender, void *)
{
    static t_symbol *const willfree = gensym("willfree");
    if (sender == x->top && (msg == _sym_(free) || msg == willfree))
        x->top = nullptr;
}

void listener_free(ErrorListener *x)
{
    if (x->top && x->attached)
        object_detach_byptr(x, x->top);
    if (x->top)
        set_outletsdisabled(x->top, 0);
    lower_overflow_count();
    if (x->qelem && g_kernel_hooks.qelem_free)
        g_kernel_hooks.qelem_free(x->qelem);
}

void make_listener_class()
{
    t_class *c = class_new("outlet_error_listener", nullptr, as_method(listener_free), sizeof(ErrorListener),
                           nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, as_method(listener_errordismissed), "errordismissed", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(listener_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_listener_class = c;
}

/* Made with the count already raised for it; its end lowers the count. */
void listener_new(t_object *object, t_object *top)
{
    std::call_once(s_listener_class_made, make_listener_class);
    auto *x = s_listener_class ? static_cast<ErrorListener *>(object_alloc(s_listener_class)) : nullptr;
    if (!x) {
        set_outletsdisabled(top, 0);
        lower_overflow_count();
        return;
    }
    x->top = top;
    x->attached = object_attach_byptr(x, top) == KERNEL_ERR_NONE; // a patcher is registered: it is heard
    x->owner = object;
    x->qelem = g_kernel_hooks.qelem_new ? g_kernel_hooks.qelem_new(x, as_method(listener_putuperror)) : nullptr;
    if (x->qelem && g_kernel_hooks.qelem_set)
        g_kernel_hooks.qelem_set(x->qelem);
}

t_object *patcher_of(t_object *x)
{
    t_object *patcher = nullptr;
    t_class *c = object_class(x);
    if (c && !c->c_tiny)
        object_obex_lookup(x, _sym_(pound_P), &patcher);
    return patcher;
}

/* The object that the first connection of the first outlet leads into. */
t_object *first_receiver(t_object *x)
{
    t_class *c = object_class(x);
    if (!c || c->c_tiny || !x->o_outlet || !x->o_outlet->o_dll)
        return nullptr;
    return vyl::outlets::destination_owner(x->o_outlet->o_dll->d_x);
}

} // namespace

t_object *object_top_patcher(t_object *x)
{
    if (object_isnogood(x))
        return nullptr;
    if (t_object *patcher = patcher_of(x))
        return toppatcher(patcher);
    if (object_classname(x) == _sym_(jpatcher))
        return toppatcher(x);
    return nullptr;
}

t_object *object_top_patcher_with_fallback(t_object *x)
{
    if (t_object *top = object_top_patcher(x))
        return top;
    t_object *receiver = object_isnogood(x) ? nullptr : first_receiver(x);
    return receiver ? object_top_patcher(receiver) : nullptr;
}

long object_patcher_outletsdisabled(t_object *x)
{
    t_object *top = object_top_patcher_with_fallback(x);
    return top && outletsdisabled(top) ? 1 : 0;
}

void object_patcher_disableoutlets(t_object *x)
{
    t_object *top = object_top_patcher_with_fallback(x);
    if (!top)
        return;
    {
        std::lock_guard<std::mutex> lock(s_disable_lock);
        if (outletsdisabled(top))
            return;
        set_outletsdisabled(top, 1);
        raise_overflow_count();
        vyl::outlets::note_delivery_change();
    }
    listener_new(x, top);
}
