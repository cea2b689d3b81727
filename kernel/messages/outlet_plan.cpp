/*
 * Plans of deliveries: one value sent out of many untyped outlets of one
 * owner (the named bus) as a run of calls.  An untyped outlet otherwise
 * looks its receiver's method up on every send; a plan keeps, in chain
 * order, each connection's destination and the entry it calls, so that a
 * send that finds its plan holding only calls, as typed outlets do.
 * Every change of a method's function counts as a delivery change (the
 * index forgets the class, or the method object's setter counts it), so a
 * plan may keep the functions themselves.
 *
 * A plan holds while nothing it rests on changed: the caller's outlets
 * and its version of them, the selector, the kernel's count of delivery
 * changes (connections, record and outlet flags, index forgets) and the
 * method lists of the classes met.  It is only made where each delivery is
 * that of the short send: untyped outlets without flags, records without
 * monitors or break points, receivers whose class has the method and no
 * methods of single objects; otherwise the outlets take their plain sends.
 *
 * The run is one frame of the short send (outlet_guard.h): one depth
 * level, one stack comparison, one look at the debugger and the message
 * cache.  After each call it checks that nothing changed; when something
 * did (a receiver removed a cord, an overflow), the rest of that outlet's
 * chain is delivered as an untyped send delivers it and the later outlets
 * take their plain sends.
 */
#include <type_traits>
#include <vector>

#include "dispatch_internal.h"
#include "outlet_guard.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/outlet.h"

namespace vyl::outlets {
std::atomic<uint64_t> g_delivery_changes __attribute__((visibility("hidden"))){0};
}

using namespace vyl::outlets;
using vyl::native::call_as;

namespace {

struct Delivery {
    void *destination;
    method fn;
    t_dll *record;
    long outlet; /* its place in the caller's list */
};

/* A class as a plan found it. */
struct ClassState {
    const t_class *c;
    const t_messlist *list;
    t_ptr_int count;
    const void *methods;

    bool holds() const
    {
        return c->c_messlist == list && c->c_messcount == count && c->c_methods == methods &&
               !vyl::dispatch::has_object_methods(c);
    }
};

} // namespace

struct outlet_plan {
    /* What the plan was made for. */
    t_outlet *const *outlets = nullptr;
    long count = -1;
    unsigned long version = 0;
    t_symbol *selector = nullptr;
    uint64_t changes = 0;
    /* False when the outlets cannot be planned as they are now. */
    bool planned = false;
    /* Runs under way: a receiver may send through the same plan again, and
       the deliveries must then stay as they are. */
    int running = 0;
    std::vector<Delivery> deliveries;
    std::vector<ClassState> classes;
};

