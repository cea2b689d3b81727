/*
 * The transport of a timeline: its position (from the scheduler's logical
 * time at the tempo, anchored at the last change, or the exact tick of the
 * task running now), running state, tempo, seeking and time signatures
 * with the bar origin where the current signature took effect.  Reading
 * goes through the timeline's clock source; pause and resume drive the
 * internal source only.
 */
#include "itm_internal.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/itm.h"

namespace vyl {
namespace itm {

// Computes a position on demand instead of counting ticks: the anchor pair refpos and reftime,
// plus the time elapsed since, scaled by ticksperms. Code that changes the rate or the running
// flag therefore re-anchors first, while the old values still give the right position, and only
// then derives the new rate or reschedules. Seeking writes the anchor directly and also settles
// the bar origin after a signature change. The entries that change this state hold an Excluded
// scope on the timeline while they do so.
bool is_internal(const t_itm *t)
{
    return t->source == internal_source();
}

double now(const t_itm *t)
{
    double v = 0.0;
    scheduler_gettime(t->scheduler, &v);
    return v;
}

long internal_running(const t_itm *t)
{
    return load_field(t->running) ? 1 : 0;
}

double internal_ticks(t_itm *t)
{
    double refpos = load_field(t->refpos);
    if (!internal_running(t))
        return refpos;
    return (now(t) - load_field(t->reftime)) * load_field(t->ticksperms) + refpos;
}

// A null timeline, a source without gettempo, and a zero, negative or non-finite answer all end in
// the default, so derive_tempo can divide by the result.
double tempo_of(t_itm *t)
{
    double v = 0.0;
    if (t && t->source && t->source->gettempo)
        t->source->gettempo(t->source, t, &v);
    return v > 0.0 && std::isfinite(v) ? v : k_default_tempo;
}

double sr_of(t_itm *t)
{
    double v = 0.0;
    if (t && t->source && t->source->getsr)
        t->source->getsr(t->source, t, &v);
    return v > 0.0 && std::isfinite(v) ? v : k_default_sr;
}

void timesig_of(t_itm *t, long *num, long *denom)
{
    long n = 4, d = 4;
    if (t && t->source && t->source->gettimesignature)
        t->source->gettimesignature(t->source, t, &n, &d);
    *num = n;
    *denom = d;
}

/* The thread runs a task of this timeline when its event-context chain
   holds a timeline context naming it. */
bool inside_task(const t_itm *t)
{
    // The whole chain is walked because other contexts may have been entered on top of the
    // timeline's own.
    for (t_eventcontext *ec = eventcontext_get(); ec; ec = ec->ec_previous)
        if (ec->ec_class == EVENTCONTEXT_CLASS_TIMELINE && ec->ec_object == &t->ob && !object_isnogood(ec->ec_object))
            return true;
    return false;
}

void reanchor(t_itm *t)
{
    // The position must be read before either field is written, since the internal source computes
    // it from both.
    double position = itm_getticks(t);
    store_field(t->reftime, now(t));
    store_field(t->refpos, position);
}

void derive_tempo(t_itm *t)
{
    double tempo = tempo_of(t);
    double resolution = itm_getresolution();
    // At tempo 120 and a resolution of 480 this gives 120 * 480 / 60000 = 0.96 ticks per
    // millisecond; mspertick is the inverse, about 1.04.
    store_field(t->ticksperms, tempo * resolution / 60000.0);
    t->mspertick = 60000.0 / (tempo * resolution);
}

void set_running(t_itm *t, bool on)
{
    store_field(t->running, static_cast<t_atom_long>(on ? 1 : 0));
}

t_kernel_err set_tempo(t_itm *t, double tempo)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(tempo > 0.0) || !std::isfinite(tempo)) {
        object_error(&t->ob, "cannot set master clock tempo negative or zero");
        return KERNEL_ERR_GENERIC;
    }
    Excluded ex(t);
    if (tempo == t->lasttempo)
        return KERNEL_ERR_NONE;
    if (is_internal(t))
        store_field(t->tempo, tempo);
    // Re-anchoring still uses the old ticksperms, so the time already elapsed is counted at the
    // old tempo. Deriving first would make the position jump.
    reanchor(t);
    derive_tempo(t);
    if (internal_running(t))
        itm_repoke(t);
    t->lasttempo = tempo;
    return KERNEL_ERR_NONE;
}

