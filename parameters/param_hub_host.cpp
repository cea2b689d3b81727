/*
 * The values the host drives by index, and what goes back to it: the
 * automation and modulation values with their ramps, the records that
 * wait for the host's next "tick" in the touched arrays, a value set from
 * the patcher side, its echo to the host's automation output, and what a
 * record's changed value tells the hub's clients.  The host calls come
 * from its value thread; the queue elements act on the main thread.
 */
#include <cmath>
#include <cstring>

#include "object_parameter.h"
#include "param_hub.h"
#include "param_hub_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/critical.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/defer.h"
#include "vyl/qelem.h"
#include "vyl/typedcall.h"

namespace vyl::params {
namespace {

/* The step a record hands its automation clients: five 8-byte fields. */
struct Step {
    // A Step is filled by position as {time, index, value, ramp, extra}, so the field order has to
    // match both places that build one. The index travels as a double: 7 goes out as 7.0.
    double time;
    double index;
    double value;
    double ramp;
    double extra;
};

// The change per unit of ramp, signed by direction: from 1 to 0 over a ramp of 4 gives -0.25.
// Without a ramp the whole distance is the rate. Equal values give 0, which still_moving takes as
// at rest.
double rate_for(double from, double to, double ramp)
{
    double d = to - from;
    if (d == 0.0)
        return 0.0;
    return ramp != 0.0 ? d / ramp : d;
}

/* Stores the record in its slot of the current touched array, unless the
   slot is taken or beyond the array. */
void schedule(t_param_hub *x, t_param_object *r)
{
    HubState *s = x->state;
    // The lock is recursive because hub_tick holds it while tick_slot calls in here again on the
    // same thread.
    std::lock_guard<std::recursive_mutex> lock(s->touched_lock);
    TouchedArray *t = s->touched_current;
    if (!t || r->hub_slot < 0 || uint64_t(r->hub_slot) >= t->capacity)
        return;
    TouchedSlot &slot = t->slots[size_t(r->hub_slot)];
    // A record changed twice before a tick keeps its first entry and the notify state stored with
    // it, and count stays the number of taken slots.
    if (slot.record)
        return;
    slot.record = r;
    slot.notify = static_cast<unsigned char>(param_get_notify_state(r));
    ++t->count;
}

void store_in_restore(t_param_hub *x, t_param_object *r, double v)
{
    t_atom a;
    atom_setfloat(&a, v);
    x->state->restore[r->parameter_longname] = {a};
}

// Sets up the ramp, ticks the record at once if the value is due, hands out the step and queues
// the record for the next tick. The caller holds a HostCall, which keeps the record alive. An
// unknown index returns 0 as well.
t_atom_long set_automation_value_imp(t_param_hub *x, t_atom_long index, double value, double time, double ramp,
                                     double extra, long notify)
{
    t_param_object *r = param_hub_record_at(x, index);
    if (!r)
        return 0;
    double v = param_object_clip_and_step(r, value);
    // An open restore takes the clipped value into its table and leaves the ramp and the owner as
    // they are.
    if (x->state->restoring) {
        store_in_restore(x, r, v);
        return 0;
    }
    double now = record_time(r);
    critical_enter(r->value_lock);
    r->automation_rate = rate_for(r->parameter_automation_value, v, ramp);
    r->automation_ramp_left = ramp;
    r->automation_ramp_time = time;
    critical_exit(r->value_lock);
    // With now at 100, a value without a ramp for time 100 or later is ticked here; one for time
    // 90, or one with a ramp, waits for hub_tick.
    if (ramp == 0.0 && time >= now) {
        param_begin_setting_state(r, notify ? SETTING_SCHEDULED : SETTING_DIRECT, param_get_notify_state(r));
        param_object_tick(r, 0, time);
        param_end_setting_state();
    }
    Step step = {time, double(index), v, ramp, extra};
    object_method(r, gensym("param_automate"), &step);
    schedule(x, r);
    return 0;
}

t_atom_long hub_setautomationvalue(t_param_hub *x, t_atom_long index, double value, double time, double ramp,
                                   double extra)
{
    HostCall call(x->state->calls);
    return set_automation_value_imp(x, index, value, time, ramp, extra, 1);
}

t_atom_long hub_setmodulationvalue(t_param_hub *x, t_atom_long index, double value, double time, double ramp,
                                   double extra)
{
    HostCall call(x->state->calls);
    t_param_object *r = param_hub_record_at(x, index);
    // Unlike automation, a modulation value is dropped during a restore rather than stored, and it
    // is not clipped here.
    if (!r || x->state->restoring)
        return 0;
    double now = record_time(r);
    critical_enter(r->value_lock);
    r->modulation_rate = rate_for(r->parameter_modulation_value, value, ramp);
    r->modulation_ramp_left = ramp;
    r->modulation_ramp_time = time;
    critical_exit(r->value_lock);
    if (ramp == 0.0 && time >= now)
        param_object_tick(r, 0, time);
    Step step = {time, double(index), value, ramp, extra};
    object_method(r, gensym("param_modulate"), &step);
    schedule(x, r);
    return 0;
}

bool still_moving(const t_param_object *r)
{
    // A NaN rate counts as moving.
    return !(r->automation_rate == 0.0) || !(r->modulation_rate == 0.0);
}

void tick_slot(t_param_hub *x, const TouchedSlot &slot)
{
    t_param_object *r = slot.record;
    // A clock that has not started yet reads 0: read it again.
    double time = record_time(r);
    for (int tries = 0; time == 0.0 && tries < 3; ++tries)
        time = record_time(r);
    param_begin_setting_state(r, SETTING_SCHEDULED, slot.notify);
    param_object_tick(r, 0, time);
    // A ramp in progress queues its record again, so ticks go on until both rates are 0. This
    // comes before param_end_setting_state because schedule reads the record's notify state.
    if (still_moving(r))
        schedule(x, r);
    param_end_setting_state();
}

t_atom_long hub_tick(t_param_hub *x)
{
    // The calls lock comes first and the touched lock second, as in the value setters; taken the
    // other way round on another thread, the two could wait on each other.
    HostCall call(x->state->calls);
    HubState *s = x->state;
    if (!s->current || s->current->automatable_count <= 0)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(s->touched_lock);
    TouchedArray *t = s->touched_current;
    if (!t || t->count == 0)
        return 0;
    // The arrays swap before the walk so that records queued again land in the other one. A record
    // still ramping in slot 5 goes into slot 5 of the new current array; without the swap schedule
    // would find its slot taken, and the clearing below would drop it.
    s->touched_current = t == s->touched[0].get() ? s->touched[1].get() : s->touched[0].get();
    for (const TouchedSlot &slot : t->slots)
        if (slot.record)
            tick_slot(x, slot);
    t->count = 0;
    std::fill(t->slots.begin(), t->slots.end(), TouchedSlot{});
    return 0;
}

t_atom_long hub_setsr(t_param_hub *x, double rate)
{
    x->state->sample_rate = rate;
    // A rate of 48000 gives 1 / 48, about 0.0208 ms per sample; a rate of 0 gives 0 instead of a
    // division by zero.
    x->state->ms_per_sample = rate != 0.0 ? 1.0 / (rate / 1000.0) : 0.0;
    return 0;
}

t_atom_long write_param_automation(t_param_hub *x, t_atom_long index, float value)
{
    static t_symbol *const output = gensym("automationoutput"), *const audio = gensym("audiobuffer"),
                           *const schedtime = gensym("server_getschedtime"), *const write = gensym("write");
    if (!x->plug_interface)
        return -1;
    auto *buffer = static_cast<t_object *>(object_method(x->plug_interface, output));
    if (!buffer)
        return -1;
    AutomationRecord record{};
    if (auto *audiobuffer = static_cast<t_object *>(object_method(x->plug_interface, audio)))
        object_method(audiobuffer, schedtime, &record.time);
    record.index = index;
    record.value = value;
    if (!object_method(buffer, write, reinterpret_cast<void *>(1), reinterpret_cast<void *>(1), &record)) {
        cpost("create_param_automation: parambuffer is full!\n");
        return -1;
    }
    return 0;
}

t_atom_long create_param_automation(t_param_hub *x, t_param_object *r)
{
    HostCall call(x->state->calls);
    HubSet *set = x->state->current;
    // Nothing is echoed while values are being applied, nor for a record outside the automatable
    // ones: with a count of 4, indexes 0 to 3 pass.
    if (r->parameter_index < 0 || x->state->applying || !set || set->automatable.empty() ||
        r->parameter_index >= set->automatable_count || !x->plug_interface)
        return -1;
    return write_param_automation(x, r->parameter_index, float(r->parameter_automation_value));
}

// Gestures share the automation output with values: GESTURE_INDEX takes the place of a parameter
// index, 1.0 begins a gesture and 0.0 ends it.
void gesture(t_param_hub *x, float value)
{
    if (x->plug_interface && param_hub_in_host_program(x))
        write_param_automation(x, GESTURE_INDEX, value);
}

void hub_begingesture(t_param_hub *x)
{
    gesture(x, 1.0f);
}

void hub_endgesture(t_param_hub *x)
{
    gesture(x, 0.0f);
}

void handle_blobchanged(t_param_hub *x, t_param_object *r)
{
    HubState *s = x->state;
    // Changes that come from a restore, from applying values or from setting the blob are left
    // out, so loading a state does not itself report the blob as changed.
    if (param_hub_stored_in_blob(r) && !s->restoring && !s->applying && r->report_change && x->plug_device &&
        !s->in_setblob && s->blob_changed_qelem)
        qelem_set(s->blob_changed_qelem);
}

void value_changed_qfn(t_param_hub *x)
{
    // Read and cleared in one step, so a change flagged meanwhile is not lost but left for the
    // next run. The clients get 1 if a visible record changed, 0 if not.
    unsigned char pending = x->state->value_changed.exchange(0);
    object_notify(x, gensym("param_valuechanged"), reinterpret_cast<void *>(t_ptr_int(pending)));
}

void blob_changed_qfn(t_param_hub *x)
{
    if (x->plug_device)
        object_method(x->plug_device, gensym("blob_changed"));
}

/* Asks the device the automation state of each record by index, on the
   low-priority queue after a swap; a record or hub gone during a question
   ends the questions. */
void read_automation_states(t_param_hub *x, t_symbol *, short, t_atom *)
{
    static t_symbol *const ask = gensym("getparameterstate");
    HubSet *set = x->state->current;
    if (!set || set->automatable.empty() || !set->automatable[0])
        return;
    t_object *device = param_object_get_plugdevice(set->automatable[0]);
    if (!device)
        return;
    for (size_t k = 0; k < set->automatable.size(); ++k) {
        t_param_object *r = set->automatable[k];
        if (!r)
            continue;
        t_atom index, answer;
        atom_setlong(&index, t_atom_long(k));
        answer = t_atom{};
        object_method_typed(device, ask, 1, &index, &answer);
        // The question may have run code that swapped the sets. The set pointer is compared first,
        // so a set that is already gone is not read.
        if (x->state->current != set || set->automatable.size() <= k || set->automatable[k] != r)
            return;
        r->parameter_automation_state = atom_gettype(&answer) == ATOMTYPE_LONG ? int32_t(atom_getlong(&answer)) : 0;
    }
}

} // namespace

void param_hub_read_automation_states_later(t_param_hub *x)
{
    defer_low(x, as_method(read_automation_states), nullptr, 0, nullptr);
}

void param_hub_make_touched(t_param_hub *x, size_t capacity)
{
    HubState *s = x->state;
    std::lock_guard<std::recursive_mutex> lock(s->touched_lock);
    // Arrays of the size already: emptied rather than made again.
    for (auto &t : s->touched)
        if (!t || t->capacity != capacity)
            t = std::make_unique<TouchedArray>(capacity);
        else if (t->count != 0) {
            std::fill(t->slots.begin(), t->slots.end(), TouchedSlot{});
            t->count = 0;
        }
    // Set last, as the array it pointed to may just have been replaced.
    s->touched_current = s->touched[0].get();
}

void param_hub_untouch(t_param_hub *x, t_param_object *record)
{
    HubState *s = x->state;
    std::lock_guard<std::recursive_mutex> lock(s->touched_lock);
    // Both arrays are searched, as during a tick one is walked while the other takes new entries.
    // The pointer test spares a slot that another record has taken.
    for (auto &t : s->touched)
        if (t && record->hub_slot >= 0 && uint64_t(record->hub_slot) < t->capacity &&
            t->slots[size_t(record->hub_slot)].record == record) {
            t->slots[size_t(record->hub_slot)] = TouchedSlot{};
            --t->count;
        }
}

void param_hub_host_new(t_param_hub *x)
{
    x->state->value_changed_qelem = qelem_new(x, as_method(value_changed_qfn));
    x->state->blob_changed_qelem = qelem_new(x, as_method(blob_changed_qfn));
}

void param_hub_host_free(t_param_hub *x)
{
    qelem_free(x->state->value_changed_qelem);
    qelem_free(x->state->blob_changed_qelem);
    x->state->value_changed_qelem = x->state->blob_changed_qelem = nullptr;
}

bool param_hub_in_host_program(t_param_hub *x)
{
    return x->plug_device && param_plugdevice_is_Sorn(x->plug_device);
}

t_param_object *param_hub_record_at(t_param_hub *x, t_atom_long index)
{
    HubSet *set = x->state->current;
    if (!set || index < 0 || index >= set->automatable_count || size_t(index) >= set->automatable.size())
        return nullptr;
    return set->automatable[size_t(index)];
}

void param_hub_addhostmethods(t_class *c)
{
    class_addmethod(c, as_method(hub_setsr), "setsr", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_setautomationvalue), "setautomationvalue", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_setmodulationvalue), "setmodulationvalue", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_tick), "tick", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_begingesture), "begingesture", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_endgesture), "endgesture", ATOMTYPE_CANT, 0);
}

