/*
 * Timeline clocks ("itmclock"): tasks set at tick positions of a timeline.
 * Each timeline keeps a regular list (tasks that run once, while the
 * transport runs) and a permanent list (tasks that run whenever the moving
 * transport passes them), both sorted by tick with equal ticks in the
 * order set, and one scheduler clock per list, always set for the list's
 * next due task at the current tempo.  The passes that those clocks run,
 * re-timing on seeks and the named event lists live here too.
 */
#include <vector>

#include "itm_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

using namespace vyl::itm;

t_class *s_clock_class = nullptr;

// The slack covers a scheduler clock that fires slightly early. At position 480 a task at 483
// still runs in the current pass, while one at 484 gets the clock set again.
constexpr double k_regular_slack = 3.0;  // ticks: a task this close ahead runs in the pass now due
constexpr double k_permanent_late = 5.0; // ticks: a pass this late still runs from its scheduled place

// Unsetting comes first so that no list keeps a pointer to a clock that is going away.
void itmclock_free(t_itmclock *c)
{
    itmclock_unset(c);
}

/* Inserted after the last task not later than it, walking from the tail:
   tasks are mostly set in time order. */
void insert_sorted(t_linklist *list, t_itmclock *c)
{
    // Inserting 20 into 10, 20, 20, 30 steps back over 30 and stops at the last 20, so the new
    // task runs after its equals. An empty list, or one whose tasks are all later, takes it at
    // index 0.
    void *item = nullptr;
    linklist_last(list, &item);
    while (item && static_cast<t_itmclock *>(item)->time > c->time)
        linklist_prev(list, item, &item);
    if (item)
        linklist_insertafterobjptr(list, c, item);
    else
        linklist_insertindex(list, c, 0);
    // The holding list is recorded here because the clock's eventlist can change before it is
    // removed. Removal goes by heldin, not by looking the list up again.
    c->heldin = list;
}

t_itmclock *first_of(t_linklist *list)
{
    return static_cast<t_itmclock *>(linklist_getindex(list, 0));
}

void call_task(t_itm *t, t_itmclock *c, double at)
{
    eventcontext_begin(EVENTCONTEXT_CLASS_TIMELINE, 0, 0, &t->ob);
    store_field(t->logicalpos, at);
    if (c->task)
        call_as<void (*)(t_object *, long, t_object *)>(c->task)(c->owner, 0, c->argument);
    store_field(t->logicalpos, 0.0);
    eventcontext_end();
}

// A copy of the list's pointers, for walks during which the list itself may change. The clocks are
// not copied, so each entry shows its clock's present fields.
std::vector<t_itmclock *> snapshot(t_linklist *list)
{
    std::vector<t_itmclock *> out;
    out.reserve(static_cast<size_t>(linklist_getsize(list)));
    for (void *item = linklist_getindex(list, 0); item; linklist_next(list, item, &item))
        out.push_back(static_cast<t_itmclock *>(item));
    return out;
}

double moved_on_seek(const t_itmclock *c, double oldticks, double newticks)
{
    double x = c->time;
    // Repeating tasks stay on multiples of their interval. With interval 480, a seek to 1000 gives
    // k = 960 and moves the task to 1440, while a seek to exactly 960 leaves it due at 960.
    if (c->interval) {
        double gap = newticks - x;
        // A repeating task at most three ticks behind the new position keeps its place and is due
        // at once. A task at 958 after a seek to 960 stays at 958 instead of being moved.
        if (gap >= 0.0 && gap <= k_regular_slack)
            return x;
        double I = static_cast<double>(c->interval);
        double k = std::trunc(newticks / I) * I;
        return newticks > k ? k + I : k;
    }
    // One-shot tasks keep their distance from the position: set for 500 at position 480, a task
    // moves to 1020 on a seek to 1000. An overdue task keeps its negative distance if it was set
    // while running; otherwise it becomes due at the new position.
    double d = x - oldticks;
    if (d >= 0.0 || c->setwhilerunning)
        return newticks + d;
    return newticks;
}

// Returns null for an unknown name unless create is true, in which case an empty list is stored
// under that name.
t_linklist *event_list(t_itm *t, t_symbol *name, bool create)
{
    t_object *found = nullptr;
    if (hashtab_lookup(t->eventlists, name, &found) == KERNEL_ERR_NONE && found)
        return reinterpret_cast<t_linklist *>(found);
    if (!create)
        return nullptr;
    t_linklist *l = linklist_new();
    linklist_flags(l, OBJ_FLAG_DATA);
    hashtab_store(t->eventlists, name, reinterpret_cast<t_object *>(l));
    return l;
}

} // namespace

