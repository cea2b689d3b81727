/*
 * The sends: bang, int, float, list and any other message out of an
 * outlet, delivered to every connection in chain order, depth first, on
 * the calling thread.  A typed outlet calls the method cached in each
 * connection record; any other outlet looks the receiver's method up for
 * each connection, first in the thread's memory of answers
 * (answer_cache.h).  Also the report for a receiver without the method and
 * the send to the owners of one class.
 *
 * A connection removed while a send walks its chain is kept, emptied,
 * until the thread's outermost send returns (outlet_connect.cpp), so the
 * walk reads each record's successor after the delivery and skips emptied
 * records.
 */
#include "answer_cache.h"
#include "dispatch_internal.h"
#include "vyl/internal/native_call.h"
#include "outlet_guard.h"
#include "outlet_internal.h"
#include "symtab_static.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/class.h"
#include "vyl/internal/outlet.h"

using namespace vyl::outlets;
using vyl::native::call_as;

namespace {

/* Delivers to each live connection: `find` answers what to call (null to
   skip the connection), `call` calls it. */
template <typename Shown, typename Find, typename Call>
__attribute__((always_inline)) inline bool walk_chain(Send send, Shown shown, Find find, Call call)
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

/* The index answer the thread's last untyped one-value delivery used: a
   fan-out to objects of one class, the usual case, asks the same question
   of every connection. */
__thread const vyl::method_index::detail::Table *t_exact_table __attribute__((tls_model("local-exec"))) = nullptr;
__thread const vyl::method_index::detail::Slot *t_exact_slot __attribute__((tls_model("local-exec"))) = nullptr;

/* The class's entry for the selector through the index. */
t_messlist *indexed_entry(const t_object *x, t_class *c, t_symbol *s)
{
    using namespace vyl::method_index;
    const t_messlist *list = x->o_messlist - 1;
    if (t_exact_slot && still_answers(t_exact_table, t_exact_slot, list, c, s))
        return t_exact_slot->entry;
    const detail::Table *table = nullptr;
    if (const detail::Slot *slot = find_known_slot(list, c, s, &table)) {
        t_exact_table = table;
        t_exact_slot = slot;
        return slot->entry;
    }
    return detail::find_slow(c, s);
}

/* The receiver's own method for the selector ("bang", "int" or "float",
   never "free"), without "anything"; posts the report when there is none.
   This is entry_for, less the tests those selectors never need. */
method exact_method(void *destination, t_symbol *s)
{
    auto *x = static_cast<t_object *>(destination);
    t_class *c = vyl::dispatch::kernel_class(x);
    t_messlist *entry = nullptr;
    if (c && c->c_messlist) {
        const uint64_t seen = vyl::answers::epoch();
        if (__builtin_expect(vyl::dispatch::has_object_methods(c), 0))
            entry = vyl::dispatch::entry_for(x, c, s);
        else if ((entry = indexed_entry(x, c, s)) && entry->m_sym == s &&
                 vyl::dispatch::first_type(entry) != ATOMTYPE_CANT)
            vyl::answers::remember(x, s, entry, seen); /* what a typed message would find too */
    }
    if (!entry || entry == &g_mess_nonmethod || !entry->m_fun) {
        nomess(static_cast<t_object *>(destination), s);
        return nullptr;
    }
    return entry->m_fun;
}

/* A one-value send calls the method cached in each record when the outlet
   has the message's type, and otherwise the receiver's own method, found
   for this call only. */
template <typename Shown, typename Call>
__attribute__((always_inline)) inline bool walk_value(Send send, t_symbol *selector, Shown shown, Call call)
{
    if (send.outlet->o_sym == selector)
        return walk_chain(send, shown, [](t_dll *r, void *) { return r->d_fn; }, call);
    return walk_chain(send, shown, [&](t_dll *, void *destination) { return exact_method(destination, selector); },
                      call);
}

void set_number(t_atom *a, t_atom_long n)
{
    atom_setlong(a, n);
}

void set_number(t_atom *a, double f)
{
    atom_setfloat(a, f);
}

/* The one-atom message a number send shows, made only when asked; the
   atom lives in the maker, which outlives every use of the message. */
template <typename Number>
class NumberShown {
public:
    NumberShown(t_symbol *selector, Number value) : selector_(selector), value_(value) {}
    trace::Message operator()() const
    {
        set_number(&atom_, value_);
        return {selector_, 1, &atom_};
    }

private:
    t_symbol *selector_;
    Number value_;
    mutable t_atom atom_;
};

/* The message a bang send shows. */
class BangShown {
public:
    explicit BangShown(t_symbol *selector) : selector_(selector) {}
    trace::Message operator()() const { return {selector_, 0, nullptr}; }

private:
    t_symbol *selector_;
};

BangShown shown_of(t_symbol *selector)
{
    return BangShown(selector);
}

template <typename Number>
NumberShown<Number> shown_of(t_symbol *selector, Number value)
{
    return NumberShown<Number>(selector, value);
}

/* Records a one-value send into the outlet's cache. */
void record_value(t_outlet *x, t_symbol *selector)
{
    outlet_cache(x, selector, 0, nullptr);
}

template <typename Number>
void record_value(t_outlet *x, t_symbol *selector, Number value)
{
    t_atom a;
    set_number(&a, value);
    outlet_cache(x, selector, 1, &a);
}

bool bad_atoms(t_outlet *x, t_symbol *s, short ac, t_atom *av)
{
    if (ac >= 0 && (ac == 0 || av))
        return false;
    object_error(x ? x->o_owner : nullptr, "%s: bad atom list (%d atoms)", s && s->s_name ? s->s_name : "list",
                 static_cast<int>(ac));
    return true;
}

/* What an untyped send of any message delivers to one receiver: the
   method its class was found to answer the selector with, called plainly
   when it can be.  By value, so that the short frame keeps it in
   registers. */
struct AnyMessage {
    t_symbol *s;
    short ac;
    t_atom *av;
    long nofallback;

