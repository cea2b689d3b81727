/*
 * The value path of a numeric parameter record: the setting states that
 * tell every step why a value is being set, the output of the current
 * value to the owner's "valueof", the tick that moves automation and
 * modulation ramps and combines them, the speed limit and the deferral to
 * the main thread, and the stored value of stored-only, Blob and File
 * parameters.  The record's value_lock serialises everything that reads
 * or writes the value fields, whichever thread the change comes from.
 */
#include <algorithm>
#include <cmath>

#include "object_parameter.h"
#include "param_hub.h"
#include "param_object.h"
#include "vyl/clock.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"

namespace vyl::params {
namespace {

// Carries a numeric value from ramps to the owner. A tick moves both ramps, then finishes at once,
// waits on the speed-limit clock or is deferred; finishing combines automation with modulation,
// stores the result, sends it to the owner and updates the hub. Why a value is set travels in
// event contexts, opened and closed in pairs. A search for them runs from the newest back to the
// one of this record, so settings of other records nested inside do not hide it. The steps take
// value_lock again while holding it, so it must allow re-entry by its thread.
t_eventcontext *setting_context(t_param_object *x)
{
    for (t_eventcontext *c = eventcontext_get(); c; c = c->ec_previous)
        if (c->ec_class == EVENTCONTEXT_CLASS_PARAMETER && c->ec_object == &x->ob)
            return c;
    return nullptr;
}

// Non-zero while tick_finish is sending; a tick that arrives meanwhile returns at once.
bool busy(t_param_object *x)
{
    return __atomic_load_n(&x->output_busy, __ATOMIC_ACQUIRE) != 0;
}

// Holds the value lock for a scope, so that each early return releases it.
class ValueLock {
public:
    explicit ValueLock(t_param_object *x) : region(x->value_lock) { critical_enter(region); }
    ~ValueLock() { critical_exit(region); }
    // A copy would leave the region twice.
    ValueLock(const ValueLock &) = delete;
    ValueLock &operator=(const ValueLock &) = delete;

private:
    t_critical region;
};

/* One ramp step: moves the value towards its target by the time since the
   ramp's last step; false when the ramp stands still. */
bool advance_ramp(double *value, double *rate, double *ramp_time, double *left, double now)
{
    if (*rate == 0.0)
        return false;
    double dt = now - *ramp_time;
    // Capped at the time left, so the ramp cannot overshoot. With rate 0.5 and 10 left, a dt of 4
    // adds 2; a later dt of 20 counts as 6 and adds 3. With no time left the step is 0 and the
    // whole rate is added as a jump.
    double step = dt <= 0.0 ? 0.0 : std::min(dt, *left);
    *value += step == 0.0 ? *rate : *rate * step;
    *left -= step;
    *ramp_time = now;
    // A zero rate marks the ramp as finished for the next tick.
    if (*left <= 0.0)
        *rate = 0.0;
    return true;
}

// Works in linear units. Modes without a clamp rely on store_sornval to clip.
double combined_output(t_param_object *x)
{
    double a = x->parameter_automation_value, m = x->parameter_modulation_value;
    double lo = x->parameter_lmin, hi = x->parameter_lmax;
    switch (x->parameter_modmode) {
    // Scales between the minimum and the automation value: with minimum 0 and a = 80, m = 1 gives
    // 80, 0 gives 40 and -1 gives 0.
    case MOD_UNIPOLAR: return a * (0.5 + m / 2.0) + lo * (0.5 - m / 2.0);
    case MOD_BIPOLAR: {
        // The swing is the distance to the nearer limit: in 0 to 100 with a = 80 it is 20, so m =
        // -0.5 gives 70.
        double d = a <= (lo + hi) / 2.0 ? a - lo : hi - a;
        return clamp_to(a + d * m, lo, hi);
    }
    // Full modulation is half the range: in 0 to 100, a = 80 and m = 0.5 make 105, clamped to 100.
    case MOD_ADDITIVE: return clamp_to(a + (hi - lo) / 2.0 * m, lo, hi);
    case MOD_ABSOLUTE: return clamp_to(a + m, lo, hi);
    default: return a;
    }
}

/* Clips, steps and (unless Float) rounds the value, and keeps it as the
   current value; the caller holds the value lock. */
double store_sornval(t_param_object *x, double v)
{
    double snapped = param_object_clip_and_step(x, v);
    // Rounded after stepping, since a step need not land on a whole number.
    if (x->parameter_type != TYPE_FLOAT)
        snapped = double(round_half_away(snapped));
    x->parameter_sornval = snapped;
    return snapped;
}

/* Whether an Int record in a scheduled or no set already holds the value;
   the caller holds the value lock. */
bool holds_already(t_param_object *x, long state, double v)
{
    // Both sides are compared after clipping and rounding, as they would be stored. Other setting
    // states go through even with an equal value.
    return x->parameter_type == TYPE_INT && (state == SETTING_SCHEDULED || state == -1) &&
           round_half_away(param_object_clip_and_step(x, v)) == round_half_away(x->parameter_sornval);
}

long state_of(const t_eventcontext *c)
{
    if (!c)
        return -1;
    // Undoes the packing of param_begin_setting_state; a code outside the known states counts as
    // none.
    long state = (c->ec_variant & ~long(SETTING_NOTIFY_BIT)) - SETTING_BASE;
    return state >= SETTING_DIRECT && state <= SETTING_OWNER_OUTPUT ? state : -1;
}

// Without a context of the record, notifying is the default.
long notify_of(const t_eventcontext *c)
{
    return c ? ((c->ec_variant & SETTING_NOTIFY_BIT) ? 1 : 0) : 1;
}

/* The output that a speed-limit clock or a deferral held back. */
void finish_later(t_param_object *x, const unsigned char *data)
{
    ValueLock lock(x);
    // The original context is gone by now, so it is rebuilt from the two bytes: data[0] is notify,
    // data[1] tells scheduled from direct.
    param_begin_setting_state(x, data[1] ? SETTING_SCHEDULED : SETTING_DIRECT, data[0]);
    param_object_tick_finish(x, record_time(x));
    param_end_setting_state();
}

} // namespace

// Each call needs a matching param_end_setting_state. A state of -1 is entered like direct, and
// other unknown states as automation.
void param_begin_setting_state(t_param_object *x, long state, long notify)
{
    long flags = SETTING_BASE;
    if (state >= SETTING_SCHEDULED && state <= SETTING_OWNER_OUTPUT)
        flags += state;
    else if (state != -1 && state != SETTING_DIRECT)
        flags += SETTING_AUTOMATION;
    if (notify)
        flags |= SETTING_NOTIFY_BIT;
    eventcontext_begin(EVENTCONTEXT_CLASS_PARAMETER, flags, 0, &x->ob);
}

// Closes the newest context without checking whose it is, so calls must nest strictly.
void param_end_setting_state()
{
    eventcontext_end();
}

long param_get_setting_state(t_param_object *x)
{
    return state_of(setting_context(x));
}

long param_get_notify_state(t_param_object *x)
{
    return notify_of(setting_context(x));
}

double record_time(t_param_object *x)
{
    double now = 0.0;
    object_getftime(&x->ob, &now);
    return now;
}

// Does nothing until the record is loaded and has an owner. The hub update follows even when the
// setter found nothing to change.
void param_object_parameter_setsornval(t_param_object *x, double v)
{
    if (!x->owner || !x->loaded)
        return;
    param_object_parameter_sornval_setter(x, v);
    param_object_update_values(x);
}

// Stores without sending anything, and returns what was really kept; a non-numeric record gives v
// back unchanged.
double param_object_parameter_do_sornval_set(t_param_object *x, double v)
{
    if (!is_numeric(x))
        return v;
    ValueLock lock(x);
    return store_sornval(x, v);
}

bool param_object_parameter_needs_update(t_param_object *x, double v)
{
    if (x->parameter_type != TYPE_INT)
        return true;
    ValueLock lock(x);
    return !holds_already(x, param_get_setting_state(x), v);
}

void param_object_parameter_sornval_setter(t_param_object *x, double v)
{
    if (!is_numeric(x) || !x->owner)
        return;
    const t_eventcontext *context = setting_context(x);
    long state = state_of(context);
    // A value the owner sets while it is being sent one would come back here; dropping it ends the
    // loop.
    if (state == SETTING_RECORD_OUTPUT || state == SETTING_OWNER_OUTPUT)
        return;
    ValueLock lock(x);
    if (holds_already(x, state, v))
        return;
    double snapped = store_sornval(x, v);
    t_atom real;
    // The record keeps the linear value, while the owner receives the real one.
    atom_setfloat(&real, param_object_linear2real(x, snapped));
    // The notify flag of the surrounding setting is passed on to the output.
    param_begin_setting_state(x, SETTING_RECORD_OUTPUT, notify_of(context));
    if (t_object *valueof = param_object_get_valueof(x))
        object_attr_setvalueof_found(x->owner, psym().valueof, valueof, 1, &real);
    param_end_setting_state();
}

/* The hub's steps after a change run for the record's own output too: the
   host echo leaves out what the record is busy sending. */
void param_object_update_values(t_param_object *x)
{
    if (t_object *hub = param_object_get_hub(x))
        param_hub_update_values_for_param(hub, x);
}

void param_object_parameter_setblobval(t_param_object *x, long count, t_atom *atoms)
{
    bool keeps = (is_numeric(x) && x->parameter_invisible == VIS_STORED_ONLY) ||
                 (x->parameter_type == TYPE_BLOB && x->parameter_invisible != VIS_HIDDEN) ||
                 (x->parameter_type == TYPE_FILE && x->parameter_invisible != VIS_HIDDEN &&
                  !param_plugdevice_is_Sorn(param_object_get_plugdevice(x)));
    if (!keeps)
        return;
    // Built before the lock is taken, so that the lock covers just the swap of pointers; the
    // previous array is likewise freed after it.
    t_atomarray *made = atomarray_new(0, nullptr);
    if (!made)
        return;
    // The array then frees the objects among its atoms along with itself.
    atomarray_flags(made, ATOMARRAY_FLAG_FREECHILDREN);
    for (long k = 0; k < count; ++k) {
        t_atom fixed;
        parameter_atom_fix_objects(atoms + k, &fixed, 0);
        atomarray_appendatom(made, &fixed);
    }
    systhread_mutex_lock(x->stored_value_lock);
    t_atomarray *previous = x->stored_value;
    x->stored_value = made;
    systhread_mutex_unlock(x->stored_value_lock);
    if (previous)
        object_free(previous);
}

void param_object_tick(t_param_object *x, long force, double now)
{
    // Leaves the ramp times alone, so a later tick makes up for the time passed.
    if (!x->loaded || busy(x))
        return;
    ValueLock lock(x);
    double elapsed = now - x->last_output_time;
    if (vyl::atoms::float_to_long(elapsed) < 0)
        x->last_output_time = 0.0;
    // Stops an output held back earlier from firing after this one; the clock is set again below
    // if needed.
    dataclock_unset(x->speedlim_clock);
    bool automation_moved = advance_ramp(&x->parameter_automation_value, &x->automation_rate,
                                         &x->automation_ramp_time, &x->automation_ramp_left, now);
    if (automation_moved)
        x->output_pending = 1;
    // Read before the step, which may clear the rate.
    bool modulation_moving = x->modulation_rate != 0.0;
    if (advance_ramp(&x->parameter_modulation_value, &x->modulation_rate, &x->modulation_ramp_time,
                     &x->modulation_ramp_left, now))
        x->output_pending = 1;
    if (!modulation_moving && !force && !automation_moved && !x->output_pending)
        return;
    // Outputs at the same moment as the last one, or without notify, are neither limited nor
    // deferred.
    if (param_get_notify_state(x) == 1 && elapsed != 0.0) {
        unsigned char data[2] = {1, (unsigned char)(param_get_setting_state(x) == SETTING_SCHEDULED ? 1 : 0)};
        // With a limit of 20 and 5 elapsed the clock waits 15. The ramps have already moved, so
        // the held output combines the values current when it fires.
        if (elapsed < x->parameter_speedlim && x->speedlim_clock) {
            std::copy(data, data + 2, datatimer_data(x->speedlim_clock));
            dataclock_delay(x->speedlim_clock, x->parameter_speedlim - elapsed);
            return;
        }
        if (!systhread_ismainthread() && x->parameter_defer) {
            param_object_defer_set(x, data);
            return;
        }
    }
    param_object_tick_finish(x, now);
}

void param_object_tick_finish(t_param_object *x, double now)
{
    ValueLock lock(x);
    x->last_output_time = now;
    double v = combined_output(x);
    // Raised around the output, so that a tick started by the owner's reaction returns early
    // instead of recursing.
    __atomic_add_fetch(&x->output_busy, 1, __ATOMIC_ACQ_REL);
    param_object_parameter_setsornval(x, v);
    __atomic_sub_fetch(&x->output_busy, 1, __ATOMIC_ACQ_REL);
    x->output_pending = 0;
}

// The two bytes pass on unchanged, so deferring after the speed limit keeps the setting state.
void param_object_speedlim_cfn(t_param_object *x, unsigned char *data)
{
    if (x->parameter_defer)
        param_object_defer_set(x, data);
    else
        finish_later(x, data);
}

void param_object_defer_set(t_param_object *x, unsigned char *data)
{
    // Made at first use and kept; if that fails, the output is not made.
    if (!x->defer_qelem)
        x->defer_qelem = param_dataqelem_new(&x->ob, reinterpret_cast<t_data_fn>(param_object_defer_qfn));
    if (!x->defer_qelem)
        return;
    // Written before the element is set, so its function finds them in place. A later deferral
    // overwrites them.
    std::copy(data, data + 2, datatimer_data(x->defer_qelem));
    dataqelem_set(x->defer_qelem);
}

void param_object_defer_qfn(t_param_object *x, unsigned char *data)
{
    param_object_do_defer_qelem(x, data);
}

void param_object_do_defer_qelem(t_param_object *x, unsigned char *data)
{
    finish_later(x, data);
}

void param_object_sorn_gesture_begin_qfn(t_param_object *x)
{
    if (t_object *device = param_object_get_plugdevice(x))
        object_method(device, gensym("begingesture"));
}

} // namespace vyl::params