namespace {

uint64_t delivery_changes()
{
    return g_delivery_changes.load(std::memory_order_acquire);
}

inline bool made_for(const t_outlet_plan &p, t_outlet *const *outlets, long count, unsigned long version, t_symbol *s,
              uint64_t changes)
{
    return p.outlets == outlets && p.count == count && p.version == version && p.selector == s &&
           p.changes == changes;
}

inline bool classes_hold(const t_outlet_plan &p)
{
    for (const ClassState &k : p.classes)
        if (!k.holds())
            return false;
    return true;
}

/* The receiver's own method for the selector, as an untyped send finds
   it (never "anything"), or null. */
method method_of(t_object *x, t_class *c, t_symbol *s)
{
    t_messlist *entry = c ? vyl::dispatch::entry_for(x, c, s) : nullptr;
    return entry && entry != &g_mess_nonmethod ? entry->m_fun : nullptr;
}

/* Adds the connection's delivery; false when it is not the short send's. */
bool plan_record(t_outlet_plan &p, t_dll *r, long place, t_symbol *s)
{
    if (r->d_flags)
        return false;
    auto *x = static_cast<t_object *>(r->d_x);
    t_class *c = vyl::dispatch::kernel_class(x);
    if (!c || vyl::dispatch::has_object_methods(c))
        return false;
    method fn = method_of(x, c, s);
    if (!fn)
        return false;
    p.deliveries.push_back({x, fn, r, place});
    for (const ClassState &k : p.classes)
        if (k.c == c)
            return true;
    p.classes.push_back({c, c->c_messlist, c->c_messcount, c->c_methods});
    return true;
}

bool plan_outlets(t_outlet_plan &p, t_outlet *const *outlets, long count, t_symbol *s)
{
    for (long i = 0; i < count; i++) {
        t_outlet *x = outlets[i];
        if (!x)
            continue;
        if (x->o_sym || (x->o_flags & (OUTLET_FLAG_DISABLED | kOutletFlagProxyOwner)))
            return false;
        for (t_dll *r = x->o_dll; r; r = r->d_next)
            if (r->d_x && !plan_record(p, r, i, s))
                return false;
    }
    return true;
}

/* Makes the plan again; whether it serves. */
__attribute__((noinline)) bool replan(t_outlet_plan &p, t_outlet *const *outlets, long count,
                                      unsigned long version, t_symbol *s, uint64_t changes)
{
    p.outlets = outlets;
    p.count = count;
    p.version = version;
    p.selector = s;
    p.changes = changes;
    p.deliveries.clear();
    p.classes.clear();
    p.planned = plan_outlets(p, outlets, count, s);
    return p.planned;
}

/* Whether the plan serves this send, made again first when it is stale. */
inline bool plan_serves(t_outlet_plan &p, t_outlet *const *outlets, long count, unsigned long version,
                        t_symbol *s, uint64_t changes)
{
    if (__builtin_expect(made_for(p, outlets, count, version, s, changes) && (!p.planned || classes_hold(p)), 1))
        return p.planned;
    return !p.running && replan(p, outlets, count, version, s, changes);
}

/* One value and what it takes to send it. */
struct Bang {
    t_symbol *selector() const { return ps_bang; }
    void send(t_outlet *x) const { outlet_bang(x); }
    void call(method fn, void *destination) const { call_as<void *>(fn, destination); }
    long atoms(t_atom *) const { return 0; }
};

template <typename Number>
struct Value {
    t_symbol *sel;
    Number value;
    t_symbol *selector() const { return sel; }
    void send(t_outlet *x) const
    {
        if constexpr (std::is_same_v<Number, double>)
            outlet_float(x, value);
        else
            outlet_int(x, value);
    }
    void call(method fn, void *destination) const { call_as<void *>(fn, destination, value); }
    long atoms(t_atom *a) const
    {
        if constexpr (std::is_same_v<Number, double>)
            atom_setfloat(a, value);
        else
            atom_setlong(a, value);
        return 1;
    }
};

template <typename Message>
void send_plainly(t_outlet *const *outlets, long from, long count, const Message &m)
{
    for (long i = from; i < count; i++)
        if (outlets[i] && outlets[i]->o_dll)
            m.send(outlets[i]);
}

/* The rest of one outlet's chain after `r`, as an untyped send delivers
   it; false when an overflow silenced the outlet. */
template <typename Message>
bool deliver_rest(ThreadRecord &t, t_outlet *x, t_dll *r, const Message &m)
{
    for (r = r->d_next; r; r = r->d_next) {
        auto *destination = static_cast<t_object *>(r->d_x);
        if (!destination)
            continue;
        method fn = method_of(destination, vyl::dispatch::kernel_class(destination), m.selector());
        if (!fn) {
            nomess(destination, m.selector());
            continue;
        }
        if (r->d_flags & DLL_FLAG_MONITOR) {
            t_atom a;
            long ac = m.atoms(&a);
            dll_notify(r, ps_monitor, m.selector(), ac, &a);
        }
        m.call(fn, destination);
        if (s_outlet_insideoverflow.load(std::memory_order_relaxed) != 0 && silenced_by_overflow(t, x->o_owner))
            return false;
    }
    return true;
}

/* After a change in the middle of a run: the rest of the outlet of
   delivery `d`, then the plain sends of the later outlets. */
template <typename Message>
__attribute__((noinline, cold)) void finish_unplanned(ThreadRecord &t, t_outlet *const *outlets, long count,
                                                      const Delivery &d, const Message &m)
{
    /* The outlet itself may have gone from the caller's list. */
    if (t_outlet *x = outlets[d.outlet]) {
        bool silenced = s_outlet_insideoverflow.load(std::memory_order_relaxed) != 0 &&
                        silenced_by_overflow(t, x->o_owner);
        if (!silenced)
            deliver_rest(t, x, d.record, m);
    }
    send_plainly(outlets, d.outlet + 1, count, m);
}

/* Whether the run may go on after a call: no delivery changed (an
   overflow that begins counts as a change).  The debugger and the message
   cache are looked at once per run, as one outlet's send looks at them
   once. */
inline bool unchanged(uint64_t changes)
{
    return g_delivery_changes.load(std::memory_order_relaxed) == changes;
}

template <typename Message>
__attribute__((always_inline)) inline void send_planned(t_outlet *const *outlets, long count, t_outlet_plan *plan,
                                                        unsigned long version, const Message &m)
{
    ThreadRecord &t = thread_record();
    const uint64_t changes = delivery_changes();
    if (__builtin_expect(!plan || !short_frame_open() || stack_exhausted(t) ||
                             !plan_serves(*plan, outlets, count, version, m.selector(), changes),
                         0)) {
        send_plainly(outlets, 0, count, m);
        return;
    }
    ++t.depth;
    ++plan->running;
    for (const Delivery &d : plan->deliveries) {
        m.call(d.fn, d.destination);
        if (__builtin_expect(!unchanged(changes), 0)) {
            finish_unplanned(t, outlets, count, d, m);
            break;
        }
    }
    --plan->running;
    leave_depth(t, nullptr, false, 0);
}

} // namespace

t_outlet_plan *outlet_plan_new(void)
{
    return new (std::nothrow) t_outlet_plan;
}

void outlet_plan_free(t_outlet_plan *plan)
{
    delete plan;
}

void outlets_bang_planned(t_outlet *const *outlets, long count, t_outlet_plan *plan, unsigned long version)
{
    send_planned(outlets, count, plan, version, Bang{});
}

void outlets_int_planned(t_outlet *const *outlets, long count, t_outlet_plan *plan, unsigned long version,
                         t_atom_long n)
{
    send_planned(outlets, count, plan, version, Value<t_atom_long>{ps_int, n});
}

void outlets_float_planned(t_outlet *const *outlets, long count, t_outlet_plan *plan, unsigned long version,
                           double f)
{
    send_planned(outlets, count, plan, version, Value<double>{ps_float, f});
}
