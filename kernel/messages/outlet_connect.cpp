/*
 * Connecting and disconnecting outlets, the connection checks between typed
 * outlets and their destinations, queries on a chain, the "userconnect"
 * notices and the monitors on single connections. Threads.  Sends may run
 * on the main thread, and on any other thread only while it holds the timer
 * critical region of the sending patcher's scheduler; every clock a
 * scheduler runs (on the timer thread, or on a host thread that drives it)
 * runs inside that region, so clock callbacks may send.  Other threads
 * (audio, workers) hand their messages to the main thread or to a clock, or
 * take the region around their sends. Connections change only inside that
 * region, so an edit never overlaps a send of another thread.  An edit made
 * on a thread that is itself in the middle of a send (a receiver that
 * removes a patch cord) does not free the removed record at once: the
 * record is taken out of its chain, marked empty and kept until the
 * thread's outermost send returns, so the send in flight walks on safely
 * and skips it.
 *
 * Connection records: objects of the class "dll", one per patch cord,
 * doubly linked into an outlet's chain (or an inlet's list of sources). A
 * record's extension table holds the monitors attached to it by name; the
 * message debugger's watchpoints attach themselves as "monitor".
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "vyl/internal/native_call.h"
#include "outlet_guard.h"
#include "outlet_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/types.h"
#include "vyl/internal/critical.h"

using vyl::outlets::destination_owner;
using vyl::outlets::is_inlet;
using vyl::outlets::is_outlet;

namespace vyl::outlets {

namespace {

/* The timer region of the owner's scheduler; the default region when no
   scheduler is installed.  While no scheduler runs clocks of its own, every
   scheduler's region is the global one, so the owner's is not looked for:
   a document's load makes a cord for nearly every box. */
t_critical timer_region_of(t_object *owner)
{
    const t_kernel_hooks &h = g_kernel_hooks;
    const bool own_lists = !h.threads_possible || h.threads_possible();
    void *s = own_lists && h.object_scheduler ? h.object_scheduler(owner) : nullptr;
    return h.scheduler_critical ? h.scheduler_critical(s) : critical_getdefault();
}

} // namespace

EditRegion::EditRegion(t_object *owner) : region_(timer_region_of(owner))
{
    critical_enter(region_);
}

EditRegion::~EditRegion()
{
    critical_exit(region_);
}

namespace {

/* Writes the low `n` bytes of `value` at `at`, or zeros where they cannot
   hold all of it. */
void keep_low_bytes(char *at, uintptr_t value, size_t n)
{
    if (value >> (8 * n))
        value = 0;
    std::memcpy(at, &value, n);
}

} // namespace

void keep_sole_connection(t_outlet *x)
{
    const t_dll *only = x->o_dll;
    const bool sole = only && !only->d_next;
    char *bytes = reinterpret_cast<char *>(x);
    /* User-space addresses of x86-64 take 47 bits (56 with five-level
       paging, which hands such addresses out only when asked for them). */
    keep_low_bytes(bytes + kDestinationBytes, reinterpret_cast<uintptr_t>(sole ? only->d_x : nullptr),
                   sizeof(t_outlet) - kDestinationBytes);
    keep_low_bytes(bytes + kMethodBytes, reinterpret_cast<uintptr_t>(sole ? only->d_fn : nullptr),
                   offsetof(t_atom, a_w) - sizeof(short));
}

} // namespace vyl::outlets

namespace {

t_dll *record_for(t_outlet *x, void *destination)
{
    return vyl::outlets::find_record(x->o_dll, destination);
}

t_symbol *sym_checkin()
{
    static t_symbol *const s = gensym("checkin");
    return s;
}

bool has_method(t_object *x, t_symbol *s)
{
    method fn = zgetfn(x, s);
    return fn && fn != as_method(nullfn);
}

void refuse_by_checkin(t_outlet *x, t_object *destination)
{
    object_error(x->o_owner, "can't connect (%s) to (%s)", object_classname(x->o_owner)->s_name,
                 object_classname(destination_owner(destination))->s_name);
    post("(doesn't match \"%s\")", x->o_sym->s_name);
}

bool numeric_type(const t_symbol *type)
{
    return type == _sym_(list) || type == _sym_(float) || type == _sym_(int);
}

/* The destination's own answer to whether it takes the outlet's type. */
bool accepts_type(t_outlet *x, t_object *destination, long post)
{
    if (has_method(destination, sym_checkin())) {
        long refused = vyl::native::call_as<long>(zgetfn(destination, sym_checkin()), destination, x->o_sym);
        if (refused && post)
            refuse_by_checkin(x, destination);
        return !refused;
    }
    if (has_method(destination, x->o_sym) || has_method(destination, _sym_(anything)))
        return true;
    return numeric_type(x->o_sym) && (has_method(destination, _sym_(int)) || has_method(destination, _sym_(float)));
}

void unlink_record(t_outlet *x, t_dll *r)
{
    vyl::outlets::note_delivery_change();
    if (x->o_dll == r)
        x->o_dll = r->d_next;
    if (r->d_prev)
        r->d_prev->d_next = r->d_next;
    if (r->d_next)
        r->d_next->d_prev = r->d_prev;
    vyl::outlets::keep_sole_connection(x);
}

void call_userconnect(t_outlet *o)
{
    if (method fn = zgetfn(o->o_owner, gensym("userconnect")); fn && fn != as_method(nullfn))
        vyl::native::call_as<void *>(fn, o->o_owner, o);
}

/* Feedback cords around subpatchers can make the feeders form a ring, so
   each outlet is visited once. */
void check_feeders(t_outlet *x, std::vector<t_outlet *> &seen)
{
    if (std::find(seen.begin(), seen.end(), x) != seen.end())
        return;
    seen.push_back(x);
    for (t_dll *r = x->o_feeder->i_sources; r; r = r->d_next) {
        auto *source = static_cast<t_outlet *>(r->d_x);
        if (!source)
            continue;
        if (source->o_feeder)
            check_feeders(source, seen);
        else
            call_userconnect(source);
    }
}

} // namespace

