/*
 * The sends: bang, int, float, list and any other message out of an
 * outlet, delivered to every connection in chain order, depth first, on
 * the calling thread.  A typed outlet calls the method cached in each
 * connection record; any other outlet looks the receiver's method up for
 * each connection.  Also the report for a receiver without the method and
 * the send to the owners of one class.
 *
 * A connection removed while a send walks its chain is kept, emptied,
 * until the thread's outermost send returns (outlet_connect.cpp), so the
 * walk reads each record's successor after the delivery and skips emptied
 * records.
 */
#include "native_call.h"
#include "outlet_guard.h"
#include "outlet_internal.h"
#include "vyl/atom.h"
#include "vyl/common_symbols.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"

using namespace vyl::outlets;
using vyl::native::call_as;

namespace {

/* Delivers to each live connection: `find` answers what to call (null to
   skip the connection), `call` calls it. */
template <typename Find, typename Call>
__attribute__((always_inline)) inline bool walk_chain(Send send, const trace::Message &shown, Find find, Call call)
{
    for (t_dll *r = send.outlet->o_dll; r; r = r->d_next) {
        void *destination = r->d_x;
        if (!destination)
            continue;
        auto target = find(r, destination);
        if (!target)
            continue;
        if (!announce_delivery(send, r, shown))
            return false;
        call(target, destination);
        if (!keep_delivering(send))
            return false;
    }
    return true;
}

/* The receiver's own method for the selector, without "anything"; posts
   the report when there is none. */
method exact_method(void *destination, t_symbol *s)
{
    t_messlist *entry = object_mess(static_cast<t_object *>(destination), s);
    if (!entry || entry == &g_mess_nonmethod || !entry->m_fun) {
        nomess(static_cast<t_object *>(destination), s);
        return nullptr;
    }
    return entry->m_fun;
}

/* A one-value send calls the method cached in each record when the outlet
   has the message's type, and otherwise the receiver's own method, found
   for this call only. */
template <typename Call>
__attribute__((always_inline)) inline bool walk_value(Send send, const trace::Message &shown, Call call)
{
    if (send.outlet->o_sym == shown.selector)
        return walk_chain(send, shown, [](t_dll *r, void *) { return r->d_fn; }, call);
    return walk_chain(send, shown, [&](t_dll *, void *destination) { return exact_method(destination, shown.selector); },
                      call);
}

bool bad_atoms(t_outlet *x, t_symbol *s, short ac, t_atom *av)
{
    if (ac >= 0 && (ac == 0 || av))
        return false;
    object_error(x ? x->o_owner : nullptr, "%s: bad atom list (%d atoms)", s && s->s_name ? s->s_name : "list",
                 static_cast<int>(ac));
    return true;
}

void *send_anything(t_outlet *x, t_symbol *s, short ac, t_atom *av, long nofallback)
{
    if (bad_atoms(x, s, ac, av))
        return nullptr;
    const trace::Message shown{s, ac, av};
    return run_send(x, shown, [&](Send send) {
        return walk_chain(
            send, shown,
            [&](t_dll *, void *destination) {
                return typedmess_lookup(static_cast<t_object *>(destination), s, nofallback);
            },
            [&](t_messlist *entry, void *destination) {
                typedmess_fun(static_cast<t_object *>(destination), entry, s, ac, av);
            });
    });
}

} // namespace

void *outlet_bang(t_outlet *x)
{
    if (__builtin_expect(g_outlet_cache != 0, 0) && x)
        outlet_cache(x, ps_bang, 0, nullptr);
    const trace::Message shown{ps_bang, 0, nullptr};
    return run_send(x, shown, [&](Send send) {
        return walk_value(send, shown, [](method fn, void *destination) { call_as<void *>(fn, destination); });
    });
}

void *outlet_int(t_outlet *x, t_atom_long n)
{
    t_atom value;
    value.a_type = ATOMTYPE_LONG;
    value.a_w.w_long = n;
    if (__builtin_expect(g_outlet_cache != 0, 0) && x)
        outlet_cache(x, ps_int, 1, &value);
    const trace::Message shown{ps_int, 1, &value};
    return run_send(x, shown, [&](Send send) {
        return walk_value(send, shown, [n](method fn, void *destination) { call_as<void *>(fn, destination, n); });
    });
}

void *outlet_float(t_outlet *x, double f)
{
    t_atom value;
    value.a_type = ATOMTYPE_FLOAT;
    value.a_w.w_float = f;
    if (__builtin_expect(g_outlet_cache != 0, 0) && x)
        outlet_cache(x, ps_float, 1, &value);
    const trace::Message shown{ps_float, 1, &value};
    return run_send(x, shown, [&](Send send) {
        return walk_value(send, shown, [f](method fn, void *destination) { call_as<void *>(fn, destination, f); });
    });
}

void *outlet_list(t_outlet *x, t_symbol *s, short ac, t_atom *av)
{
    if (bad_atoms(x, ps_list, ac, av))
        return nullptr;
    if (__builtin_expect(g_outlet_cache != 0, 0) && x)
        outlet_cache(x, ps_list, ac, av);
    const trace::Message shown{s, ac, av};
    const trace::Message monitored{ps_list, ac, av};
    return run_send(x, shown, [&](Send send) {
        return walk_chain(
            send, monitored, [](t_dll *, void *destination) { return destination; },
            [&](void *, void *destination) { stdlist(static_cast<t_object *>(destination), ps_list, ac, av); });
    });
}

void *outlet_anything(t_outlet *x, t_symbol *s, short ac, t_atom *av)
{
    if (s == ps_list)
        return outlet_list(x, s, ac, av);
    if (__builtin_expect(g_outlet_cache != 0, 0) && x)
        outlet_cache(x, s, ac, av);
    return send_anything(x, s, ac, av, 0);
}

void *outlet_anything_exact(t_outlet *x, t_symbol *s, short ac, t_atom *av)
{
    return send_anything(x, s, ac, av, 1);
}

void nomess(t_object *object, t_symbol *s)
{
    if (!object || object->o_magic != OB_MAGIC)
        error("bad receiver");
    else if (!s)
        error("bad message");
    else
        object_error(object, "doesn't understand \"%s\"", s->s_name);
}

void *outlet_msg(t_outlet *x, t_symbol *classname, t_symbol *s, short ac, t_atom *av)
{
    if (!x || bad_atoms(x, s, ac, av))
        return nullptr;
    for (t_dll *r = x->o_dll; r; r = r->d_next) {
        if (!is_inlet(r->d_x))
            continue;
        t_object *owner = static_cast<t_inlet *>(r->d_x)->i_owner;
        if (owner && object_classname_compare(owner, classname))
            object_method(owner, s, reinterpret_cast<void *>(static_cast<long>(ac)), av);
    }
    return reinterpret_cast<void *>(1);
}
