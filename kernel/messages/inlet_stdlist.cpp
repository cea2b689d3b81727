/*
 * The default answers of a receiver: a list goes to its "list" method or,
 * without one, is spread over its inlets (atom 1 to inlet 1 and so on,
 * inlet 0 last), and a float goes to the "int" method of a class that has
 * only that one.
 */
#include "native_call.h"
#include "outlet_internal.h"
#include "vyl/class.h"
#include "vyl/common_symbols.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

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
    call_as<void *>(egetfn(x, ps_int), x, vyl::outlets::truncate_toward_zero(f));
}