long outlet_docheck(t_outlet *x, t_object *destination, long post)
{
    if (!destination)
        return 1;
    if (record_for(x, destination)) {
        if (post)
            object_warn(destination, "outlet_add: already in table");
        return 1;
    }
    if (!x->o_sym)
        return 0;
    return accepts_type(x, destination, post) ? 0 : 1;
}

long outlet_doadd(t_outlet *x, t_object *destination)
{
    t_dll *r = dll_new(x->o_dll);
    if (!r) {
        object_error(x->o_owner, "outlet_add: out of memory");
        return 1;
    }
    r->d_x = destination;
    r->d_fn = x->o_sym ? vyl::outlets::typed_method(destination, x->o_sym) : nullptr;
    __atomic_store_n(&x->o_dll, r, __ATOMIC_RELEASE);
    vyl::outlets::keep_sole_connection(x);
    vyl::outlets::note_delivery_change();
    if (is_inlet(destination))
        inlet_notify(reinterpret_cast<t_inlet *>(destination), x, r);
    return 0;
}

long outlet_add(t_outlet *x, t_object *destination)
{
    if (!is_outlet(x)) {
        bug("chainapply");
        return 1;
    }
    vyl::outlets::EditRegion region(x->o_owner);
    if (outlet_docheck(x, destination, 1))
        return 1;
    return outlet_doadd(x, destination);
}

t_critical outlet_edit_region(t_outlet *x)
{
    return vyl::outlets::timer_region_of(x->o_owner);
}

long outlet_canadd(t_outlet *x, t_object *destination)
{
    return is_outlet(x) && outlet_docheck(x, destination, 0) == 0 ? 1 : 0;
}

void outlet_rm(t_outlet *x, t_object *destination)
{
    if (!is_outlet(x)) {
        bug("chainapply");
        return;
    }
    vyl::outlets::EditRegion region(x->o_owner);
    t_dll *r = record_for(x, destination);
    if (!r) {
        bug("outlet_rm: wasn't in table");
        return;
    }
    if (is_inlet(destination))
        inlet_notify(reinterpret_cast<t_inlet *>(destination), x, nullptr);
    unlink_record(x, r);
    vyl::outlets::release_record(r);
}

long outlet_connected(t_outlet *x, t_object *object)
{
    for (t_dll *r = x ? x->o_dll : nullptr; r; r = r->d_next)
        if (r->d_x == object || (is_inlet(r->d_x) && static_cast<t_inlet *>(r->d_x)->i_owner == object))
            return 1;
    return 0;
}

t_object *outlet_get(t_outlet *x)
{
    return x && x->o_dll ? static_cast<t_object *>(x->o_dll->d_x) : nullptr;
}

long outlet_getorder(t_outlet *x, t_object *destination)
{
    long position = 0;
    for (t_dll *r = x ? x->o_dll : nullptr; r; r = r->d_next, ++position)
        if (r->d_x == destination)
            return position;
    return -1;
}

long outlet_hasmultipleconnections(t_outlet *x)
{
    return x && x->o_dll && x->o_dll->d_next ? 1 : 0;
}

void outlet_notify(t_outlet *x)
{
    if (!x)
        return;
    if (x->o_feeder)
        checkchain(x);
    else if (x->o_owner)
        call_userconnect(x);
}

void checkchain(t_outlet *x)
{
    std::vector<t_outlet *> seen;
    if (x && x->o_feeder)
        check_feeders(x, seen);
}

void outlet_addmonitor(t_outlet *x, t_object *monitor, t_object *destination, t_symbol *name, long flags)
{
    if (t_dll *r = x ? record_for(x, destination) : nullptr)
        dll_addentry(r, flags, name, monitor);
}

void outlet_removemonitor(t_outlet *x, t_object *destination, t_symbol *name, long flags)
{
    if (t_dll *r = x ? record_for(x, destination) : nullptr)
        dll_removeentry(r, flags, name);
}

