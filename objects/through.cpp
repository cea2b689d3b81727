/*
 * The named bus "through".  A bus is bound as its name's thing and counts
 * the objects holding it; each scheduler with receivers on the bus has a
 * peer (an object of the same class) whose outlet the receivers hang on.
 *
 * A send delivers to the bus's own outlet and to each peer: at once when the
 * peer serves the sender's scheduler (or the sender is the main thread, or
 * both schedulers run on the global time), otherwise through the peer's
 * clock on the peer's scheduler, from a record holding a copy of the atoms
 * that the sends to every such peer share; the last delivery of a record
 * frees it and runs the send's completion.
 *
 * The peer list is kept in slots that are written under the write lock and
 * read atomically.  A send from another thread than the main one takes its
 * peers under the read lock (each held by a count for the length of the
 * send), never delivering under it.  So adding a receiver can wait for the
 * write lock, and a receiver that adds or removes receives while it is
 * being delivered to cannot lock itself out.  A peer's count is its
 * receivers plus the sends holding it; whoever drops it to zero takes the
 * peer out of the list and has it freed on the main thread inside its
 * scheduler's timer region, so no clock of the peer is running meanwhile.
 * Since peers are freed on the main thread only, a main-thread send reads
 * the slots without the lock and holds nothing: a peer the main thread
 * would free during such a send is freed when the send ends.
 *
 * The outlets of "receive" objects are kept in a list of their own in the
 * peer and sent to straight from it, saving the kernel's hop from one
 * outlet into another.  The list follows the kernel's rule for outlets: it
 * changes only inside the timer region of the peer's scheduler, and slots
 * are emptied, never moved, so a send walking it on the thread that edits
 * it walks on safely.  Bang, int and float reach them through the
 * kernel's plans of their deliveries (vyl/internal/outlet.h), which call
 * each receiver's method without looking it up: the main thread has a plan
 * of its own, the other threads share one (see ReceiverChunk).  A send
 * from the main thread that no sender object hears needs neither a request
 * nor atoms, since every target takes it at once.
 */
#include <algorithm>
#include <atomic>
#include <iterator>
#include <new>
#include <optional>
#include <vector>

#include "objects_internal.h"
#include "through_internal.h"
#include "vyl/internal/through.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/post.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/types.h"