    __attribute__((always_inline)) t_messlist *find(void *destination) const
    {
        auto *receiver = static_cast<t_object *>(destination);
        if (!nofallback && receiver->o_magic == OB_MAGIC)
            if (t_messlist *entry = vyl::answers::find(receiver, s))
                return entry;
        return typedmess_lookup(receiver, s, nofallback);
    }

    __attribute__((always_inline)) void call(t_messlist *entry, void *destination) const
    {
        auto *receiver = static_cast<t_object *>(destination);
        void *result = nullptr;
        if (!vyl::dispatch::call_plainly(receiver, entry, s, ac, av, &result))
            typedmess_fun(receiver, entry, s, ac, av);
    }
};

/* The whole frame of such a send, for what the short frame leaves.  The
   out-of-line parts of the send take the message's words as arguments,
   each in a register, so that the short frame hands over to them with a
   jump. */
__attribute__((noinline)) void *send_anything_framed(t_outlet *x, t_symbol *s, short ac, t_atom *av, long nofallback)
{
    const AnyMessage m{s, ac, av, nofallback};
    auto shown = [&] { return trace::Message{m.s, m.ac, m.av}; };
    return run_send(x, shown, [&](Send send) {
        return walk_chain(
            send, shown, [m](t_dll *, void *destination) { return m.find(destination); },
            [m](t_messlist *entry, void *destination) { m.call(entry, destination); });
    });
}

/* The short frame of such a send through an outlet with several
   connections, or one whose copy in the outlet is not the record's. */
__attribute__((noinline)) VYL_SEND_PATH void *send_anything_fan(t_outlet *x, t_symbol *s, short ac, t_atom *av,
                                                                long nofallback)
{
    const AnyMessage m{s, ac, av, nofallback};
    return fast_send<false>(
        x, [m](void *destination) __attribute__((always_inline)) { return m.find(destination); },
        [m](t_messlist * entry, void *destination) __attribute__((always_inline)) { m.call(entry, destination); },
        [=] { return send_anything_framed(x, s, ac, av, nofallback); });
}

/* One delivery whose answer the thread does not remember: the whole
   lookup, then the call; false when there was nothing to call. */
__attribute__((noinline)) bool deliver_looked_up(void *destination, t_symbol *s, short ac, t_atom *av, long nofallback)
{
    const AnyMessage m{s, ac, av, nofallback};
    t_messlist *entry = typedmess_lookup(static_cast<t_object *>(destination), s, nofallback);
    if (entry)
        m.call(entry, destination);
    return entry != nullptr;
}

/* A delivery of a remembered answer that deliver_remembered leaves. */
__attribute__((noinline)) void deliver_entry(t_messlist *entry, void *destination, t_symbol *s, short ac, t_atom *av)
{
    AnyMessage{s, ac, av, 0}.call(entry, destination);
}

/* The calls of call_plainly whose every call is the last step of the
   delivery: an atom-list method, or one atom of the declared type; every
   other case goes out of line.  The atoms were checked (bad_atoms), and a
   remembered selector never begins "obj:" (answer_cache.h), so an
   atom-list method takes the message as it is. */
__attribute__((always_inline)) inline void deliver_remembered(t_messlist *entry, t_object *receiver, t_symbol *s,
                                                              short ac, t_atom *av)
{
    using namespace vyl::dispatch;
    if (!is_class_factory(receiver)) {
        if (first_type(entry) == ATOMTYPE_GIMME) {
            vyl::native::call_gimme(entry->m_fun, receiver, s, ac, av);
            return;
        }
        if (void *result; call_one_typed(receiver, entry, ac, av, &result))
            return;
    }
    deliver_entry(entry, receiver, s, ac, av);
}

/* The thread's first send, or an overflow (short_stack_exit). */
__attribute__((noinline, cold)) void *anything_stack_exit(t_outlet *x, t_symbol *s, short ac, t_atom *av,
                                                          long nofallback)
{
    return short_first_send(x) ? send_anything_framed(x, s, ac, av, nofallback) : nullptr;
}

/* A send while the outlet's messages are recorded: the short frames are
   closed meanwhile, so the whole frame serves it. */
__attribute__((noinline)) void *send_recorded(t_outlet *x, t_symbol *s, short ac, t_atom *av)
{
    outlet_cache(x, s, ac, av);
    if (bad_atoms(x, s, ac, av))
        return nullptr;
    return send_anything_framed(x, s, ac, av, 0);
}

/* A send of any message that the short frames do not serve: recorded
   while "eventprobing" is on (never an exact send), its atoms checked,
   then the whole frame. */
__attribute__((noinline)) void *send_anything_unserved(t_outlet *x, t_symbol *s, short ac, t_atom *av, long nofallback)
{
    if (!nofallback && g_outlet_cache != 0 && x)
        return send_recorded(x, s, ac, av);
    if (bad_atoms(x, s, ac, av))
        return nullptr;
    return send_anything_framed(x, s, ac, av, nofallback);
}

/* The usual cord, one connection, is delivered here, to the outlet's copy
   of its destination (sole_destination): the receiver's method is looked
   up, so the record's method is not compared.  Every call of the delivery
   is its last step, so that the frame keeps nothing across it.
   Recording turns a send switch on, so the short frame's one test of the
   switches stands for the test of recording too. */
__attribute__((always_inline)) inline void *send_anything(t_outlet *x, t_symbol *s, short ac, t_atom *av,
                                                          long nofallback)
{
    if (__builtin_expect(!x || !short_frame_serves(x), 0))
        return send_anything_unserved(x, s, ac, av, nofallback);
    if (bad_atoms(x, s, ac, av))
        return nullptr;
    t_dll *only = x->o_dll;
    if (!only)
        return ran_through();
    void *destination = sole_destination(x);
    if (__builtin_expect(!kept_sole_destination(destination, only), 0))
        return send_anything_fan(x, s, ac, av, nofallback);
    return one_delivery(
        [&]() __attribute__((always_inline)) {
            if (!destination)
                return false;
            auto *receiver = static_cast<t_object *>(destination);
            t_messlist *entry = nullptr;
            if (__builtin_expect(!nofallback && receiver->o_magic == OB_MAGIC, 1))
                entry = vyl::answers::find(receiver, s);
            if (__builtin_expect(!entry, 0))
                return deliver_looked_up(destination, s, ac, av, nofallback);
            deliver_remembered(entry, receiver, s, ac, av);
            return true;
        },
        [=] { return anything_stack_exit(x, s, ac, av, nofallback); });
}

template <typename... Value>
auto call_with(Value... value)
{
    return [value...](method fn, void *destination) { call_as<void *>(fn, destination, value...); };
}

/* The selector of a one-value send as the static symbol it is bound to
   (symbols_init binds ps_bang, ps_int and ps_float to these slots): its
   address is a constant, so that comparing it reads no global. */
template <t_symbol **Selector>
struct FixedSlot; /* only the three below: a one-value send is a bang, an int or a float */
template <>
struct FixedSlot<&ps_bang> {
    static constexpr int slot = vyl::symtab::STATIC_SLOT_BANG;
};
template <>
struct FixedSlot<&ps_int> {
    static constexpr int slot = vyl::symtab::STATIC_SLOT_INT;
};
template <>
struct FixedSlot<&ps_float> {
    static constexpr int slot = vyl::symtab::STATIC_SLOT_FLOAT;
};

template <t_symbol **Selector>
inline t_symbol *fixed_selector()
{
    return &vyl::symtab::static_symbols[FixedSlot<Selector>::slot];
}

/* The receiver's own method for a one-value send that the thread
   remembers, or null.  A remembered answer is the class's own method when
   it bears the selector (else it is the class's "anything"). */
template <t_symbol **Selector>
__attribute__((always_inline)) inline method remembered_method(void *destination)
{
    const t_messlist *known = vyl::answers::find(static_cast<t_object *>(destination), fixed_selector<Selector>());
    return known && known->m_sym == fixed_selector<Selector>() ? known->m_fun : nullptr;
}

/* The lookup of the untyped short frame; an object, so that it is
   inlined where the frame calls it. */
template <t_symbol **Selector>
struct FindExact {
    __attribute__((always_inline)) method operator()(void *destination) const
    {
        if (method fn = remembered_method<Selector>(destination))
            return fn;
        return exact_method(destination, *Selector);
    }
};

/* The whole frame of a one-value send (bang carries no value), for what
   the short frames leave. */
template <t_symbol **Selector, typename... Value>
__attribute__((noinline)) void *framed(t_outlet *x, Value... value)
{
    if (__builtin_expect(g_outlet_cache != 0, 0) && x)
        record_value(x, *Selector, value...);
    const auto shown = shown_of(*Selector, value...);
    return run_send(x, shown, [&](Send send) { return walk_value(send, *Selector, shown, call_with(value...)); });
}

/* The whole frame as what a short frame falls back on; it carries the
   send's words by value. */
template <t_symbol **Selector, typename... Value>
auto framed_later(t_outlet *x, Value... value)
{
    return [x, value...] { return framed<Selector>(x, value...); };
}

/* The short frame of a one-value send through an untyped outlet with
   several connections, or one whose copy in the outlet is not the
   record's. */
template <t_symbol **Selector, typename... Value>
__attribute__((noinline)) void *send_untyped_fan(t_outlet *x, Value... value)
{
    return fast_send<false>(x, FindExact<Selector>{}, call_with(value...), framed_later<Selector>(x, value...));
}

/* One delivery whose receiver's method the thread does not remember:
   the lookup, then the call; false when there was nothing to call. */
template <t_symbol **Selector, typename... Value>
__attribute__((noinline)) bool deliver_exact(void *destination, Value... value)
{
    method fn = exact_method(destination, *Selector);
    if (fn)
        call_as<void *>(fn, destination, value...);
    return fn != nullptr;
}

/* The thread's first send, or an overflow (short_stack_exit). */
template <t_symbol **Selector, typename... Value>
__attribute__((noinline, cold)) void *untyped_stack_exit(t_outlet *x, Value... value)
{
    return short_first_send(x) ? framed<Selector>(x, value...) : nullptr;
}

/* The short frame of a one-value send through an outlet with connections
   that the short frame serves (send_typed found both) but that is not of
   the value's type: an untyped outlet is delivered here, one of another
   type goes to the whole frame.  Out of line, so that the typed frame
   stays small and compares its outlet's type in memory; one connection is
   delivered here, to the outlet's copy of its destination, as a send of
   any message is.  `only` is the outlet's first record as the typed
   frame read it, after the words of the send so that they stay in the
   registers the whole frame takes them in. */
template <t_symbol **Selector, typename... Value>
__attribute__((noinline)) VYL_SEND_PATH void *send_untyped(t_outlet *x, Value... value, t_dll *only)
{
    if (x->o_sym)
        return framed<Selector>(x, value...);
    void *destination = sole_destination(x);
    if (__builtin_expect(!kept_sole_destination(destination, only), 0))
        return send_untyped_fan<Selector>(x, value...);
    return one_delivery(
        [&]() __attribute__((always_inline)) {
            if (!destination)
                return false;
            method fn = remembered_method<Selector>(destination);
            if (!fn)
                return deliver_exact<Selector>(destination, value...);
            call_as<void *>(fn, destination, value...);
            return true;
        },
        [=] { return untyped_stack_exit<Selector>(x, value...); });
}

/* A typed outlet with several connections, or with one whose copy in
   the outlet is not the record's (sole_connection). */
template <t_symbol **Selector, typename... Value>
__attribute__((noinline)) VYL_SEND_PATH void *send_typed_fan(t_outlet *x, Value... value)
{
    t_dll *first = x->o_dll;
    return in_short_frame(
        x,
        [&]() __attribute__((always_inline)) {
            return deliver_value<true>(x, first, FindExact<Selector>{}, call_with(value...));
        },
        framed_later<Selector>(x, value...));
}

/* A send through an outlet of the value's type.  The usual cord, one
   connection, is delivered here, through the outlet's copy of it
   (sole_connection): the frame keeps nothing across the call, and the
   value stays where the caller put it.  An outlet without connections, of
   whatever type, is done with before its type is compared. */
template <t_symbol **Selector, typename... Value>
__attribute__((always_inline)) inline void *send_typed(t_outlet *x, Value... value)
{
    if (__builtin_expect(!x || !short_frame_serves(x), 0))
        return framed<Selector>(x, value...);
    t_dll *only = x->o_dll;
    if (!only)
        return ran_through();
    if (__builtin_expect(x->o_sym != fixed_selector<Selector>(), 0))
        return send_untyped<Selector, Value...>(x, value..., only);
    const SoleConnection sole = sole_connection(x);
    if (__builtin_expect(!kept_sole(sole, only), 0))
        return send_typed_fan<Selector>(x, value...);
    return in_short_frame(
        x,
        [&]() __attribute__((always_inline)) {
            call_as<void *>(sole.fn, sole.destination, value...);
            return true;
        },
        framed_later<Selector>(x, value...));
}

} // namespace

