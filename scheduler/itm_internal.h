/*
 * The records of timelines, timeline clocks and time values, and the
 * helpers their files share.  Fields that other threads read while the
 * scheduler's thread writes them (position anchors, running state, tempo,
 * time signature) are reached through load_field and store_field; every
 * change is made while holding the scheduler's timer critical region.
 */
#ifndef VYL_SCHEDULER_ITM_INTERNAL_H
#define VYL_SCHEDULER_ITM_INTERNAL_H

#include <cmath>
#include <limits>

#include "atomic_field.h"
#include "stored_call.h"
#include "vyl/internal/atomarray.h"
#include "vyl/clock.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/itm.h"
#include "vyl/internal/linklist.h"
#include "vyl/scheduler.h"
#include "vyl/internal/time_value.h"

struct itm {
    t_object ob;
    t_symbol *name;
    t_linklist *regular;
    t_linklist *permanent;
    t_linklist *samename;
    t_scheduler *scheduler;
    double reftime;
    double refpos;
    double logicalpos;
    t_clock *regularclock;
    t_clock *permanentclock;
    t_atom_long running;
    t_atom_long tasklimit;
    t_itmclock *lastpermanent;
    double tempo;
    double ticksperms;
    double mspertick;
    t_atom_long num;
    t_atom_long denom;
    t_hashtab *eventlists;
    t_linklist *currenteventlist;
    char eventlistseek;
    char seekduringtask;
    t_itm_hostsync *hostsync;
    t_atom_long refcount;
    double scheduledpermanent;
    t_itm_clocksource *source;
    t_symbol *sourcename;
    double originpos;
    t_atom_long originbar;
    t_atom_long originbeat;
    double originunits;
    char resetbarcount;
    double lasttempo;
    char timesigchanged;
    double permanentwindow;
};

struct itmclock {
    t_object ob;
    double time;
    method task;
    method secondfn;
    t_object *owner;
    t_atom_long permanent;
    t_atom_long interval;
    t_symbol *eventlist;
    t_itm *timeline;
    t_object *argument;
    char setwhilerunning;
    char argumentistime; /* the argument is a time value (re-timed on signature changes) */
    t_linklist *heldin;  /* the list that holds the clock while set */
};

struct time_value {
    t_object ob;
    double ticks;
    double ms;
    double samples;
    double lookahead;
    t_symbol *unit;
    t_symbol *name;
    t_atom_long flags;
    t_object *owner;
    t_clock *clock;
    t_itmclock *itmclock;
    method task;
    t_symbol *eventlist;
    t_symbol *listened;
    double nextallowed;
    t_time_value *quantum;
    char defer;
    char listening;
    char pending;
    t_atom_long bars;
    t_atom_long beats;
    t_atom_long units;
    t_symbol *timebase;
    t_object *taskowner;
    t_atomarray *positiveminimum;
};

namespace vyl {
namespace itm {

using sched::load_field;
using sched::store_field;

constexpr double k_default_tempo = 120.0;
constexpr double k_default_sr = 44100.0;
constexpr double k_plain_resolution = 480.0;

/* A double as a whole number that fits a long: NaN is 0, and values out of
   range stop at the limits (user text may hold any number). */
inline t_atom_long to_long(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double limit = 9.0e18;
    if (v >= limit)
        return static_cast<t_atom_long>(limit);
    if (v <= -limit)
        return -static_cast<t_atom_long>(limit);
    return static_cast<t_atom_long>(v);
}

/* An attribute getter's one atom, in the caller's storage or a new one. */
t_kernel_err out_atom(long *count, t_atom **atoms, const t_atom &value);
t_kernel_err out_float(long *count, t_atom **atoms, double value);
t_kernel_err out_sym(long *count, t_atom **atoms, t_symbol *value);

using vyl::sched::call_as;

/* Holds the timeline's scheduler out of its clocks while a change is made. */
class Excluded {
public:
    explicit Excluded(t_itm *t);
    ~Excluded();
    Excluded(const Excluded &) = delete;
    Excluded &operator=(const Excluded &) = delete;

private:
    t_critical region_;
};

t_itm *or_global(t_itm *t);
t_itm_clocksource *internal_source();
bool is_internal(const t_itm *t);
double now(const t_itm *t);
double tempo_of(t_itm *t);
double sr_of(t_itm *t);
void timesig_of(t_itm *t, long *num, long *denom);
bool inside_task(const t_itm *t);
void reanchor(t_itm *t);
void derive_tempo(t_itm *t);
void set_running(t_itm *t, bool on);
long internal_running(const t_itm *t);
double internal_ticks(t_itm *t);
t_kernel_err set_tempo(t_itm *t, double tempo);
void set_timesignature(t_itm *t, long num, long denom, double originpos, long originbar);
void state_changed(t_itm *t, long state);
void notify_global(t_symbol *word);
t_symbol *translate(const char *text);

/* Timeline clocks. */
void initclock_class();
void regular_pass(t_itm *t);
void permanent_pass(t_itm *t);
void retime_on_seek(t_itm *t, double oldticks, double newticks);
void retime_permanent_bars(t_itm *t);
void repoke_permanent(t_itm *t);
void free_lists(t_itm *t);
void poke_permanent(t_itm *t, t_itmclock *c);
t_itmclock *first_permanent_from(t_itm *t, double ticks);

/* Clock sources. */
void initsource_class();
t_itm_clocksource *default_source();
t_itm_hostsync *hostsync_new(t_itm *t);
void switch_source(t_itm *t, t_symbol *name);
void source_notify(t_itm *t, t_symbol *msg, void *data);

/* Time values. */
void inittime_class();
void time_timesigchanged(t_time_value *x);

/* The note-value table: names to ticks at 480 per quarter note. */
void make_note_table();
bool note_ticks(t_symbol *name, double *ticks);
t_symbol *note_name(double ticks);

} // namespace itm
} // namespace vyl

/* Shared by the time-value files. */
void time_add_positiveminimum(t_class *c);
void time_after_set(t_time_value *x);
void time_switch_transport(t_object *owner, t_symbol *name);
t_symbol *time_transport_name(t_object *owner);

#endif
