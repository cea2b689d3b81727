/*
 * Silencing a patcher after a stack overflow.  When a thread's outermost
 * send returns after an overflow, the top patcher of the object that
 * overflowed has its outlets disabled and an error listener is made; on
 * the main thread the listener shows the overflow as an obtrusive error of
 * that patcher, and when the user clears it, the listener's end enables
 * the outlets again.  Also finding an object's top patcher.  Patchers,
 * their error list and the main-thread queue are reached through the
 * kernel's hooks; without patchers there is no top patcher to silence.
 */
#include <atomic>
#include <mutex>

#include "outlet_guard.h"
#include "outlet_internal.h"
#include "vyl/class.h"
#include "vyl/common_symbols.h"
#include "vyl/kernel_hooks.h"
#include "vyl/obex.h"
#include "vyl/object.h"

using vyl::outlets::s_outlet_insideoverflow;

namespace {

const char kOverflowText[] = "stack overflow -- outlets are disabled until this message is cleared";

struct ErrorListener {
    t_object ob;
    t_object *top;    /* the silenced patcher */
    t_object *owner;  /* the object that overflowed */
    void *qelem;      /* shows the error on the main thread */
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

void listener_putuperror(ErrorListener *x)
{
    if (g_kernel_hooks.error_obtrusive_owner)
        g_kernel_hooks.error_obtrusive_owner(x->top, x->owner, kOverflowText, &x->ob, 0, nullptr, nullptr, 0);
}

void listener_errordismissed(ErrorListener *x, void *)
{
    object_free(x);
}

void listener_free(ErrorListener *x)
{
    set_outletsdisabled(x->top, 0);
    s_outlet_insideoverflow.fetch_sub(1);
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
        s_outlet_insideoverflow.fetch_sub(1);
        return;
    }
    x->top = top;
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
        s_outlet_insideoverflow.fetch_add(1);
    }
    listener_new(x, top);
}
