/*
 * Time values (class "time"): a duration or instant held in ticks and
 * milliseconds with its unit, belonging to an owner whose per-owner record
 * ("itm_interface", under "time" in the owner's extension) names the
 * timeline.  Setting parses user text; reading follows tempo and time
 * signature; scheduling runs the owner's task after the value, at it, on a
 * grid, or at most once per value.  Every clock of a value runs through
 * the value's own tick function, which calls the owner's task the way the
 * clock would and keeps the state of limited scheduling.
 */
#include <atomic>
#include <vector>

#include "itm_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/itm.h"
#include "vyl/internal/time_value.h"

namespace {

using namespace vyl::itm;

// Keeps musical and clock times for an owner object and runs the owner's task from them.
// time_new_custom finds or makes the owner's record, enters the value in its table by name and,
// with the scheduling flag, gives it two clocks. Setters go through itm_object_setparse, which
// decides whether the value is fixed (real time) or follows the timeline. That one flag then
// selects the clock, the time source and the units of nextallowed in the scheduling functions.
// Both clocks end in run_task, which calls the task and, after a limited run that had to wait,
// sets the next permitted time.
struct itm_interface {
    t_object ob;
    // Maps names to time values. time_getnamed reads it, time_switch_transport walks it, and
    // time_free takes a value's own entry out.
    t_hashtab *table;
    // Counted reference, taken in make_record or time_switch_transport and given back in
    // interface_free or on the next switch.
    t_itm *timeline;
};

// Null until inittime_class has run; time_new_custom uses that to decide whether the classes still
// need setting up.
t_class *s_time_class = nullptr;
t_class *s_interface_class = nullptr;

void interface_free(itm_interface *r)
{
    object_free(r->table);
    itm_dereference(r->timeline);
}

// Returns null for a null owner and for one that has no record yet, so callers can tell "never had
// a time value" from an existing record.
itm_interface *record_of(t_object *owner)
{
    t_object *found = nullptr;
    if (!owner || object_obex_lookup(owner, gensym("time"), &found) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<itm_interface *>(found);
}

itm_interface *make_record(t_object *owner, t_itm *timeline)
{
    auto *r = static_cast<itm_interface *>(object_alloc(s_interface_class));
    r->table = hashtab_new(0);
    hashtab_flags(r->table, OBJ_FLAG_DATA);
    r->timeline = timeline;
    itm_reference(timeline);
    object_obex_store(owner, gensym("time"), &r->ob);
    return r;
}

bool fixed(const t_time_value *x)
{
    return x->flags & TIME_FLAGS_FIXEDVALUE;
}

// Set by time_settimebasehooks. It may be null, and so may each hook in it, so users test both
// before calling and otherwise fall back to the ordinary scheduler.
std::atomic<const t_time_timebase_hooks *> s_timebase{nullptr};

/* A fixed value's delay runs on the time base it names when that is a
   "setclock", else on the scheduler's clocks. */
void fixed_delay(t_time_value *x, double ms)
{
    if (!x->clock)
        return;
    const t_time_timebase_hooks *base = s_timebase.load(std::memory_order_acquire);
    if (!base || !base->fdelay || !base->fdelay(x->timebase, x->clock, ms))
        clock_fdelay(x->clock, ms);
}

// Asks the scheduler for its logical time in ms. Limited scheduling of fixed values compares
// nextallowed with this time, while time_setclock uses base_now.
double logical_now(const t_time_value *x)
{
    double v = 0.0;
    scheduler_gettime(scheduler_fromobject(const_cast<t_object *>(&x->ob)), &v);
    return v;
}

/* The time of the value's time base: a "setclock"'s own, else logical. */
double base_now(const t_time_value *x)
{
    const t_time_timebase_hooks *base = s_timebase.load(std::memory_order_acquire);
    double v = 0.0;
    if (base && base->gettime && base->gettime(x->timebase, &v))
        return v;
    return logical_now(x);
}

// A value given in samples keeps its sample count, and ms is derived again before use because the
// sampling rate can change. For example, 44100 samples are 1000 ms at 44100 Hz but 918.75 ms at
// 48000 Hz.
void refresh_samples(t_time_value *x)
{
    if (x->unit == gensym("samples"))
        x->ms = itm_sampstoms(time_getitm(x), x->samples);
}

using OwnerTask = void (*)(t_object *);
using TimelineTask = void (*)(t_object *, long, t_time_value *);

/* Runs the owner's task; via_clock tells which of the value's clocks
   fired, for tasks called the way that clock calls. */
void run_task(t_time_value *x, bool via_clock)
{
    if (x->task) {
        if (x->flags & TIME_FLAGS_DEFER)
            call_as<TimelineTask>(x->task)(x->taskowner, x->defer, x);
        else if (via_clock)
            call_as<OwnerTask>(x->task)(x->owner);
        else
            call_as<TimelineTask>(x->task)(x->owner, 0, x);
    }
    // Read after the task has returned. While a waiting run's task executes, pending is still 1,
    // so a call to time_schedule_limit from inside the task returns at once.
    bool was_pending = x->pending;
    x->pending = 0;
    if (!was_pending)
        return;
    // Only a run that had waited reaches this point; an immediate one has nextallowed set by
    // time_schedule_limit. Fixed values count it in ms of logical time, the others in ticks of the
    // timeline.
    if (fixed(x)) {
        refresh_samples(x);
        x->nextallowed = logical_now(x) + x->ms;
        return;
    }
    t_itm *t = time_getitm(x);
    double d = x->quantum ? time_calcquantize(x, t, x->quantum) : time_getticks(x);
    x->nextallowed = itm_getticks(t) + d;
}

void tick_clock(t_time_value *x)
{
    run_task(x, true);
}

// Called by the timeline clock; the extra arguments are dropped because run_task builds the task's
// own list.
void tick_timeline(t_time_value *x, long, t_object *)
{
    run_task(x, false);
}

/* The quantised delay from target = position + d onto the grid g. */
double quantized(double position, double d, double g)
{
    if (g == 0.0)
        return d;
    double target = position + d;
    double r = target / g;
    double n = std::trunc(r);
    double f = r - n;
    // When the grid is wider than the delay, rounding down could land before the current position,
    // so a target off the grid goes up. With position 100, d 0 and g 480 the result is 380 rather
    // than -100.
    if (f > 0.49 || (g > d && f > 0.0))
        n += 1.0;
    double adj = g * n - target;
    return d + adj < 0.0 ? d - adj : d + adj;
}

// Compares bars first, then beats, then units, and a later field counts only when the earlier ones
// are equal. A stored 3 2 0 is not before a current 3 1 240, because beats decide it.
bool before_current(t_time_value *x, t_itm *t)
{
    long bars = 0, beats = 0;
    double units = 0.0;
    itm_tickstobarbeatunits(t, &bars, &beats, &units, 1, itm_getticks(t));
    if (x->bars != bars)
        return x->bars < bars;
    if (x->beats != beats)
        return x->beats < beats;
    return static_cast<double>(x->units) < units;
}

// Does nothing until time_listen has named an attribute. The owner's attribute receives the value
// in ms, whatever unit it was set in.
void write_listened(t_time_value *x)
{
    if (x->listened && x->owner)
        object_attr_setfloat(x->owner, x->listened, time_getms(x));
}

t_kernel_err time_notify(t_time_value *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // A tempo change alters the ms of a tick-based value without touching its ticks, so the
    // listened attribute is written again. Only a change sent by the value's own timeline counts.
    if (msg == _sym_(attr_modified)) {
        if (data && sender == static_cast<void *>(time_getitm(x)) &&
            attr_getname(static_cast<t_object *>(data)) == gensym("tempo"))
            write_listened(x);
    } else if (msg == gensym("timesigchanged")) {
        time_timesigchanged(x);
    } else if (msg == gensym("schedresumed")) {
        // Forgets a limited run that was waiting; with pending left at 1, time_schedule_limit
        // would turn away later requests.
        x->pending = 0;
    }
    return KERNEL_ERR_NONE;
}

t_object *time_getowner_method(t_time_value *x)
{
    return x->taskowner;
}

// The name leaves the owner's table so that time_getnamed cannot return a freed value, and the
// value is detached from the timelines before its clocks go.
void time_free(t_time_value *x)
{
    if (itm_interface *r = record_of(x->owner))
        if (x->name)
            hashtab_chuckkey(r->table, x->name);
    if (itm_getglobal())
        object_detach_byptr(x, itm_getglobal());
    if (x->listening)
        object_detach_byptr(x, time_getitm(x));
    object_free(x->clock);
    object_free(x->itmclock);
    object_free(x->positiveminimum);
}

} // namespace

namespace vyl {
namespace itm {

void inittime_class()
{
    t_class *c = class_new("time", nullptr, as_method(time_free), sizeof(t_time_value), nullptr, 0);
    class_addmethod(c, as_method(time_getowner_method), "getowner", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(time_notify), "notify", ATOMTYPE_CANT, 0);
    time_add_positiveminimum(c);
    class_register(_sym_(nobox), c);
    s_time_class = c;
    s_interface_class = class_new("itm_interface", nullptr, as_method(interface_free),
                                  sizeof(itm_interface), nullptr, 0);
    class_register(_sym_(nobox), s_interface_class);
}

// Bars, beats and units are the source here, and ticks and ms are worked out again under the new
// time signature. Values not written that way are left alone.
void time_timesigchanged(t_time_value *x)
{
    if (!(x->flags & TIME_FLAGS_BARSSOURCE))
        return;
    t_itm *t = time_getitm(x);
    bool position = x->flags & TIME_FLAGS_POSITION;
    // A position that already lies behind the timeline keeps its old ticks and is not scheduled
    // again.
    if (position && before_current(x, t))
        return;
    itm_barbeatunitstoticks(t, static_cast<long>(x->bars), static_cast<long>(x->beats), &x->ticks, position ? 1 : 0,
                            static_cast<double>(x->units));
    x->ms = itm_tickstoms(t, x->ticks);
    if (!fixed(x) && (x->flags & TIME_FLAGS_PERMANENT))
        time_mayschedule(x, nullptr);
    else if (fixed(x))
        write_listened(x);
}

} // namespace itm
} // namespace vyl

// The owner appears in the record and the attributes, while taskowner is what time_getowner
// reports and what deferred tasks receive. A null name is allowed, but such a value is not in the
// table and time_getnamed cannot find it.
t_time_value *time_new_custom(t_object *owner, t_symbol *name, method task, long flags, t_object *taskowner)
{
    if (!s_time_class)
        itm_initclass();
    if (!owner)
        return nullptr;
    itm_interface *r = record_of(owner);
    if (!r)
        r = make_record(owner, itm_getfromarg(owner, _sym_(nothing)));
    auto *x = static_cast<t_time_value *>(object_alloc(s_time_class));
    if (!x)
        return nullptr;
    if (name)
        hashtab_store(r->table, name, &x->ob);
    object_attach_byptr(x, itm_getglobal());
    // Stores the owner's scheduler with the value, since logical_now looks up a scheduler from the
    // value and not from the owner.
    object_obex_store(x, gensym("#S"), reinterpret_cast<t_object *>(scheduler_fromobject(owner)));
    x->unit = (flags & TIME_FLAGS_TICKSONLY) ? gensym("ticks") : gensym("ms");
    x->name = name;
    x->flags = flags;
    x->owner = owner;
    x->task = task;
    x->eventlist = _sym_(nothing);
    x->timebase = _sym_(nothing);
    x->taskowner = taskowner;
    // Without this flag no clocks are made here; time_schedule and time_now then have nothing to
    // arm.
    if (flags & TIME_FLAGS_SCHEDULING) {
        x->clock = clock_new(x, as_method(tick_clock));
        x->itmclock = itmclock_new(&x->ob, &x->ob, as_method(tick_timeline), nullptr,
                                   (flags & TIME_FLAGS_PERMANENT) ? 1 : 0);
        x->itmclock->argumentistime = 1;
    }
    return x;
}

t_time_value *time_new(t_object *owner, t_symbol *name, method task, long flags)
{
    return time_new_custom(owner, name, task, flags, owner);
}

t_time_value *time_getnamed(t_object *owner, t_symbol *name)
{
    itm_interface *r = record_of(owner);
    t_object *found = nullptr;
    if (!r || !name || hashtab_lookup(r->table, name, &found) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_time_value *>(found);
}

// Falls back to the global timeline when x is null or its owner has no record or no timeline, so
// callers need no case of their own for that.
t_itm *time_getitm(t_time_value *x)
{
    itm_interface *r = x ? record_of(x->owner) : nullptr;
    return r && r->timeline ? r->timeline : itm_getglobal();
}

t_object *time_getowner(t_time_value *x)
{
    return x ? x->taskowner : nullptr;
}

long time_isfixedunit(t_time_value *x)
{
    return x && fixed(x) ? 1 : 0;
}

// Fixed values do not follow a timeline, so the owner's "quantize" and "transport" attributes are
// disabled for them and enabled again otherwise.
void time_enable_attributes(t_time_value *x)
{
    if (!x || !x->owner)
        return;
    long off = fixed(x) ? 1 : 0;
    object_attr_setdisabled(x->owner, gensym("quantize"), off);
    object_attr_setdisabled(x->owner, gensym("transport"), off);
}

// Parses into locals and writes the fields only after the checks pass, so a failing text or one
// below the minimum returns -1 and leaves the old value whole.
long itm_object_setparse(t_itm *t, t_time_value *x, long argc, t_atom *argv)
{
    if (!x)
        return -1;
    t = t ? t : time_getitm(x);
    double ticks = 0.0, ms = 0.0;
    t_symbol *unit = x->unit;
    t_atom_long bbu[3] = {x->bars, x->beats, x->units};
    char written = 0;
    if (itm_parse(t, argc, argv, x->flags, &ticks, &ms, &unit, bbu, &written) != 0)
        return -1;
    if ((x->flags & TIME_FLAGS_POSITIVE) && x->positiveminimum) {
        long mc = 0;
        t_atom *mv = nullptr;
        atomarray_getatoms(x->positiveminimum, &mc, &mv);
        t_itm_time minimum{0.0, 0.0, x->unit};
        // The minimum is parsed with the same timeline and flags as the value. If it does not
        // parse, the comparison is skipped and the value is accepted.
        if (itm_parse(t, mc, mv, x->flags, &minimum.ticks, &minimum.ms, &minimum.unit, nullptr, nullptr) == 0) {
            t_itm_time value{ms, ticks, unit};
            if (itm_compare_times(t, &value, &minimum) < 0)
                return -1;
        }
    }
    x->ticks = ticks;
    x->ms = ms;
    x->unit = unit;
    x->bars = bbu[0];
    x->beats = bbu[1];
    x->units = bbu[2];
    // Sets or clears the fixed flag on each successful parse, so a value can change kind with its
    // unit and later scheduling picks the other clock.
    if (itm_isunitfixed(unit)) {
        x->flags |= TIME_FLAGS_FIXEDVALUE;
        if (unit == gensym("samples"))
            x->samples = itm_mstosamps(t, ms);
    } else {
        x->flags &= ~static_cast<t_atom_long>(TIME_FLAGS_FIXEDVALUE);
    }
    if (written)
        x->flags |= TIME_FLAGS_BARSSOURCE;
    else
        x->flags &= ~static_cast<t_atom_long>(TIME_FLAGS_BARSSOURCE);
    return 0;
}

/* What every setter does once a new value is in place. */
void time_after_set(t_time_value *x)
{
    if (x->flags & TIME_FLAGS_PERMANENT)
        time_mayschedule(x, nullptr);
    write_listened(x);
}

t_kernel_err time_setvalue(t_time_value *x, t_symbol *s, long argc, t_atom *argv)
{
    if (!x)
        return KERNEL_ERR_GENERIC;
    std::vector<t_atom> atoms;
    // A message may carry the first word of the value as its selector, so that word is put back in
    // front of the arguments. Selector foo with 1 and 2 becomes three atoms, while "list" adds
    // none.
    if (s && s != _sym_(list)) {
        atoms.resize(1);
        atom_setsym(&atoms[0], s);
    }
    // Takes at most 63 arguments, which with the selector makes 64 atoms; the rest are ignored.
    for (long i = 0; argv && i < argc && i < 63; ++i)
        atoms.push_back(argv[i]);
    if (itm_object_setparse(time_getitm(x), x, static_cast<long>(atoms.size()), atoms.data()) != 0)
        return KERNEL_ERR_GENERIC;
    time_after_set(x);
    if (x->name && x->owner)
        object_attr_touch(x->owner, x->name);
    return KERNEL_ERR_NONE;
}

double time_getticks(t_time_value *x)
{
    if (!x)
        return 0.0;
    // For bar-based units the stored ticks may predate a time signature change, so they are
    // computed afresh from bars, beats and units. Zero ticks are returned as they stand.
    if (x->ticks != 0.0 && (x->unit == gensym("bbu") || x->unit == gensym("bars.beats.units"))) {
        double ticks = 0.0;
        itm_barbeatunitstoticks(time_getitm(x), static_cast<long>(x->bars), static_cast<long>(x->beats), &ticks,
                                (x->flags & TIME_FLAGS_POSITION) ? 1 : 0, static_cast<double>(x->units));
        return ticks;
    }
    return x->ticks;
}

double time_getms(t_time_value *x)
{
    if (!x)
        return 0.0;
    if (!fixed(x))
        return itm_tickstoms(time_getitm(x), time_getticks(x));
    refresh_samples(x);
    return x->ms;
}

// Each output pointer may be null. For a fixed value only phase is written, as 0, so a caller must
// give slope and ticks a starting value.
void time_getphase(t_time_value *x, double *phase, double *slope, double *ticks)
{
    if (!x)
        return;
    if (fixed(x)) {
        if (phase)
            *phase = 0.0;
        return;
    }
    t_itm *t = time_getitm(x);
    double position = itm_getticks(t);
    double y = time_getticks(x);
    if (ticks)
        *ticks = position;
    // Shows how far the timeline is into the current period, from 0 up to 1. At position 1200 with
    // a period of 480 the remainder is 240 and the phase 0.5. A zero period gives 0 instead of a
    // division by zero.
    if (phase)
        *phase = y == 0.0 ? 0.0 : std::fmod(position, y) / y;
    if (slope) {
        double samples = 0.0;
        // The slope is the phase gained per sample, so a period of 24000 samples gives 1/24000. It
        // is 0 while the timeline is stopped.
        itm_tickstosamps(t, y, &samples, nullptr);
        *slope = itm_getstate(t) && y != 0.0 && samples != 0.0 ? 1.0 / samples : 0.0;
    }
}

void time_listen(t_time_value *x, t_symbol *attributename)
{
    t_itm *t = x ? time_getitm(x) : nullptr;
    if (!attributename || !t)
        return;
    x->listened = attributename;
    if (!x->listening) {
        // time_new_custom has already attached each value to the global timeline, so only another
        // timeline needs attaching here.
        if (t != itm_getglobal())
            object_attach_byptr(x, t);
        x->listening = 1;
    }
    write_listened(x);
}

// Only the pointer is kept, so the hooks must outlive their use. The release store pairs with the
// acquire loads, which makes the filled-in struct visible to other threads.
void time_settimebasehooks(const t_time_timebase_hooks *hooks)
{
    s_timebase.store(hooks, std::memory_order_release);
}

void time_setclock(t_time_value *x, t_symbol *name)
{
    if (!x)
        return;
    double remaining = -1.0;
    if (x->clock && clock_isset_nolock(x->clock)) {
        // The remaining time must be read before timebase changes, because due time and current
        // time both belong to the old base. A clock due at 1500 on a base reading 1200 has 300 ms
        // left, and is armed for 300 ms on the new one.
        remaining = x->clock->c_time - base_now(x);
        clock_unset(x->clock);
    }
    x->timebase = name ? name : _sym_(nothing);
    if (remaining >= 0.0)
        fixed_delay(x, remaining);
}

void time_schedule(t_time_value *x, t_time_value *quantize)
{
    if (!x)
        return;
    if (fixed(x)) {
        refresh_samples(x);
        fixed_delay(x, x->ms);
        return;
    }
    if (!x->itmclock)
        return;
    t_itm *t = time_getitm(x);
    double d = time_getticks(x);
    // For a permanent position the ticks name a place on the timeline, not a distance from now, so
    // they go to itmclock_set and quantize plays no part.
    bool at_position = (x->flags & TIME_FLAGS_POSITION) && (x->flags & TIME_FLAGS_PERMANENT);
    if (at_position) {
        itmclock_set(x->itmclock, t, nullptr, d);
        return;
    }
    long interval = 0;
    if (quantize) {
        d = time_calcquantize(x, t, quantize);
        interval = static_cast<long>(to_long(quantize->ticks));
    }
    itmclock_delay(x->itmclock, t, nullptr, interval, d);
}

void time_mayschedule(t_time_value *x, t_time_value *quantize)
{
    if (!x)
        return;
    // The owner can veto: with this flag set, a zero answer to "canschedule" for the value's name
    // means nothing is scheduled.
    if ((x->flags & TIME_FLAGS_CHECKSCHEDULE) &&
        !object_method(x->owner, gensym("canschedule"), x->name))
        return;
    time_schedule(x, quantize);
}

// Runs the task at once if the last run is long enough ago, else arms one run for the earliest
// permitted time and absorbs requests until then. With 250 ms, a call at 1000 runs, a call at 1100
// arms 150 ms, and the run at 1250 moves the limit to 1500.
void time_schedule_limit(t_time_value *x, t_time_value *q)
{
    if (!x || x->pending)
        return;
    if (fixed(x)) {
        double now = logical_now(x);
        if (now >= x->nextallowed) {
            refresh_samples(x);
            x->nextallowed = now + x->ms;
            run_task(x, true);
            return;
        }
        x->pending = 1;
        fixed_delay(x, x->nextallowed - now);
        return;
    }
    t_itm *t = time_getitm(x);
    double d = q ? time_calcquantize(x, t, q) : time_getticks(x);
    double now = itm_getticks(t);
    // Kept as a pointer for run_task, so q must stay alive while a run is pending.
    x->quantum = q;
    // A limit further ahead than one interval means the timeline jumped back. With nextallowed
    // 1920, position 0 and d 480, the limit drops to 0 and the task runs now instead of staying
    // silent until 1920.
    if (x->nextallowed > now + d)
        x->nextallowed = now;
    if (now >= x->nextallowed) {
        run_task(x, false);
        x->nextallowed = now + d;
        return;
    }
    x->pending = 1;
    if (x->itmclock)
        itmclock_delay(x->itmclock, t, nullptr, q ? static_cast<long>(to_long(q->ticks)) : 0, x->nextallowed - now);
}

void time_now(t_time_value *x, t_time_value *q)
{
    if (!x)
        return;
    if (fixed(x)) {
        fixed_delay(x, 0.0);
        return;
    }
    if (!x->itmclock)
        return;
    t_itm *t = time_getitm(x);
    if ((x->flags & TIME_FLAGS_POSITION) && (x->flags & TIME_FLAGS_PERMANENT)) {
        itmclock_set(x->itmclock, t, nullptr, 0.0);
        return;
    }
    // With a delay of 0 this finds the next grid point: position 100 on a grid of 480 waits 380
    // ticks, and a position on the grid waits none.
    double delay = q ? quantized(itm_getticks(t), 0.0, time_getticks(q)) : 0.0;
    long interval = q ? static_cast<long>(to_long(q->ticks)) : 0;
    itmclock_delay(x->itmclock, t, nullptr, interval, delay);
}

void time_stop(t_time_value *x)
{
    if (!x)
        return;
    // The kind of value selects the clock, matching the choice time_schedule made when arming it.
    if (fixed(x)) {
        if (x->clock)
            clock_unset(x->clock);
    } else {
        itmclock_unset(x->itmclock);
    }
}

double time_calcquantize(t_time_value *x, t_itm *t, t_time_value *quantize)
{
    double d = time_getticks(x);
    if (!quantize)
        return d;
    return quantized(itm_getticks(t ? t : time_getitm(x)), d, time_getticks(quantize));
}

/* The record of an owner for the "transport" attribute: switching moves
   every value of the owner to the new timeline. */
void time_switch_transport(t_object *owner, t_symbol *name)
{
    t_itm *next = itm_getfromarg(owner, name);
    itm_interface *r = record_of(owner);
    if (!r) {
        make_record(owner, next);
        return;
    }
    t_itm *old = r->timeline;
    if (next == old)
        return;
    // The new timeline is referenced before it is stored, and the old one is released only at the
    // end, after the values have been detached from it.
    itm_reference(next);
    r->timeline = next;
    // Values are gathered first so that the table is not being walked when the owner's
    // "reschedule" method runs.
    std::vector<t_time_value *> values;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(r->table, &count, &keys);
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *v = nullptr;
        if (hashtab_lookup(r->table, keys[i], &v) == KERNEL_ERR_NONE && v)
            values.push_back(reinterpret_cast<t_time_value *>(v));
    }
    if (keys)
        sysmem_freeptr(keys);
    for (t_time_value *x : values) {
        // The running clock belongs to the old timeline, so it is stopped before the move; the
        // owner's "reschedule" then decides how to arm the value again.
        itmclock_unset(x->itmclock);
        if (old)
            object_detach_byptr(x, old);
        object_attach_byptr(x, next);
        object_method(owner, gensym("reschedule"), x);
    }
    itm_dereference(old);
}

t_symbol *time_transport_name(t_object *owner)
{
    itm_interface *r = record_of(owner);
    if (!r || !r->timeline)
        return _sym_(nothing);
    // Shows the internal name of the master timeline as "<default>"; other timelines show their
    // own name.
    return r->timeline->name == gensym("__masterclock__") ? gensym("<default>") : r->timeline->name;
}