namespace {

void set_origin(t_itm *t, double position, long bar, long beat, double units)
{
    t->originpos = position;
    t->originbar = bar;
    t->originbeat = beat;
    t->originunits = units;
}

/* Where the current signature takes effect, moving from old to new. */
void compute_origin(t_itm *t, double oldticks, double newticks)
{
    if (!is_internal(t) || newticks < 0.0)
        return;
    long bars = 0, beats = 0;
    double units = 0.0;
    // A backward move converts newticks from the signature alone. Bars and beats are raised by one
    // because origins count from 1; with resetbarcount the origin is taken as the first beat of
    // its bar.
    if (oldticks > newticks) {
        itm_tickstobarbeatunits_timesig(static_cast<long>(t->num), static_cast<long>(t->denom), &bars, &beats,
                                        &units, 0, newticks);
        if (t->resetbarcount)
            set_origin(t, newticks, bars + 1, 1, 0.0);
        else
            set_origin(t, newticks, bars + 1, beats + 1, units);
        return;
    }
    itm_tickstobarbeatunits(t, &bars, &beats, &units, 1, newticks);
    if (t->resetbarcount) {
        // With resetbarcount the origin must be a bar start. Bar 3 beat 2 becomes bar 4 beat 1,
        // while bar 3 beat 1 with 100 units stays in bar 3 and drops the units.
        if (beats >= 2 || units > 240.0) {
            ++bars;
            beats = 1;
        }
        units = 0.0;
    }
    set_origin(t, newticks, bars, beats, units);
}

bool valid_timesig(long num, long denom)
{
    // A beat must last at least one tick: at a resolution of 480 the largest denominator is 1920.
    return num >= 1 && denom >= 1 && itm_getresolution() * 4.0 / static_cast<double>(denom) >= 1.0;
}

} // namespace

void set_timesignature(t_itm *t, long num, long denom, double originpos, long originbar)
{
    if (denom == 0)
        denom = 1;
    if (!valid_timesig(num, denom)) {
        object_error(&t->ob, "timesig: %ld/%ld is not a valid time signature", num, denom);
        return;
    }
    Excluded ex(t);
    // The pair -1, -1 asks for the origin to be derived from the current position. This happens
    // before num and denom are stored, so the conversion still sees the outgoing signature.
    if (originpos == -1.0 && originbar == -1)
        compute_origin(t, 0.0, itm_getticks(t));
    else
        set_origin(t, originpos, originbar, 1, 0.0);
    bool changed = num != t->num || denom != t->denom;
    store_field(t->num, static_cast<t_atom_long>(num));
    store_field(t->denom, static_cast<t_atom_long>(denom));
    // Setting the same signature again still moves the origin, but notifies nobody and retimes
    // nothing.
    if (!changed)
        return;
    object_notify(t, gensym("timesigchanged"), nullptr);
    retime_permanent_bars(t);
    repoke_permanent(t);
    t->timesigchanged = 1;
}

void state_changed(t_itm *t, long state)
{
    Excluded ex(t);
    // On a start this moves reftime to now while the position is still frozen, so the stopped time
    // is not counted; on a stop it captures the position before the flag freezes it. itm_seek
    // below takes its own Excluded on the same timeline, so that exclusion has to nest.
    reanchor(t);
    if (state) {
        derive_tempo(t);
        set_running(t, true);
        double position = itm_getticks(t);
        itm_seek(t, position, position);
        object_notify(t, gensym("start"), nullptr);
    } else {
        set_running(t, false);
        clock_unset(t->regularclock);
        object_notify(t, gensym("stop"), nullptr);
    }
}

} // namespace itm
} // namespace vyl

using namespace vyl::itm;

long itm_getstate(t_itm *t)
{
    t = or_global(t);
    if (!t || !t->source->getstate)
        return 0;
    return t->source->getstate(t->source, t);
}