namespace vyl {
namespace itm {

void initclock_class()
{
    t_class *c = class_new("itmclock", nullptr, as_method(itmclock_free), sizeof(t_itmclock),
                           nullptr, 0);
    class_register(_sym_(nobox), c);
    s_clock_class = c;
}

// The bound is inclusive, and since the list is sorted the first match is also the earliest. Null
// means that nothing lies at or after the given tick.
t_itmclock *first_permanent_from(t_itm *t, double ticks)
{
    for (void *item = linklist_getindex(t->permanent, 0); item; linklist_next(t->permanent, item, &item))
        if (static_cast<t_itmclock *>(item)->time >= ticks)
            return static_cast<t_itmclock *>(item);
    return nullptr;
}

void poke_permanent(t_itm *t, t_itmclock *c)
{
    double delay = itm_getfuturems(t, c->time) - now(t);
    clock_fdelay(t->permanentclock, delay > 0.0 ? delay : 0.0);
    // permanent_pass takes this tick as its starting place, so it must change together with the
    // clock. A task already passed gets a delay of zero.
    t->scheduledpermanent = c->time;
}

// The task that ran last is left alone. It may lie a fraction of a tick ahead of the position, and
// setting the clock for it again would run it twice.
void repoke_permanent(t_itm *t)
{
    t_itmclock *next = first_permanent_from(t, itm_getticks(t));
    if (next && next != t->lastpermanent)
        poke_permanent(t, next);
}

// Runs the due tasks from the head of the list, then sets the clock for the first one left. The
// position is read once, so time spent inside tasks does not widen the pass.
void regular_pass(t_itm *t)
{
    if (!internal_running(t))
        return;
    t->seekduringtask = 0;
    double position = itm_getticks(t);
    for (t_atom_long n = 0; n < t->tasklimit; ++n) {
        t_itmclock *c = first_of(t->regular);
        if (!c)
            return;
        if (c->time > position + k_regular_slack) {
            itm_poke(t, c->time);
            return;
        }
        // The clock is fully detached before its task runs, so the task can set the same clock
        // again, and an unset from inside the task returns at once.
        linklist_chuckobject(t->regular, c);
        c->heldin = nullptr;
        c->timeline = nullptr;
        call_task(t, c, c->time);
        // Once a task has raised this flag, the position read before the loop no longer serves for
        // choosing further tasks.
        if (t->seekduringtask)
            return;
    }
    // More tasks due than one pass runs: the rest go in the next turn.
    if (t_itmclock *c = first_of(t->regular))
        itm_poke(t, c->time);
}

void permanent_pass(t_itm *t)
{
    if (!internal_running(t))
        return;
    t->lastpermanent = nullptr;
    t->seekduringtask = 0;
    double position = itm_getticks(t);
    double s = t->scheduledpermanent;
    // A pass scheduled for 480 that runs at 483 still works from 480, so tasks at that place are
    // not missed. At 486 it is over five ticks late and works from 486; it also uses the real
    // position when that lies before the scheduled tick.
    if (s < 0.0 || position > s + k_permanent_late || s > position)
        s = position;
    // The window is where the previous pass stopped looking. After a pass at 480 it is 481, so a
    // pass at 481.5 skips a task at 480.8 although it is less than one tick behind.
    double window = t->permanentwindow;
    t->permanentwindow = s + 1.0;
    t_itmclock *next = nullptr;
    bool stopped = false;
    for (t_itmclock *c : snapshot(t->permanent)) {
        if (c->heldin != t->permanent)
            continue; // unset or moved by an earlier task of this walk
        double x = c->time;
        // The list is sorted, so the first task more than a tick ahead ends the walk and becomes
        // the one the clock is set for.
        if (x > s + 1.0) {
            next = c;
            break;
        }
        bool due = (x > s && x <= s + 1.0) || x == s || (x < s && x >= s - 1.0 && x >= window);
        if (!due)
            continue;
        call_task(t, c, x);
        t->lastpermanent = c;
        if (t->seekduringtask) {
            stopped = true;
            break;
        }
    }
    // A task of this pass may have stopped the transport, in which case no further pass is
    // scheduled.
    if (!internal_running(t))
        return;
    if (next) {
        poke_permanent(t, next);
    } else if (stopped) {
        // The walk ended early, so the next task is looked up from the position as it is now.
        if (t_itmclock *c = first_permanent_from(t, itm_getticks(t)))
            poke_permanent(t, c);
    }
}

// Moves every regular task and inserts it afresh, because repeating and one-shot tasks shift by
// different amounts and can change places. Walking the copy in its old order keeps equal ticks in
// the order set. The scheduler clock is not touched here; itm_repoke sets it from the new head.
void retime_on_seek(t_itm *t, double oldticks, double newticks)
{
    std::vector<t_itmclock *> tasks = snapshot(t->regular);
    if (tasks.empty())
        return;
    linklist_clear(t->regular);
    for (t_itmclock *c : tasks) {
        c->time = moved_on_seek(c, oldticks, newticks);
        insert_sorted(t->regular, c);
    }
}

void retime_permanent_bars(t_itm *t)
{
    // argumentistime must be tested before the cast, since for other clocks the argument can be
    // any object.
    for (t_itmclock *c : snapshot(t->permanent))
        if (c->argumentistime && c->argument && !object_isnogood(c->argument))
            time_timesigchanged(reinterpret_cast<t_time_value *>(c->argument));
}

void free_lists(t_itm *t)
{
    // The clocks are only detached, not freed. With a null timeline, a later itmclock_unset or
    // itmclock_free on them returns without reaching for the lists freed below.
    for (t_linklist *list : {t->regular, t->permanent})
        for (t_itmclock *c : snapshot(list)) {
            c->timeline = nullptr;
            c->heldin = nullptr;
        }
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    hashtab_getkeys(t->eventlists, &count, &names);
    for (t_atom_long i = 0; i < count; ++i)
        if (t_linklist *l = event_list(t, names[i], false))
            for (t_itmclock *c : snapshot(l)) {
                c->timeline = nullptr;
                c->heldin = nullptr;
            }
    if (names)
        sysmem_freeptr(names);
    object_free(t->eventlists);
    object_free(t->regular);
    object_free(t->permanent);
}

} // namespace itm
} // namespace vyl

