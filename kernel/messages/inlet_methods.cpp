/*
 * The class "inlet" and what an inlet does with each message: an inlet made
 * for one selector calls the method it looked up when it was made
 * (converting between int and float where its selector asks for the other),
 * an inlet made for none passes every message on under its own name, and
 * anything else is refused with an error on the owner.  The "checkin"
 * method answers whether an outlet of a type may connect.
 *
 * The default answers of a receiver: a list goes to its "list" method or,
 * without one, is spread over its inlets (atom 1 to inlet 1 and so on,
 * inlet 0 last), and a float goes to the "int" method of a class that has
 * only that one.
 */
#include <atomic>
#include <mutex>

#include "vyl/internal/native_call.h"
#include "outlet_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/types.h"

using vyl::native::call_as;

namespace {

/* Atomic so that the class test can read it without the once-guard. */
std::atomic<t_class *> s_inlet_class{nullptr};
std::once_flag s_inlet_class_made;

const char *name_of(const t_symbol *s)
{
    return s && s->s_name ? s->s_name : "(null)";
}

/* The destination's own method for a message passed on under its name;
   null (nothing to do) without a destination. */
method passed_method(t_inlet *x, t_symbol *s)
{
    return x->i_dest ? getfn(x->i_dest, s) : nullptr;
}

/* A bang into an inlet made for no selector or for another one. */
__attribute__((noinline)) void inlet_bang_passed(t_inlet *x)
{
    if (!x->i_from) {
        if (method fn = passed_method(x, ps_bang))
            call_as<void *>(fn, x->i_dest);
    } else
        object_error(x->i_owner, "inlet: bang: wrong message %s", name_of(x->i_from));
}

/* Each number method keeps the inlet's own selector apart, so that the
   common case is a plain jump to the method. */
void inlet_bang(t_inlet *x)
{
    if (x->i_from == ps_bang)
        call_as<void *>(x->i_fn, x->i_dest);
    else
        inlet_bang_passed(x);
}

/* An int into an inlet that does not take ints as such. */
__attribute__((noinline)) void inlet_int_converted(t_inlet *x, t_atom_long n)
{
    if (x->i_from == ps_float)
        call_as<void *>(x->i_fn, x->i_dest, static_cast<double>(n));
    else if (!x->i_from) {
        if (method fn = passed_method(x, ps_int))
            call_as<void *>(fn, x->i_dest, n);
    } else
        object_error(x->i_owner, "inlet: int: wrong message or type %s", name_of(x->i_from));
}

void inlet_int(t_inlet *x, t_atom_long n)
{
    if (x->i_from == ps_int)
        call_as<void *>(x->i_fn, x->i_dest, n);
    else
        inlet_int_converted(x, n);
}

/* A float into an inlet that does not take floats as such. */
__attribute__((noinline)) void inlet_float_converted(t_inlet *x, double f)
{
    if (x->i_from == ps_int)
        call_as<void *>(x->i_fn, x->i_dest, vyl::atoms::float_to_long(f));
    else if (!x->i_from) {
        if (method fn = passed_method(x, ps_float))
            call_as<void *>(fn, x->i_dest, f);
    } else
        object_error(x->i_owner, "inlet: float: wrong message or type %s", name_of(x->i_from));
}

void inlet_float(t_inlet *x, double f)
{
    if (x->i_from == ps_float)
        call_as<void *>(x->i_fn, x->i_dest, f);
    else
        inlet_float_converted(x, f);
}

/* What a cord from an outlet of the inlet's own selector calls in place
   of the three above: their common case without the selector test, which
   the connection made once (an inlet's selector never changes).  The
   method and the destination are read at each call, so that inlet_to is
   followed. */
VYL_SEND_PATH void inlet_bang_own(t_inlet *x)
{
    call_as<void *>(x->i_fn, x->i_dest);
}

VYL_SEND_PATH void inlet_int_own(t_inlet *x, t_atom_long n)
{
    call_as<void *>(x->i_fn, x->i_dest, n);
}

VYL_SEND_PATH void inlet_float_own(t_inlet *x, double f)
{
    call_as<void *>(x->i_fn, x->i_dest, f);
}

void inlet_fixfix(t_inlet *x, t_atom_long a, t_atom_long b)
{
    t_symbol *fixfix = gensym("fixfix");
    if (x->i_from == fixfix)
        call_as<void *>(x->i_fn, x->i_dest, a, b);
    else if (!x->i_from) {
        if (method fn = passed_method(x, fixfix))
            call_as<void *>(fn, x->i_dest, a, b);
    } else
        object_error(x->i_owner, "inlet: fixfix: wrong message or type %s", name_of(x->i_from));
}

void inlet_list(t_inlet *x, t_symbol *s, long ac, t_atom *av)
{
    if (x->i_from == ps_list)
        call_as<void *>(x->i_fn, x->i_dest, s, ac, av);
    else if (!x->i_from) {
        if (x->i_dest)
            typedmess(x->i_dest, ps_list, vyl::outlets::short_count(x->i_owner, ac), av);
    } else
        object_error(x->i_owner, "inlet: list: wrong message or type");
}

void inlet_anything(t_inlet *x, t_symbol *s, long ac, t_atom *av)
{
    if (!x->i_from) {
        if (x->i_dest)
            typedmess(x->i_dest, s, vyl::outlets::short_count(x->i_owner, ac), av);
    } else if (x->i_from == s)
        call_as<void *>(x->i_fn, x->i_dest, s, ac, av);
    else
        object_error(x->i_owner, "inlet: wrong message or type");
}

void make_inlet_class()
{
    t_class *c = class_new("inlet", nullptr, as_method(inlet_free), sizeof(t_inlet), nullptr, 0);
    if (!c)
        return;
    c->c_tiny = 1;
    class_addmethod(c, as_method(inlet_bang), "bang", 0);
    class_addmethod(c, as_method(inlet_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(inlet_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(inlet_fixfix), "fixfix", ATOMTYPE_LONG, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(inlet_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(inlet_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(inlet_checkin), "checkin", ATOMTYPE_CANT, 0);
    s_inlet_class.store(c, std::memory_order_release);
}

bool numeric(const t_symbol *s)
{
    return s == ps_int || s == ps_float;
}

} // namespace

namespace vyl::outlets {

bool is_inlet(const void *x)
{
    // As for outlets: no inlet exists before its class, and the test runs
    // several times for every cord made or cut.
    auto *ob = static_cast<const t_object *>(x);
    t_class *c = s_inlet_class.load(std::memory_order_acquire);
    return x && c && ob->o_magic == OB_MAGIC && vyl::classes::class_of(const_cast<void *>(x)) == c;
}

method typed_method(t_object *destination, t_symbol *type)
{
    method fn = egetfn(destination, type);
    if (!is_inlet(destination) || reinterpret_cast<t_inlet *>(destination)->i_from != type)
        return fn;
    if (fn == as_method(inlet_bang))
        return as_method(inlet_bang_own);
    if (fn == as_method(inlet_int))
        return as_method(inlet_int_own);
    if (fn == as_method(inlet_float))
        return as_method(inlet_float_own);
    return fn;
}

} // namespace vyl::outlets

t_class *inlet_getclass(void)
{
    std::call_once(s_inlet_class_made, make_inlet_class);
    return s_inlet_class.load(std::memory_order_relaxed);
}

long inlet_checkin(t_inlet *x, t_symbol *type)
{
    if (!x->i_from) {
        if (!x->i_dest)
            return 0;
        method fn = zgetfn(x->i_dest, gensym("checkin"));
        if (!fn || fn == as_method(nullfn))
            return 0;
        return reinterpret_cast<long>(object_method(x->i_dest, gensym("checkin"), type));
    }
    if (x->i_from == type)
        return 0;
    if (numeric(type) && numeric(x->i_from))
        return 0;
    if (type == ps_list && numeric(x->i_from))
        return 0;
    return 1;
}

using vyl::native::call_as;

namespace {

/* Delivers one number atom through the receiver's int or float method;
   other atoms deliver nothing. */
void deliver_number(t_object *receiver, const t_atom &a)
{
    if (a.a_type == ATOMTYPE_LONG)
        call_as<void *>(getfn(receiver, ps_int), receiver, a.a_w.w_long);
    else if (a.a_type == ATOMTYPE_FLOAT)
        call_as<void *>(getfn(receiver, ps_float), receiver, a.a_w.w_float);
}

/* The extra inlets, or null when the slot holds none (or only the
   placeholder that keeps the extension table). */
t_inlet *extra_inlets(t_object *x)
{
    t_inlet *first = x->o_inlet;
    if (!first || object_classname(first) == gensym("obex_container"))
        return nullptr;
    return first;
}

void spread(t_object *x, short ac, t_atom *av)
{
    t_inlet *inlet = extra_inlets(x);
    for (short k = 1; k < ac && inlet; ++k, inlet = inlet->i_next)
        deliver_number(reinterpret_cast<t_object *>(inlet), av[k]);
    deliver_number(x, av[0]);
}

} // namespace

void stdlist(t_object *x, t_symbol *s, short ac, t_atom *av)
{
    if (ac <= 0 || !av || object_isnogood(x))
        return;
    t_class *c = object_class(x);
    if (c && c->c_tiny) {
        call_as<void *>(getfn(x, ps_list), x, s, static_cast<long>(ac), av);
        return;
    }
    method list = zgetfn(x, ps_list);
    if (list && list != as_method(nullfn)) {
        call_as<void *>(list, x, s, static_cast<long>(ac), av);
        return;
    }
    if (c)
        spread(x, ac, av);
    else
        deliver_number(x, av[0]);
}

void stdfloat(t_object *x, double f)
{
    call_as<void *>(egetfn(x, ps_int), x, vyl::atoms::float_to_long(f));
}
