/*
 * Scheduler objects: the class "scheduler", the global scheduler made at
 * start-up, the calling thread's current scheduler, the scheduler that
 * serves an object, and the counts that tell whether clocks may run on
 * threads other than the main one.
 *
 * Chaining rule.  No outside audio engine drives schedulers here, so an
 * unchained scheduler would run only when someone calls scheduler_run.  A
 * new scheduler therefore starts chained to the global one: its clocks sit
 * in the global list and fire in the global poll, on time, whichever
 * top-level patcher made it.  A host that drives a scheduler itself unchains
 * it with scheduler_chaintoglobal(s, 0) and calls scheduler_run.
 *
 * Schedulers that are alive are kept in a table with the clocks made on
 * each, so that the scheduler an object remembers under "#S" is recognised
 * as freed without reading it, and a clock that outlives its scheduler
 * moves to the global one instead of keeping a dangling pointer.
 */
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "clock_list.h"
#include "timer_control.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/scheduler.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/types.h"
#include "vyl/internal/critical.h"

namespace {

using vyl::sched::ListLock;

std::atomic<t_class *> s_class{nullptr};
std::once_flag s_class_made;
std::atomic<t_scheduler *> s_global{nullptr};
std::once_flag s_global_made;
std::atomic<long> s_count{0};
std::atomic<long> s_chained_count{0};
thread_local t_scheduler *t_current = nullptr;

std::mutex s_live_mutex;
std::unordered_map<const t_scheduler *, std::unordered_set<t_clock *>> s_live;

/* Bumped, under s_live_mutex, whenever a scheduler leaves s_live.  A thread
   that found a scheduler live may answer "live" again without the mutex
   while the count is unchanged: every outlet edit asks about the same one. */
std::atomic<unsigned long> s_forgotten{0};
thread_local const void *t_known_live = nullptr;
thread_local unsigned long t_known_epoch = 0;

void remember_live(const t_scheduler *s)
{
    std::lock_guard<std::mutex> hold(s_live_mutex);
    s_live[s];
}

/* The clocks made on s move to the global scheduler (none when s is it). */
void forget_live(t_scheduler *s)
{
    t_scheduler *heir = s == scheduler_getglobal() ? nullptr : scheduler_getglobal();
    std::lock_guard<std::mutex> hold(s_live_mutex);
    auto found = s_live.find(s);
    if (found == s_live.end())
        return;
    std::unordered_set<t_clock *> orphans = std::move(found->second);
    s_forgotten.fetch_add(1, std::memory_order_release);
    s_live.erase(found);
    for (t_clock *c : orphans)
        c->c_scheduler = heir;
    if (heir)
        s_live[heir].insert(orphans.begin(), orphans.end());
}

bool is_live(const void *s)
{
    unsigned long epoch = s_forgotten.load(std::memory_order_acquire);
    if (s && s == t_known_live && epoch == t_known_epoch)
        return true;
    std::lock_guard<std::mutex> hold(s_live_mutex);
    if (s_live.count(static_cast<const t_scheduler *>(s)) == 0)
        return false;
    t_known_live = s;
    t_known_epoch = epoch;
    return true;
}

/* Unsets the clocks of s; its chained clocks sit in the global list among
   those of other schedulers. */
void unset_own_clocks(t_scheduler *s)
{
    ListLock lock(s);
    vyl::sched::unset_if_locked(lock.list(), [s](t_clock *c) { return c->c_scheduler == s; });
}

void scheduler_free(t_scheduler *s)
{
    if (t_current == s)
        t_current = nullptr;
    unset_own_clocks(s);
    forget_live(s);
    systhread_mutex_free(s->s_mutex);
    if (s->s_critical != critical_getdefault())
        critical_free(s->s_critical);
    s_count.fetch_sub(1);
    if (vyl::sched::load_field(s->s_chained))
        s_chained_count.fetch_sub(1);
}

/* The attribute is the chaining switch itself: setting it moves the clocks. */
t_kernel_err set_chaintoglobal(t_scheduler *s, t_object *, long argc, t_atom *argv)
{
    if (argc > 0 && argv)
        scheduler_chaintoglobal(s, atom_getlong(argv) != 0);
    return KERNEL_ERR_NONE;
}

void make_class()
{
    t_class *c = class_new("scheduler", as_method(scheduler_new), as_method(scheduler_free), sizeof(t_scheduler),
                           nullptr, 0);
    if (!c) {
        error("couldn't make the scheduler class");
        return;
    }
    class_addattr(c, attr_offset_new("chaintoglobal", _sym_(long), 0, nullptr, as_method(set_chaintoglobal),
                                     offsetof(t_scheduler, s_chained)));
    class_register(_sym_(nobox), c);
    s_class.store(c);
}

t_scheduler *make_scheduler()
{
    std::call_once(s_class_made, make_class);
    auto *s = static_cast<t_scheduler *>(object_alloc(s_class.load()));
    if (!s)
        return nullptr;
    systhread_mutex_new(&s->s_mutex, SYSTHREAD_MUTEX_NORMAL);
    critical_new(&s->s_critical);
    s->s_chained = 1;
    s_count.fetch_add(1);
    s_chained_count.fetch_add(1);
    remember_live(s);
    return s;
}

void make_global()
{
    t_scheduler *s = make_scheduler();
    if (!s)
        return;
    critical_free(s->s_critical);
    s->s_critical = critical_getdefault();
    s_global.store(s);
}

t_symbol *sym_scheduler_key()
{
    return vyl::obex::fast_key_symbol(vyl::obex::FastKey::scheduler);
}

/* "#S" is held only in the object's record when it has one, read there
   without the look-up's key tests: every cord made or cut asks for its
   owner's scheduler.  A table without a record holds it as an ordinary
   item. */
t_scheduler *stored_scheduler(t_object *x)
{
    t_object *found = nullptr;
    if (t_obex_record *record = object_obex_record(x))
        found = *vyl::obex::record_field(record, vyl::obex::FastKey::scheduler);
    else
        object_obex_lookup(x, sym_scheduler_key(), &found);
    return found && is_live(found) ? reinterpret_cast<t_scheduler *>(found) : nullptr;
}

} // namespace