// The new clock is in no list and nothing is scheduled until it is set. The permanent argument
// decides which branch install takes.
t_itmclock *itmclock_new(t_object *owner, t_object *argument, method task, method secondfn, long permanent)
{
    if (!s_clock_class)
        itm_initclass();
    auto *c = static_cast<t_itmclock *>(object_alloc(s_clock_class));
    if (!c)
        return nullptr;
    c->owner = owner;
    c->argument = argument;
    c->task = task;
    c->secondfn = secondfn;
    c->permanent = permanent;
    return c;
}

namespace {

// Puts the clock in its list and makes sure the scheduler clock fits. set_at already holds the
// region when it calls this, so the region must allow the same thread to enter again.
void install(t_itmclock *c, t_itm *t)
{
    Excluded ex(t);
    if (c->permanent) {
        if (c->heldin)
            linklist_chuckobject(c->heldin, c);
        t_linklist *list = itm_getlist(t, c, 1);
        insert_sorted(list, c);
        c->timeline = t;
        double position = itm_getticks(t);
        for (void *item = linklist_getindex(list, 0); item; linklist_next(list, item, &item))
            if (static_cast<t_itmclock *>(item)->time >= position) {
                poke_permanent(t, static_cast<t_itmclock *>(item));
                break;
            }
        return;
    }
    if (c->timeline)
        itmclock_unset(c);
    insert_sorted(t->regular, c);
    c->setwhilerunning = internal_running(t) ? 1 : 0;
    c->timeline = t;
    // The clock is set for the head, not for the new task: adding a task at 960 behind one at 480
    // must still wake the pass for 480.
    itm_poke(t, first_of(t->regular)->time);
}

} // namespace

namespace {

/* Sets the task at the tick that `tick` gives once the timeline is held. */
template <typename Tick>
void set_at(t_itmclock *c, t_itm *t, t_symbol *eventlist, double ticks, Tick tick)
{
    t = or_global(t);
    // A NaN or infinite tick is refused, as NaN compares false with everything and would break the
    // list's order.
    if (!c || !t || !std::isfinite(ticks))
        return;
    Excluded ex(t);
    if (c->permanent && c->timeline && c->timeline != t)
        itmclock_unset(c);
    // The tick is worked out inside the region, so for a delay the position is read and the task
    // inserted with no pass of this timeline in between.
    c->time = tick(t);
    c->eventlist = eventlist;
    install(c, t);
}

} // namespace