t_kernel_err param_object_set_automation_value(t_param_object *x, double linear)
{
    t_object *found = param_object_get_hub(x);
    if (!found)
        return KERNEL_ERR_NONE;
    t_param_hub *hub = as_hub(found);
    HostCall call(hub->state->calls);
    // While the hub restores or applies values, a value from the patcher side is accepted just for
    // records marked restore_idle or Hidden; for others the call ends without an error.
    if ((hub->state->restoring || hub->state->applying) && !x->restore_idle && x->parameter_invisible != VIS_HIDDEN)
        return KERNEL_ERR_NONE;
    double v = param_object_clip_and_step(x, linear);
    double now = record_time(x);
    // The index counts only if the current set holds this very record there. A record with an old
    // index or none takes the other branch, which writes the value itself and stops a running
    // ramp.
    bool indexed = param_hub_record_at(hub, x->parameter_index) == x;
    if (indexed) {
        set_automation_value_imp(hub, x->parameter_index, v, now, 0.0, 0.0, 0);
    } else {
        critical_enter(x->value_lock);
        x->parameter_automation_value = v;
        x->automation_rate = 0.0;
        x->automation_ramp_left = 0.0;
        critical_exit(x->value_lock);
    }
    param_object_tick(x, indexed ? 0 : 1, now);
    // Sent after the ticks, as the echo reads parameter_automation_value and
    // set_automation_value_imp itself writes just the rate and the ramp.
    create_param_automation(hub, x);
    return KERNEL_ERR_NONE;
}

void param_hub_update_values_for_param(t_object *hub, t_param_object *x)
{
    t_param_hub *h = as_hub(hub);
    HubState *s = h->state;
    if (__atomic_load_n(&x->output_busy, __ATOMIC_ACQUIRE) == 0)
        create_param_automation(h, x);
    handle_blobchanged(h, x);
    object_notify(hub, gensym("parameter_valuemodified"), x->parameter_longname);
    parameter_map_valueof_set(h->owner, x->parameter_longname);
    // Flagged before the queue element is set, so value_changed_qfn finds it. A record that is not
    // visible still sets the element.
    if (param_object_is_visible(x))
        s->value_changed.store(1);
    if (s->value_changed_qelem)
        qelem_set(s->value_changed_qelem);
}

void param_hub_without_calls(t_param_object *x, void (*fn)(t_param_object *))
{
    t_object *hub = param_object_get_hub(x);
    if (!hub) {
        fn(x);
        return;
    }
    // Waits for host calls on other threads and holds off new ones until fn returns; inside a call
    // on this thread it nests and runs at once. The hub has to outlive fn, as its lock is released
    // afterwards.
    SetChange change(as_hub(hub)->state->calls);
    fn(x);
}

} // namespace vyl::params