namespace {

std::atomic<t_class *> s_dll_class{nullptr};
std::once_flag s_dll_class_made;

void make_dll_class()
{
    s_dll_class.store(class_new("dll", as_method(dll_new), as_method(dll_free), sizeof(t_dll), nullptr,
                                ATOMTYPE_CANT, 0),
                      std::memory_order_release);
}

/* Every cord made asks for the class: the once-guard only until it is made. */
t_class *dll_class()
{
    t_class *c = s_dll_class.load(std::memory_order_acquire);
    if (c)
        return c;
    dll_initclass();
    return s_dll_class.load(std::memory_order_acquire);
}

} // namespace

namespace vyl::outlets {

t_dll *find_record(t_dll *head, const void *x)
{
    for (t_dll *r = head; r; r = r->d_next)
        if (r->d_x == x)
            return r;
    return nullptr;
}

} // namespace vyl::outlets

void dll_initclass(void)
{
    std::call_once(s_dll_class_made, make_dll_class);
}

t_dll *dll_new(t_dll *next)
{
    t_class *c = dll_class();
    auto *x = c ? static_cast<t_dll *>(object_alloc(c)) : nullptr;
    if (!x)
        return nullptr;
    x->d_next = next;
    if (next)
        next->d_prev = x;
    return x;
}

void dll_free(t_dll *x)
{
    vyl::outlets::set_record_flags(x, 0);
    if (x->d_prev)
        x->d_prev->d_next = x->d_next;
    if (x->d_next)
        x->d_next->d_prev = x->d_prev;
    x->d_prev = nullptr;
    x->d_next = nullptr;
}

void dll_addentry(t_dll *x, long flags, t_symbol *name, t_object *monitor)
{
    if (!x || !name)
        return;
    vyl::outlets::set_record_flags(x, flags);
    vyl::outlets::note_delivery_change();
    object_obex_chuck(x, name);
    object_obex_storeflags(x, name, monitor, OBJ_FLAG_REF);
}

void dll_removeentry(t_dll *x, long flags, t_symbol *name)
{
    if (!x)
        return;
    vyl::outlets::set_record_flags(x, x->d_flags & ~static_cast<t_atom_long>(flags));
    vyl::outlets::note_delivery_change();
    if (name)
        object_obex_chuck(x, name);
}

void dll_notify(t_dll *x, t_symbol *name, t_symbol *s, long ac, t_atom *av)
{
    t_object *monitor = nullptr;
    if (x && name && object_obex_lookup(x, name, &monitor) == KERNEL_ERR_NONE && monitor)
        object_method(monitor, name, s, reinterpret_cast<void *>(ac), av);
}

namespace {

long ordinal_of(t_outlet *x)
{
    long n = 0;
    for (t_outlet *o = x && x->o_owner ? outlet_nth(x->o_owner, 0) : nullptr; o; o = o->o_nextout, ++n)
        if (o == x)
            return n;
    return -1;
}

void report(t_outlet *x, t_object **owner, long *ordinal)
{
    if (owner)
        *owner = x->o_owner;
    if (ordinal)
        *ordinal = ordinal_of(x);
}

/* The type of an outlet not fed through an inlet chain: its own. */
t_symbol *own_type(t_outlet *x, t_object **owner, long *ordinal)
{
    report(x, owner, ordinal);
    return x->o_sym;
}

/* Feeder chains can form rings (feedback around subpatchers): each outlet
   is looked at once. */
t_symbol *type_along(t_outlet *x, t_object **owner, long *ordinal, std::vector<t_outlet *> &seen)
{
    if (std::find(seen.begin(), seen.end(), x) != seen.end())
        return nullptr;
    seen.push_back(x);
    if (!x->o_feeder)
        return own_type(x, owner, ordinal);
    for (t_dll *r = x->o_feeder->i_sources; r; r = r->d_next)
        if (auto *source = static_cast<t_outlet *>(r->d_x))
            if (t_symbol *type = type_along(source, owner, ordinal, seen))
                return type;
    return nullptr;
}

} // namespace

t_symbol *outlet_gets2(t_outlet *x, t_object **owner, long *ordinal)
{
    if (!x)
        return nullptr;
    // Nearly every outlet carries its own type: no walk, no list of the
    // outlets seen (every cord made asks, for its paint).
    if (!x->o_feeder)
        return own_type(x, owner, ordinal);
    std::vector<t_outlet *> seen;
    return type_along(x, owner, ordinal, seen);
}

long outlet_gets2_nth(t_outlet *x, long n, t_object **owner, t_symbol **type, long *ordinal, long any)
{
    if (!x || n < 0)
        return 0;
    if (!x->o_feeder && n > 0 && !any)
        return 0;
    std::vector<t_outlet *> seen;
    // Nesting is short; the walk stops at a ring or past any real depth.
    while (x->o_feeder && seen.size() < 4096) {
        if (std::find(seen.begin(), seen.end(), x) != seen.end())
            return 0;
        seen.push_back(x);
        long position = 0;
        t_outlet *next = nullptr;
        for (t_dll *r = x->o_feeder->i_sources; r && !next; r = r->d_next, ++position)
            if (position >= n)
                next = static_cast<t_outlet *>(r->d_x);
        if (!next)
            return 0;
        x = next;
    }
    if (x->o_feeder)
        return 0;
    report(x, owner, ordinal);
    if (type)
        *type = x->o_sym;
    return 1;
}