void itmclock_set(t_itmclock *c, t_itm *t, t_symbol *eventlist, double ticks)
{
    set_at(c, t, eventlist, ticks, [ticks](t_itm *) { return ticks; });
}

// A delay of 240 at position 480 sets the task for 720. A nonzero interval does not repeat the
// task by itself here; it makes moved_on_seek place it on multiples of the interval.
void itmclock_delay(t_itmclock *c, t_itm *t, t_symbol *eventlist, long interval, double ticks)
{
    if (c)
        c->interval = interval;
    set_at(c, t, eventlist, ticks, [ticks](t_itm *on) { return itm_getticks(on) + ticks; });
}

// The scheduler clock is left running. If it fires with nothing due, regular_pass sets it for the
// new head, or leaves it unset when the list is empty.
void itmclock_unset(t_itmclock *c)
{
    if (!c || !c->timeline)
        return;
    Excluded ex(c->timeline);
    if (c->heldin)
        linklist_chuckobject(c->heldin, c);
    c->heldin = nullptr;
    c->timeline = nullptr;
}

// Gives null for a regular clock. A named event list that does not exist and may not be created
// falls back to the plain permanent list.
t_linklist *itm_getlist(t_itm *t, t_itmclock *c, long create)
{
    t = or_global(t);
    if (!t || !c || !c->permanent)
        return nullptr;
    if (c->eventlist)
        if (t_linklist *l = event_list(t, c->eventlist, create != 0))
            return l;
    return t->permanent;
}

t_linklist *itm_getlistforeventlist(t_itm *t, t_symbol *name, long create)
{
    t = or_global(t);
    if (!t)
        return nullptr;
    return name ? event_list(t, name, create != 0) : t->permanent;
}

void itm_switcheventlist(t_itm *t, t_symbol *name)
{
    t = or_global(t);
    if (!t)
        return;
    // A null name selects the permanent list. An unknown name is not created: it leaves no current
    // list, and the seek flag is not raised.
    t->currenteventlist = name ? event_list(t, name, false) : t->permanent;
    if (t->currenteventlist)
        t->eventlistseek = 1;
}

void itm_deleteeventlist(t_itm *t, t_symbol *name)
{
    t = or_global(t);
    t_linklist *l = t && name ? event_list(t, name, false) : nullptr;
    if (!l)
        return;
    // The clocks are detached and the current list redirected before the table entry is removed,
    // so neither still points at the deleted list.
    for (t_itmclock *c : snapshot(l)) {
        c->heldin = nullptr;
        c->timeline = nullptr;
    }
    if (t->currenteventlist == l)
        t->currenteventlist = t->permanent;
    hashtab_delete(t->eventlists, name);
}

void itm_eventlistseek(t_itm *t)
{
    t = or_global(t);
    if (t)
        t->eventlistseek = 1;
}

void itm_geteventlistnames(t_itm *t, long *count, t_symbol ***names)
{
    t = or_global(t);
    if (!count || !names)
        return;
    t_atom_long n = 0;
    *names = nullptr;
    if (t)
        hashtab_getkeys(t->eventlists, &n, names);
    *count = static_cast<long>(n);
}

// With the internal source the time follows from the anchor. At 120 beats per minute and 480 ticks
// per quarter, an anchor of tick 480 at 1000 ms puts tick 960 at 1500 ms. Other sources have no
// such anchor here, so the distance from their current position is added to the present time.
double itm_getfuturems(t_itm *t, double ticks)
{
    t = or_global(t);
    if (!t)
        return 0.0;
    if (is_internal(t))
        return (ticks - load_field(t->refpos)) * t->mspertick + load_field(t->reftime);
    return (ticks - itm_getticks(t)) * t->mspertick + now(t);
}

void itm_poke(t_itm *t, double ticks)
{
    t = or_global(t);
    if (!t)
        return;
    double delay = itm_getfuturems(t, ticks) - now(t);
    clock_fdelay(t->regularclock, delay > 0.0 ? delay : 0.0);
}

// Sets both scheduler clocks anew from the current position and tempo. Unlike repoke_permanent, it
// does not pass over the permanent task that ran last.
void itm_repoke(t_itm *t)
{
    t = or_global(t);
    if (!t)
        return;
    if (t_itmclock *c = first_of(t->regular))
        itm_poke(t, c->time);
    if (t_itmclock *c = first_permanent_from(t, itm_getticks(t)))
        poke_permanent(t, c);
}