double itm_getticks(t_itm *t)
{
    t = or_global(t);
    if (!t)
        return 0.0;
    // Inside a task the tick it was scheduled for wins over the source, so each reading in that
    // task agrees. A logicalpos of 0 counts as not set and falls through to the source.
    double logical = load_field(t->logicalpos);
    if (logical != 0.0 && inside_task(t))
        return logical;
    double ticks = 0.0;
    if (t->source->getticks)
        t->source->getticks(t->source, t, &ticks);
    return ticks;
}

double itm_gettempo(t_itm *t)
{
    return tempo_of(or_global(t));
}

double itm_getsr(t_itm *t)
{
    return sr_of(or_global(t));
}

void itm_gettimesignature(t_itm *t, long *num, long *denom)
{
    long n = 4, d = 4;
    timesig_of(or_global(t), &n, &d);
    if (num)
        *num = n;
    if (denom)
        *denom = d;
}

double itm_gettime(t_itm *t)
{
    double v = 0.0;
    clock_getftime(&v);
    return v;
}

double itm_nextunit(t_itm *t, double unit)
{
    // Gives the distance to the next multiple of unit, or 0 when already on one or when unit is
    // not positive. At position 700 with unit 480, k is 1 and the result is 960 - 700 = 260.
    if (!(unit > 0.0))
        return 0.0;
    double position = itm_getticks(t);
    double k = std::trunc(position / unit);
    if (k * unit == position)
        return 0.0;
    return (k + 1.0) * unit - position;
}

double itm_nextbeat(t_itm *t)
{
    long num = 4, denom = 4;
    itm_gettimesignature(t, &num, &denom);
    // The denominator sets the beat length: in 6/8 at a resolution of 480 a beat is 240 ticks.
    return itm_nextunit(t, itm_getresolution() * 4.0 / static_cast<double>(denom > 0 ? denom : 1));
}

void itm_pause(t_itm *t)
{
    t = or_global(t);
    if (!t || !is_internal(t))
        return;
    Excluded ex(t);
    // Must precede clearing the flag, or the position would fall back to the last anchor.
    reanchor(t);
    set_running(t, false);
    clock_unset(t->regularclock);
    object_notify(t, gensym("stop"), nullptr);
}

void itm_resume(t_itm *t)
{
    t = or_global(t);
    if (!t || !is_internal(t))
        return;
    Excluded ex(t);
    reanchor(t);
    set_running(t, true);
    double position = itm_getticks(t);
    // Seeking to the same position moves nothing, but runs the retiming and, now that the flag is
    // on, the repoke.
    itm_seek(t, position, position);
    object_notify(t, gensym("start"), nullptr);
}

void itm_seek(t_itm *t, double oldticks, double newticks)
{
    t = or_global(t);
    if (!t || !std::isfinite(newticks))
        return;
    Excluded ex(t);
    store_field(t->reftime, now(t));
    store_field(t->refpos, newticks);
    t->permanentwindow = newticks;
    // itm_getticks prefers logicalpos inside a task, so without this the rest of the task would go
    // on reading the old tick.
    if (inside_task(t))
        store_field(t->logicalpos, newticks);
    // A target before the origin precedes the signature change, so counting restarts from bar 1
    // beat 1 at tick 0 and the pending change is dropped.
    if (t->originpos > newticks) {
        t->originpos = 0.0;
        t->originbar = 1;
        t->originbeat = 1;
        t->originunits = 0.0;
        t->timesigchanged = 0;
    } else if (t->timesigchanged) {
        compute_origin(t, oldticks, newticks);
        if (oldticks > newticks)
            retime_permanent_bars(t);
        t->timesigchanged = 0;
    }
    retime_on_seek(t, oldticks, newticks);
    if (internal_running(t)) {
        itm_repoke(t);
        t->seekduringtask = 1;
    }
}

void itm_sync(t_itm *t)
{
    t = or_global(t);
    if (!t)
        return;
    Excluded ex(t);
    // Folds the elapsed time into refpos; the position itself does not change.
    reanchor(t);
}

void itm_settimesignature(t_itm *t, long num, long denom)
{
    t = or_global(t);
    if (t)
        set_timesignature(t, num, denom, -1.0, -1);
}