VYL_SEND_PATH void *outlet_bang(t_outlet *x)
{
    return send_typed<&ps_bang>(x);
}

VYL_SEND_PATH void *outlet_int(t_outlet *x, t_atom_long n)
{
    return send_typed<&ps_int>(x, n);
}

VYL_SEND_PATH void *outlet_float(t_outlet *x, double f)
{
    return send_typed<&ps_float>(x, f);
}

void *outlet_list(t_outlet *x, t_symbol *s, short ac, t_atom *av)
{
    if (bad_atoms(x, ps_list, ac, av))
        return nullptr;
    if (__builtin_expect(g_outlet_cache != 0, 0) && x)
        outlet_cache(x, ps_list, ac, av);
    auto shown = [&] { return trace::Message{s, ac, av}; };
    auto monitored = [&] { return trace::Message{ps_list, ac, av}; };
    return run_send(x, shown, [&](Send send) {
        return walk_chain(
            send, monitored, [](t_dll *, void *destination) { return destination; },
            [&](void *, void *destination) { stdlist(static_cast<t_object *>(destination), ps_list, ac, av); });
    });
}

VYL_SEND_PATH void *outlet_anything(t_outlet *x, t_symbol *s, short ac, t_atom *av)
{
    if (s == ps_list)
        return outlet_list(x, s, ac, av);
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
