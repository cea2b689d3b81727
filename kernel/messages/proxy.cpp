/*
 * Proxies.  A proxy is the destination of one inlet of its owner; what
 * arrives there goes to the owner's own methods while the proxy's number is
 * published for the length of the call: per thread (proxy_getinlet reads
 * it) and, when the owner gave one, in a word inside the owner.  All state
 * of a delivery lives in two thread-local words and in the call frame, so the same
 * proxy may deliver on several threads at once and nested deliveries see
 * their own proxy.
 *
 * The owner's methods are looked up once, when the proxy is made.  Owners
 * that make a proxy get the class flag that makes their outlet sends clear
 * the number while they send, so that a message coming back into the
 * leftmost inlet is not taken for one from the proxy.
 */
#include <atomic>
#include <mutex>

#include "vyl/internal/native_call.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/types.h"

using vyl::native::call_as;

namespace vyl::outlets {
__thread t_proxy *t_activeproxy __attribute__((tls_model("local-exec"), visibility("hidden"))) = nullptr;
}

namespace {

std::atomic<t_class *> s_proxy_class{nullptr};
/* The proxy through which the message now delivered on this thread
   entered its owner (vyl::outlets::t_activeproxy, which sends read too),
   and that proxy's number.  Plain thread-local words: they are read and
   written twice per delivery. */
using vyl::outlets::t_activeproxy;
thread_local long t_activeid __attribute__((tls_model("initial-exec"))) = 0;
std::once_flag s_proxy_made;

void make_proxy_class();

t_class *proxy_class()
{
    std::call_once(s_proxy_made, make_proxy_class);
    return s_proxy_class.load(std::memory_order_acquire);
}

t_class *class_of(void *x)
{
    if (t_class *c = object_class(x))
        return c;
    return legacy_class_of(x);
}

t_proxy *active_proxy()
{
    return t_activeproxy;
}

long active_id()
{
    return t_activeid;
}

void set_active(t_proxy *x, long id)
{
    t_activeproxy = x;
    t_activeid = id;
}

/* Whether the proxy stands behind one of the owner's inlets. */
bool serves(const t_proxy *x, t_object *owner)
{
    if (!x || !owner)
        return false;
    t_class *c = class_of(owner);
    if (c && c->c_tiny)
        return false;
    for (t_inlet *i = owner->o_inlet; i; i = i->i_next)
        if (i->i_dest == reinterpret_cast<const t_object *>(x))
            return true;
    return false;
}

/* One delivery through a proxy: the number is in force from the making of
   the frame to its end, and the earlier state is put back afterwards. */
class Delivery {
public:
    explicit Delivery(t_proxy *x)
        : word_(x->p_currentinlet), proxy_(active_proxy()), id_(active_id())
    {
        if (word_) {
            word_value_ = *word_;
            *word_ = x->p_number;
        }
        set_active(x, long(x->p_number));
    }
    ~Delivery()
    {
        set_active(proxy_, id_);
        if (word_)
            *word_ = word_value_;
    }
    Delivery(const Delivery &) = delete;
    Delivery &operator=(const Delivery &) = delete;

private:
    t_atom_long *word_;
    t_atom_long word_value_ = 0;
    t_proxy *proxy_;
    long id_;
};

void report_missing(const t_proxy *x, t_symbol *s)
{
    error("%s doesn't understand \"%s\"", object_classname(x->p_owner)->s_name, s->s_name);
}

void proxy_bang(t_proxy *x)
{
    Delivery frame(x);
    if (x->p_bang)
        call_as<void *>(x->p_bang, static_cast<void *>(x->p_owner));
    else
        report_missing(x, ps_bang);
}

void proxy_int(t_proxy *x, t_atom_long n)
{
    Delivery frame(x);
    if (x->p_int)
        call_as<void *>(x->p_int, static_cast<void *>(x->p_owner), n);
    else
        report_missing(x, ps_int);
}

void proxy_float(t_proxy *x, double f)
{
    Delivery frame(x);
    if (x->p_float)
        call_as<void *>(x->p_float, static_cast<void *>(x->p_owner), f);
    else
        report_missing(x, ps_float);
}

void proxy_list(t_proxy *x, t_symbol *s, long argc, t_atom *argv)
{
    Delivery frame(x);
    if (x->p_list)
        call_as<void *>(x->p_list, static_cast<void *>(x->p_owner), s, argc, argv);
    else
        typedmess(x->p_owner, s, static_cast<short>(argc), argv);
}

void proxy_anything(t_proxy *x, t_symbol *s, long argc, t_atom *argv)
{
    Delivery frame(x);
    if (x->p_anythingmap)
        object_method(x->p_owner, x->p_anythingmap, s, reinterpret_cast<void *>(argc), argv);
    else
        typedmess(x->p_owner, s, static_cast<short>(argc), argv);
}

void proxy_free(t_proxy *) {}

void make_proxy_class()
{
    t_class *c = class_new("proxy", nullptr, as_method(proxy_free), sizeof(t_proxy), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, as_method(proxy_bang), "bang", 0);
    class_addmethod(c, as_method(proxy_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(proxy_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(proxy_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(proxy_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(proxy_anythingmap), "anythingmap", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(proxy_checkin), "checkin", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_proxy_class.store(c, std::memory_order_release);
}

t_proxy *proxy_construct(void *owner, long number, long *currentinlet)
{
    t_class *c = proxy_class();
    auto *x = c ? static_cast<t_proxy *>(object_alloc(c)) : nullptr;
    if (!x)
        return nullptr;
    auto *ob = static_cast<t_object *>(owner);
    x->p_currentinlet = reinterpret_cast<t_atom_long *>(currentinlet);
    x->p_owner = ob;
    x->p_number = number;
    if (currentinlet)
        *currentinlet = 0;
    if (!ob)
        return x;
    x->p_int = zgetfn(ob, ps_int);
    x->p_bang = zgetfn(ob, ps_bang);
    x->p_float = zgetfn(ob, ps_float);
    x->p_list = zgetfn(ob, ps_list);
    if (t_class *oc = class_of(ob))
        __atomic_fetch_or(&oc->c_flags, CLASS_FLAG_PROXY, __ATOMIC_RELAXED);
    return x;
}

/* The proxy gets the inlet, or is freed when none could be made. */
t_proxy *attach(t_proxy *x, t_inlet *inlet)
{
    if (!x)
        return nullptr;
    if (!inlet) {
        freeobject(x);
        return nullptr;
    }
    x->p_inlet = inlet;
    return x;
}

} // namespace

void proxy_initclass(void)
{
    proxy_class();
}

void *proxy_new(void *owner, long number, long *currentinlet)
{
    t_proxy *x = proxy_construct(owner, number, currentinlet);
    return x ? attach(x, c_inlet_new(static_cast<t_object *>(owner), &x->p_ob, nullptr, nullptr)) : nullptr;
}

void *proxy_append(void *owner, long number, long *currentinlet)
{
    t_proxy *x = proxy_construct(owner, number, currentinlet);
    return x ? attach(x, inlet_append(static_cast<t_object *>(owner), &x->p_ob, nullptr, nullptr)) : nullptr;
}

void *proxy_insert(void *owner, long number, long *currentinlet, void *previous)
{
    t_proxy *x = proxy_construct(owner, number, currentinlet);
    if (!x)
        return nullptr;
    t_inlet *after = previous ? static_cast<t_proxy *>(previous)->p_inlet : nullptr;
    return attach(x, inlet_insert_after(static_cast<t_object *>(owner), &x->p_ob, nullptr, nullptr, after));
}

void *proxy_new_forinlet(void *owner, long number, long *currentinlet, t_inlet *inlet)
{
    t_proxy *x = proxy_construct(owner, number, currentinlet);
    if (x && inlet) {
        inlet_to(inlet, &x->p_ob);
        x->p_inlet = inlet;
    }
    return x;
}

t_inlet *proxy_setinletptr(void *proxy, t_inlet *inlet)
{
    auto *x = static_cast<t_proxy *>(proxy);
    if (!x)
        return nullptr;
    t_inlet *old = x->p_inlet;
    if (old)
        inlet_to(old, x->p_owner);
    if (inlet)
        inlet_to(inlet, &x->p_ob);
    x->p_inlet = inlet;
    return old;
}

t_inlet *proxy_getinletptr(void *proxy)
{
    return proxy ? static_cast<t_proxy *>(proxy)->p_inlet : nullptr;
}

void proxy_delete(void *proxy)
{
    auto *x = static_cast<t_proxy *>(proxy);
    if (!x)
        return;
    if (x->p_inlet)
        inlet_delete(x->p_inlet);
    freeobject(x);
}

long proxy_getinlet(t_object *owner)
{
    return serves(active_proxy(), owner) ? active_id() : 0;
}

void proxy_anythingmap(void *proxy, t_symbol *s)
{
    if (proxy)
        static_cast<t_proxy *>(proxy)->p_anythingmap = s;
}

long proxy_checkin(void *proxy, t_symbol *type)
{
    auto *x = static_cast<t_proxy *>(proxy);
    t_object *owner = x ? x->p_owner : nullptr;
    if (!owner || !type)
        return 1;
    if (egetfn(owner, type) != as_method(nullfn) || zgetfn(owner, ps_anything))
        return 0;
    bool numeric = type == ps_list || type == ps_float || type == ps_int;
    if (numeric && (zgetfn(owner, ps_int) || zgetfn(owner, ps_float)))
        return 0;
    return 1;
}

long object_isproxy(void *x)
{
    t_class *c = s_proxy_class.load(std::memory_order_acquire);
    return x && c && object_class(x) == c ? 1 : 0;
}

long proxy_enteroutlet_formaster(t_object *owner)
{
    long saved = proxy_getinlet(owner);
    if (saved)
        set_active(active_proxy(), 0);
    return saved;
}

void proxy_exitoutlet_formaster(t_object *owner, long saved)
{
    t_proxy *x = saved ? active_proxy() : nullptr;
    if (serves(x, owner))
        set_active(x, saved);
}

void stdinletinfo(t_object *, void *, long index, char *result)
{
    if (index != 0 && result)
        *result = 1;
}