void scheduler_init(void)
{
    scheduler_install_hooks();
    std::call_once(s_global_made, make_global);
    gensym("clock_setowner")->s_thing = reinterpret_cast<t_object *>(as_method(clock_setowner));
}

/* The global scheduler comes first, so that every chained scheduler has
   the list that serves it. */
t_scheduler *scheduler_new(void)
{
    scheduler_init();
    return make_scheduler();
}

t_scheduler *scheduler_getglobal(void)
{
    return s_global.load(std::memory_order_acquire);
}

t_scheduler *scheduler_get(void)
{
    return t_current ? t_current : scheduler_getglobal();
}

t_scheduler *scheduler_set(t_scheduler *s)
{
    t_scheduler *previous = t_current ? t_current : scheduler_getglobal();
    t_current = s;
    return previous;
}

t_scheduler *scheduler_fromobject(t_object *x)
{
    // Without an extension record or table the object remembers neither a
    // scheduler nor a patcher; every object freed passes here, most of them
    // such.
    if (object_isnogood(x) || !object_obex_present(x))
        return scheduler_getglobal();
    if (t_scheduler *own = stored_scheduler(x))
        return own;
    t_object *patcher = nullptr;
    object_obex_lookup(x, _sym_(pound_P), &patcher);
    t_scheduler *inherited =
        patcher && patcher != x && object_obex_present(patcher) ? stored_scheduler(patcher) : nullptr;
    if (inherited) {
        // Remembered, never owned: in a table without a record an owned
        // item would be freed with the object, the patcher's scheduler with it.
        object_obex_storeflags(x, sym_scheduler_key(), &inherited->s_ob, OBJ_FLAG_REF);
        return inherited;
    }
    return scheduler_getglobal();
}

/* In overdrive the global list itself runs on the timer or engine thread. */
long scheduler_any_threads_possible(void)
{
    if (vyl::sched::overdrive())
        return 1;
    return s_count.load() > s_chained_count.load() ? 1 : 0;
}

void scheduler_is_run_by_pluginterface(t_scheduler *s)
{
    if (s)
        vyl::sched::store_field(s->s_runbyhost, static_cast<char>(1));
}

t_systhread_mutex scheduler_get_clock_mutex(t_scheduler *s)
{
    t_scheduler *list = vyl::sched::effective(s);
    return list ? list->s_mutex : nullptr;
}

t_critical scheduler_get_timer_critical(t_scheduler *s)
{
    t_scheduler *list = vyl::sched::effective(s);
    return list ? list->s_critical : critical_getdefault();
}

t_clock *scheduler_getclkset(t_scheduler *s)
{
    t_scheduler *list = vyl::sched::effective(s);
    return list ? list->s_head : nullptr;
}

namespace vyl {
namespace sched {

void adopt_clock(t_clock *c, t_scheduler *s)
{
    std::lock_guard<std::mutex> hold(s_live_mutex);
    auto found = s ? s_live.find(s) : s_live.end();
    c->c_scheduler = found == s_live.end() ? nullptr : s;
    if (c->c_scheduler)
        found->second.insert(c);
}

void release_clock(t_clock *c)
{
    std::lock_guard<std::mutex> hold(s_live_mutex);
    auto found = c->c_scheduler ? s_live.find(c->c_scheduler) : s_live.end();
    if (found != s_live.end())
        found->second.erase(c);
}

void count_chaining(long on)
{
    s_chained_count.fetch_add(on ? 1 : -1);
}

} // namespace sched
} // namespace vyl