namespace {

/* One deferred delivery of a send, shared by the peers it is waiting for. */
struct Dispatch {
    std::atomic<int> holds{1};
    t_symbol *selector;
    std::vector<t_atom> atoms;
    t_through_completion completion;
    void *arg;
};

void release(Dispatch *d)
{
    if (d->holds.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    t_through_completion completion = d->completion;
    void *arg = d->arg;
    delete d;
    if (completion)
        completion(arg);
}

/* The receive outlets of a peer, in chunks that never move.  Slots past
   `used` have never held an outlet, so a send stops there.  One-value
   sends deliver through the chunk's plans, which hold while the version
   (counting the edits) stays: the main thread has one of its own, and the
   other threads share one, taken by one thread at a time (the others, and
   the same thread sending again from inside, take the plain sends). */
struct ReceiverChunk {
    ReceiverChunk() = default;
    ReceiverChunk(const ReceiverChunk &) = delete;
    ReceiverChunk &operator=(const ReceiverChunk &) = delete;
    ~ReceiverChunk()
    {
        outlet_plan_free(plan);
        outlet_plan_free(shared_plan);
    }
    t_outlet *slots[15] = {};
    int used = 0;
    std::atomic<unsigned long> version{0};
    t_outlet_plan *plan = nullptr;        /* made and used by the main thread */
    t_outlet_plan *shared_plan = nullptr; /* made and used while `shared_taken` is held */
    std::atomic<bool> shared_taken{false};
    ReceiverChunk *next = nullptr;
};

/* The peers of a bus, in chunks that never move: written under the write
   lock, read without a lock by main-thread sends (slots past `used` have
   never held a peer). */
struct PeerChunk {
    static constexpr int kSlots = 6;
    std::atomic<t_through *> slots[kSlots] = {};
    std::atomic<int> used{0};
    std::atomic<PeerChunk *> next{nullptr};
};

/* The parts of a bus or peer that need construction. */
struct State {
    ReceiverChunk receivers;                 /* under the owner's timer region */
    std::vector<Dispatch *> pending;         /* under the pending region */
    PeerChunk peers;                         /* the bus's; see PeerChunk */
    std::vector<t_atom> data;                /* the common value, under the data lock */
    t_systhread_mutex datalock = nullptr;
};

} // namespace

struct through {
    t_object ob;
    t_symbol *name;
    std::atomic<int32_t> references;
    t_scheduler *owner;
    t_outlet *out; /* the object's own outlet */
    t_critical pendinglock;
    t_clock *clock;
    t_systhread_rwlock peerlock;
    State *state;
};

namespace {

t_class *s_through_class = nullptr;
t_symbol *s_handlesend = nullptr;

t_outlet *outlet_of(t_through *x)
{
    return x->out;
}

void through_sendpending(t_through *x);

void through_free(t_through *x)
{
    if (x->clock)
        object_free(x->clock);
    if (!x->owner && x->name && x->name->s_thing == &x->ob)
        x->name->s_thing = nullptr;
    if (x->peerlock)
        systhread_rwlock_free(x->peerlock);
    for (Dispatch *d : x->state->pending)
        release(d);
    if (x->state->datalock)
        systhread_mutex_free(x->state->datalock);
    critical_free(x->pendinglock);
    for (ReceiverChunk *c = x->state->receivers.next; c;) {
        ReceiverChunk *next = c->next;
        delete c;
        c = next;
    }
    for (PeerChunk *c = x->state->peers.next.load(std::memory_order_relaxed); c;) {
        PeerChunk *next = c->next.load(std::memory_order_relaxed);
        delete c;
        c = next;
    }
    delete x->state;
}

/* Main-thread sends walk the peers without holding them; a peer the main
   thread would free meanwhile waits until the outermost such send ends.
   Both are touched by the main thread only. */
int s_main_walks = 0;
std::vector<t_through *> s_freed_while_walking;

/* Frees a peer on the main thread, inside its scheduler's timer region. */
void free_peer_now(t_through *peer)
{
    if (s_main_walks) {
        s_freed_while_walking.push_back(peer);
        return;
    }
    t_critical region = scheduler_get_timer_critical(peer->owner);
    critical_enter(region);
    object_free(peer);
    critical_exit(region);
}

void free_peer(t_through *peer)
{
    if (systhread_ismainthread())
        free_peer_now(peer);
    else
        defer_low(peer, as_method(free_peer_now), nullptr, 0, nullptr);
}

void hold(t_through *x)
{
    x->references.fetch_add(1, std::memory_order_relaxed);
}

/* Calls `visit` for each peer of the bus until it answers true; true when
   one did.  Safe without the peer lock, as the slots are atomic and chunks
   never move or go away before the bus. */
template <typename Visit>
bool each_peer(t_through *bus, Visit visit)
{
    for (PeerChunk *c = &bus->state->peers; c; c = c->next.load(std::memory_order_acquire)) {
        const int used = c->used.load(std::memory_order_acquire);
        for (int i = 0; i < used; i++)
            if (t_through *peer = c->slots[i].load(std::memory_order_acquire); peer && visit(c->slots[i], peer))
                return true;
    }
    return false;
}

/* Puts a peer into the first free slot; under the write lock. */
void append_peer_locked(t_through *bus, t_through *peer)
{
    PeerChunk *last = nullptr;
    for (PeerChunk *c = &bus->state->peers; c; last = c, c = c->next.load(std::memory_order_relaxed))
        for (int i = 0; i < PeerChunk::kSlots; i++)
            if (!c->slots[i].load(std::memory_order_relaxed)) {
                c->slots[i].store(peer, std::memory_order_release);
                if (c->used.load(std::memory_order_relaxed) <= i)
                    c->used.store(i + 1, std::memory_order_release);
                return;
            }
    auto *fresh = new PeerChunk;
    fresh->slots[0].store(peer, std::memory_order_relaxed);
    fresh->used.store(1, std::memory_order_relaxed);
    last->next.store(fresh, std::memory_order_release);
}

/* Drops one count of a peer; the last takes it out of the bus and frees
   it.  The peer is only read after it is found in the list, where it stays
   alive until it is taken out. */
void release_peer(t_through *bus, t_through *peer)
{
    if (peer->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    bool remove = false;
    systhread_rwlock_wrlock(bus->peerlock);
    each_peer(bus, [&](std::atomic<t_through *> &slot, t_through *found) {
        if (found != peer)
            return false;
        if (peer->references.load(std::memory_order_acquire) == 0) {
            slot.store(nullptr, std::memory_order_release);
            remove = true;
        }
        return true;
    });
    systhread_rwlock_wrunlock(bus->peerlock);
    if (remove)
        free_peer(peer);
}

t_through *find_peer_locked(t_through *bus, t_scheduler *scheduler)
{
    t_through *match = nullptr;
    each_peer(bus, [&](std::atomic<t_through *> &, t_through *peer) {
        if (peer->owner == scheduler)
            match = peer;
        return match != nullptr;
    });
    return match;
}

/* What one send carries to every target. */
struct Request {
    bool main;           /* sent on the main thread */
    t_scheduler *sender; /* none on the main thread */
    long flags;
    t_symbol *selector;
    long count;
    t_atom *atoms;
    t_through_completion completion;
    void *arg;
    Dispatch *record;
};

bool both_on_global_time(t_scheduler *a, t_scheduler *b)
{
    return a->s_chained && b->s_chained;
}

void defer_to(t_through *target, Request &r)
{
    if (!r.record)
        r.record = new Dispatch{{1}, r.selector, std::vector<t_atom>(r.atoms, r.atoms + r.count), r.completion,
                                r.arg};
    r.record->holds.fetch_add(1, std::memory_order_relaxed);
    critical_enter(target->pendinglock);
    target->state->pending.push_back(r.record);
    critical_exit(target->pendinglock);
    double sender_time = 0, target_time = 0;
    scheduler_gettime(r.sender, &sender_time);
    scheduler_gettime(target->owner, &target_time);
    clock_fdelay(target->clock, sender_time - target_time);
}

void send_now(t_through *target, t_symbol *s, long argc, t_atom *argv, bool main);

void dispatch_to(t_through *target, Request &r)
{
    t_scheduler *owner = target->owner;
    if (r.sender && owner && r.sender != owner && !both_on_global_time(r.sender, owner)) {
        if (!(r.flags & THROUGH_FLAG_NODEFER))
            defer_to(target, r);
        return;
    }
    send_now(target, r.selector, r.count, r.atoms, r.main);
}

/* The peers of a send from another thread than the main one, held for its
   length, since the main thread may free them meanwhile; a bus rarely has
   more than a few, kept without a heap block. */
class HeldPeers {
public:
    explicit HeldPeers(t_through *bus) : bus_(bus)
    {
        systhread_rwlock_rdlock(bus->peerlock);
        each_peer(bus, [this](std::atomic<t_through *> &, t_through *peer) {
            if (count_ == kInline)
                more_.assign(inline_, inline_ + kInline);
            if (count_ >= kInline)
                more_.push_back(peer);
            else
                inline_[count_] = peer;
            count_++;
            hold(peer);
            return false;
        });
        systhread_rwlock_rdunlock(bus->peerlock);
    }
    ~HeldPeers()
    {
        t_through **held = items();
        for (size_t i = 0; i < count_; i++)
            release_peer(bus_, held[i]);
    }
    HeldPeers(const HeldPeers &) = delete;
    HeldPeers &operator=(const HeldPeers &) = delete;
    t_through **begin() { return items(); }
    t_through **end() { return items() + count_; }

private:
    static constexpr size_t kInline = 8;
    t_through **items() { return count_ > kInline ? more_.data() : inline_; }
    t_through *bus_;
    size_t count_ = 0;
    t_through *inline_[kInline];
    std::vector<t_through *> more_;
};

/* Marks a stretch of the main thread during which no peer is freed: the
   peers freed meanwhile go when the outermost stretch ends. */
class MainWalk {
public:
    MainWalk() { s_main_walks++; }
    ~MainWalk()
    {
        if (--s_main_walks == 0)
            while (!s_freed_while_walking.empty()) {
                t_through *peer = s_freed_while_walking.back();
                s_freed_while_walking.pop_back();
                free_peer_now(peer);
            }
    }
    MainWalk(const MainWalk &) = delete;
    MainWalk &operator=(const MainWalk &) = delete;
};

/* Runs `deliver(main)`, which sends to one target at once; on the main
   thread a receiver may free the last receive of that target, whose peer
   then waits until the delivery ends. */
template <typename Deliver>
void deliver_at_once(Deliver deliver)
{
    const bool main = systhread_ismainthread();
    std::optional<MainWalk> walking;
    if (main)
        walking.emplace();
    deliver(main);
}

/* A main-thread send's walk of the peers: none is freed before the walk
   ends, so none needs holding. */
template <typename Visit>
void main_walk(t_through *bus, Visit visit)
{
    MainWalk walking;
    each_peer(bus, [&visit](std::atomic<t_through *> &, t_through *peer) {
        visit(peer);
        return false;
    });
}

/* Finds or makes the peer of a scheduler and holds it for a receiver. */
t_through *hold_peer(t_through *bus, t_scheduler *scheduler)
{
    systhread_rwlock_wrlock(bus->peerlock);
    t_through *peer = find_peer_locked(bus, scheduler);
    if (!peer && (peer = through_alloc(scheduler, bus->name)))
        append_peer_locked(bus, peer);
    if (peer)
        hold(peer);
    systhread_rwlock_wrunlock(bus->peerlock);
    if (!peer)
        bug("through_add: peer is NULL!");
    return peer;
}

/* Runs an edit of a peer's receive list inside its scheduler's region. */
template <typename Edit>
void edit_receivers(t_through *peer, Edit edit)
{
    t_critical region = scheduler_get_timer_critical(peer->owner);
    critical_enter(region);
    edit(peer->state->receivers);
    for (ReceiverChunk *c = &peer->state->receivers; c; c = c->next)
        c->version.fetch_add(1, std::memory_order_relaxed);
    critical_exit(region);
}

/* Calls `send` on the target's outlet and on each receive outlet it
   holds; outlets without connections are skipped. */
template <typename Send>
void each_outlet(t_through *target, Send send)
{
    t_outlet *own = outlet_of(target);
    if (own->o_dll)
        send(own);
    for (ReceiverChunk *c = &target->state->receivers; c; c = c->next)
        for (int i = 0; i < c->used; i++)
            if (t_outlet *out = c->slots[i]; out && out->o_dll)
                send(out);
}

/* One value as the sends of a target deliver it: out of the target's own
   outlet plainly, out of its receive outlets through their plans. */
struct BangOut {
    void plain(t_outlet *out) const { outlet_bang(out); }
    void planned(t_outlet **outs, long n, t_outlet_plan *plan, unsigned long version) const
    {
        outlets_bang_planned(outs, n, plan, version);
    }
};

struct IntOut {
    t_atom_long n;
    void plain(t_outlet *out) const { outlet_int(out, n); }
    void planned(t_outlet **outs, long count, t_outlet_plan *plan, unsigned long version) const
    {
        outlets_int_planned(outs, count, plan, version, n);
    }
};

struct FloatOut {
    double f;
    void plain(t_outlet *out) const { outlet_float(out, f); }
    void planned(t_outlet **outs, long n, t_outlet_plan *plan, unsigned long version) const
    {
        outlets_float_planned(outs, n, plan, version, f);
    }
};

/* Delivers a one-value message to a target at once, on the main thread. */
template <typename Out>
__attribute__((always_inline)) inline void send_at_once(t_through *target, const Out &value)
{
    if (t_outlet *own = outlet_of(target); own->o_dll)
        value.plain(own);
    for (ReceiverChunk *c = &target->state->receivers; c; c = c->next) {
        if (!c->used)
            continue;
        if (!c->plan)
            c->plan = outlet_plan_new();
        value.planned(c->slots, long(c->used), c->plan, c->version.load(std::memory_order_relaxed));
    }
}

/* The same on another thread, through the shared plans when they are free
   (a null plan stands for the plain sends). */
template <typename Out>
void send_at_once_shared(t_through *target, const Out &value)
{
    if (t_outlet *own = outlet_of(target); own->o_dll)
        value.plain(own);
    for (ReceiverChunk *c = &target->state->receivers; c; c = c->next) {
        if (!c->used)
            continue;
        const unsigned long version = c->version.load(std::memory_order_relaxed);
        if (c->shared_taken.exchange(true, std::memory_order_acquire)) {
            value.planned(c->slots, long(c->used), nullptr, version);
            continue;
        }
        if (!c->shared_plan)
            c->shared_plan = outlet_plan_new();
        value.planned(c->slots, long(c->used), c->shared_plan, version);
        c->shared_taken.store(false, std::memory_order_release);
    }
}

template <typename Out>
void send_value_at_once(t_through *target, const Out &value, bool main)
{
    if (main)
        send_at_once(target, value);
    else
        send_at_once_shared(target, value);
}

/* A one-value message to a target at once, through the plans; false for
   other messages. */
bool send_planned(t_through *target, t_symbol *s, long argc, t_atom *argv, bool main)
{
    if (s == _sym_(float))
        send_value_at_once(target, FloatOut{argc > 0 ? atom_getfloat(argv) : 0.0}, main);
    else if (s == _sym_(int))
        send_value_at_once(target, IntOut{argc > 0 ? atom_getlong(argv) : 0}, main);
    else if (s == _sym_(bang))
        send_value_at_once(target, BangOut{}, main);
    else
        return false;
    return true;
}

/* A one-value send from the main thread that no sender object hears:
   every target takes it at once, so it needs no request and no atoms. */
template <typename Out>
void send_from_main(t_through *bus, const Out &value)
{
    /* Receives hang on peers only: the bus has its own outlet alone. */
    if (t_outlet *own = outlet_of(bus); own->o_dll)
        value.plain(own);
    main_walk(bus, [&value](t_through *peer) { send_at_once(peer, value); });
}

void send_now(t_through *target, t_symbol *s, long argc, t_atom *argv, bool main)
{
    // One-value messages go through the receive outlets' plans.
    if (send_planned(target, s, argc, argv, main))
        return;
    if (s == _sym_(list)) {
        each_outlet(target, [&](t_outlet *out) { outlet_list(out, _sym_(list), short(argc), argv); });
    } else {
        each_outlet(target, [&](t_outlet *out) { outlet_anything(out, s, short(argc), argv); });
    }
}

void through_sendpending(t_through *x)
{
    std::vector<Dispatch *> waiting;
    critical_enter(x->pendinglock);
    waiting.swap(x->state->pending);
    critical_exit(x->pendinglock);
    deliver_at_once([&](bool main) {
        for (Dispatch *d : waiting)
            send_now(x, d->selector, long(d->atoms.size()), d->atoms.data(), main);
    });
    for (Dispatch *d : waiting)
        release(d);
}

void through_bang(t_through *x)
{
    through_scheduler_bang(x, scheduler_get(), nullptr, 0);
}

void through_int(t_through *x, t_atom_long n)
{
    through_scheduler_int(x, scheduler_get(), nullptr, 0, n);
}

void through_float(t_through *x, double f)
{
    through_scheduler_float(x, scheduler_get(), nullptr, 0, f);
}

void through_list(t_through *x, t_symbol *s, long argc, t_atom *argv)
{
    through_scheduler_list(x, scheduler_get(), nullptr, 0, s, argc, argv);
}

void through_anything(t_through *x, t_symbol *s, long argc, t_atom *argv)
{
    through_scheduler_anything(x, scheduler_get(), nullptr, 0, s, argc, argv);
}

} // namespace

void through_initclass(void)
{
    if (s_through_class)
        return;
    t_class *c = class_new("through", nullptr, as_method(through_free), sizeof(t_through), nullptr, 0);
    class_addmethod(c, as_method(through_bang), "bang", 0);
    class_addmethod(c, as_method(through_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(through_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(through_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(through_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(method_false), "dblclick", ATOMTYPE_CANT, 0);
    if (class_register(_sym_(nobox), c) == KERNEL_ERR_NONE)
        s_through_class = c;
    s_handlesend = gensym("handlesend");
    gensym("#S");
}

t_through *through_alloc(t_scheduler *owner, t_symbol *name)
{
    auto *x = static_cast<t_through *>(object_alloc(s_through_class));
    if (!x)
        return nullptr;
    new (&x->references) std::atomic<int32_t>(0);
    x->state = new State;
    x->out = outlet_new(x, nullptr);
    x->name = name;
    x->owner = owner;
    if (owner)
        object_obex_storeflags(x, gensym("#S"), reinterpret_cast<t_object *>(owner), 2);
    x->clock = owner ? clock_new_withscheduler(x, as_method(through_sendpending), owner)
                     : clock_new(x, as_method(through_sendpending));
    critical_new(&x->pendinglock);
    if (!owner) {
        systhread_rwlock_new(&x->peerlock, 0);
        systhread_mutex_new(&x->state->datalock, 0);
    }
    return x;
}

t_through *through_new(t_symbol *name)
{
    t_object *thing = name->s_thing;
    if (thing && object_class(thing) != s_through_class) {
        error("%s: already exists", name->s_name);
        return nullptr;
    }
    auto *bus = reinterpret_cast<t_through *>(thing);
    if (!bus) {
        bus = through_alloc(nullptr, name);
        if (!bus)
            return nullptr;
        name->s_thing = &bus->ob;
    }
    hold(bus);
    return bus;
}

void through_detach(t_through *bus)
{
    if (bus && bus->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        object_free(bus);
}

t_symbol *through_name(t_through *bus)
{
    return bus ? bus->name : nullptr;
}

long through_add(t_through *bus, t_scheduler *scheduler, t_object *receiver)
{
    if (!bus) {
        bug("through_add: peer is NULL!");
        return -1;
    }
    t_through *target = scheduler ? hold_peer(bus, scheduler) : bus;
    if (!target)
        return -1;
    outlet_add(outlet_of(target), receiver);
    return 0;
}

void through_rm(t_through *bus, t_scheduler *scheduler, t_object *receiver)
{
    if (!bus)
        return;
    if (!scheduler) {
        outlet_rm(outlet_of(bus), receiver);
        return;
    }
    t_through *peer = through_findpeer(bus, scheduler);
    if (!peer)
        return;
    outlet_rm(outlet_of(peer), receiver);
    release_peer(bus, peer);
}

t_through *through_findpeer(t_through *bus, t_scheduler *scheduler)
{
    if (!bus || !bus->peerlock)
        return nullptr;
    systhread_rwlock_rdlock(bus->peerlock);
    t_through *peer = find_peer_locked(bus, scheduler);
    systhread_rwlock_rdunlock(bus->peerlock);
    return peer;
}

void through_scheduler_sendit_extended(t_through *bus, t_scheduler *scheduler, t_object *sender, long flags,
                                       t_symbol *s, long argc, t_atom *argv, t_through_completion completion,
                                       void *arg)
{
    if (!bus)
        return;
    const bool main = systhread_ismainthread();
    Request r{main, main ? nullptr : scheduler, flags, s, argc, argv, completion, arg, nullptr};
    dispatch_to(bus, r);
    if (main) {
        main_walk(bus, [&r](t_through *peer) { dispatch_to(peer, r); });
    } else {
        HeldPeers held(bus);
        for (t_through *peer : held)
            dispatch_to(peer, r);
    }
    if (sender)
        object_method(sender, s_handlesend, bus->name, s, reinterpret_cast<void *>(argc), argv);
    if (r.record)
        release(r.record);
    else if (completion)
        completion(arg);
}

void through_scheduler_sendit(t_through *bus, t_scheduler *scheduler, t_object *sender, long flags, t_symbol *s,
                              long argc, t_atom *argv)
{
    through_scheduler_sendit_extended(bus, scheduler, sender, flags, s, argc, argv, nullptr, nullptr);
}

void through_scheduler_bang(t_through *bus, t_scheduler *scheduler, t_object *sender, long flags)
{
    if (bus && !sender && systhread_ismainthread())
        return send_from_main(bus, BangOut{});
    through_scheduler_sendit(bus, scheduler, sender, flags, _sym_(bang), 0, nullptr);
}

void through_scheduler_int(t_through *bus, t_scheduler *scheduler, t_object *sender, long flags, t_atom_long n)
{
    if (bus && !sender && systhread_ismainthread())
        return send_from_main(bus, IntOut{n});
    t_atom a;
    atom_setlong(&a, n);
    through_scheduler_sendit(bus, scheduler, sender, flags, _sym_(int), 1, &a);
}

void through_scheduler_float(t_through *bus, t_scheduler *scheduler, t_object *sender, long flags, double f)
{
    if (bus && !sender && systhread_ismainthread())
        return send_from_main(bus, FloatOut{f});
    t_atom a;
    atom_setfloat(&a, f);
    through_scheduler_sendit(bus, scheduler, sender, flags, _sym_(float), 1, &a);
}

void through_scheduler_list(t_through *bus, t_scheduler *scheduler, t_object *sender, long flags, t_symbol *s,
                            long argc, t_atom *argv)
{
    through_scheduler_sendit(bus, scheduler, sender, flags, _sym_(list), argc, argv);
}

void through_scheduler_anything(t_through *bus, t_scheduler *scheduler, t_object *sender, long flags, t_symbol *s,
                                long argc, t_atom *argv)
{
    through_scheduler_sendit(bus, scheduler, sender, flags, s, argc, argv);
}

namespace vyl::objects {

long bus_attach_outlet(t_through *bus, t_scheduler *scheduler, t_outlet *out)
{
    if (!bus) {
        bug("through_add: peer is NULL!");
        return -1;
    }
    t_through *peer = hold_peer(bus, scheduler ? scheduler : scheduler_getglobal());
    if (!peer)
        return -1;
    edit_receivers(peer, [out](ReceiverChunk &first) {
        ReceiverChunk *last = &first;
        for (ReceiverChunk *c = &first; c; last = c, c = c->next)
            for (int i = 0; i < int(std::size(c->slots)); i++)
                if (!c->slots[i]) {
                    c->slots[i] = out;
                    c->used = std::max(c->used, i + 1);
                    return;
                }
        last->next = new ReceiverChunk;
        last->next->slots[0] = out;
        last->next->used = 1;
    });
    return 0;
}

void bus_detach_outlet(t_through *bus, t_scheduler *scheduler, t_outlet *out)
{
    if (!bus)
        return;
    t_through *peer = through_findpeer(bus, scheduler ? scheduler : scheduler_getglobal());
    if (!peer)
        return;
    edit_receivers(peer, [out](ReceiverChunk &first) {
        for (ReceiverChunk *c = &first; c; c = c->next)
            for (t_outlet *&slot : c->slots)
                if (slot == out) {
                    slot = nullptr;
                    return;
                }
    });
    release_peer(bus, peer);
}

void bus_store(t_through *bus, long argc, const t_atom *argv)
{
    systhread_mutex_lock(bus->state->datalock);
    bus->state->data.assign(argv, argv + std::max(argc, 0L));
    systhread_mutex_unlock(bus->state->datalock);
}

void bus_each_outlet(t_through *target, const std::function<void(t_outlet *, bool)> &send)
{
    t_outlet *own = outlet_of(target);
    each_outlet(target, [&](t_outlet *out) { send(out, out == own); });
}

std::vector<t_atom> bus_value(t_through *bus)
{
    systhread_mutex_lock(bus->state->datalock);
    std::vector<t_atom> copy = bus->state->data;
    systhread_mutex_unlock(bus->state->datalock);
    return copy;
}

} // namespace vyl::objects
