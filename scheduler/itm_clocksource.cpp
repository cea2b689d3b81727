/*
 * Clock sources: where a timeline reads its position, running state,
 * tempo, time signature and sample rate.  The internal source computes
 * them from the timeline and the scheduler's logical time; named sources
 * are made for outside code (the audio engine's host), which fills in
 * their functions and notifies the timelines attached to them.  In the
 * other direction each timeline has a host synchronisation record that
 * outside code refreshes and reads; the global timeline's is bound to
 * "##plugsync_host##".
 */
#include "itm_internal.h"
#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

using namespace vyl::itm;

t_class *s_source_class = nullptr;
t_hashtab *s_sources = nullptr;
t_itm_clocksource *s_internal = nullptr;
// Null, _sym_(nothing) and "default" all lead switch_source to this source.
t_itm_clocksource *s_default = nullptr;
t_symbol *s_default_name = nullptr;

/* The sample rate of the audio engine, from the object bound to "dsp". */
void dsp_sr(t_itm_clocksource *, t_itm *, double *sr)
{
    // With no usable object bound to "dsp" the output is left untouched, so the caller has to give
    // it a value beforehand.
    t_object *dsp = gensym("dsp")->s_thing;
    if (dsp && !object_isnogood(dsp))
        object_method(dsp, gensym("getsr"), sr);
}

void internal_getticks(t_itm_clocksource *, t_itm *t, double *ticks)
{
    *ticks = internal_ticks(t);
}

long internal_getstate(t_itm_clocksource *, t_itm *t)
{
    return internal_running(t);
}

void internal_gettempo(t_itm_clocksource *, t_itm *t, double *tempo)
{
    *tempo = load_field(t->tempo);
}

void internal_gettimesignature(t_itm_clocksource *, t_itm *t, long *num, long *denom)
{
    *num = static_cast<long>(load_field(t->num));
    *denom = static_cast<long>(load_field(t->denom));
}

// This and the next three functions answer for a source whose own functions have not been filled
// in yet: position 0, stopped, 127 beats per minute, 4/4.
void default_getticks(t_itm_clocksource *, t_itm *, double *ticks)
{
    *ticks = 0.0;
}

long default_getstate(t_itm_clocksource *, t_itm *)
{
    return 0;
}

void default_gettempo(t_itm_clocksource *, t_itm *, double *tempo)
{
    *tempo = 127.0;
}

void default_gettimesignature(t_itm_clocksource *, t_itm *, long *num, long *denom)
{
    *num = 4;
    *denom = 4;
}

// Needs the class and the table to exist already. The source is registered by name and stored in
// the table, so later lookups find the same one.
t_itm_clocksource *make_source(t_symbol *name)
{
    auto *cs = static_cast<t_itm_clocksource *>(object_alloc(s_source_class));
    cs->getticks = default_getticks;
    cs->getstate = default_getstate;
    cs->name = name;
    cs->gettempo = default_gettempo;
    cs->gettimesignature = default_gettimesignature;
    cs->getsr = dsp_sr;
    object_register_unique(_sym_(nobox), name, cs);
    hashtab_store(s_sources, name, reinterpret_cast<t_object *>(cs));
    return cs;
}

// Fills the record from the timeline's present state, whatever source it reads from. A record
// without a timeline keeps its old contents.
void refresh(t_itm_hostsync *r)
{
    t_itm *t = r->timeline;
    if (!t)
        return;
    r->flags = 0;
    r->reserved1 = 0;
    r->reserved2 = 0;
    r->running = itm_getstate(t);
    long num = 4, denom = 4;
    itm_gettimesignature(t, &num, &denom);
    r->num = num;
    r->denom = denom;
    // The length of a beat in quarter notes: 6/8 gives 0.5 and 3/4 gives 1.0. A zero denominator
    // gives 4.0 instead of a division by zero.
    r->beatlength = denom ? 4.0f / static_cast<float>(denom) : 4.0f;
    double position = itm_getticks(t);
    long bar = 0, beat = 0;
    double units = 0.0;
    itm_tickstobarbeatunits(t, &bar, &beat, &units, 1, position);
    double resolution = itm_getresolution();
    // Dividing by the resolution turns ticks into quarter notes; at 480 ticks per quarter, 1200
    // ticks become 2.5.
    r->position = position / resolution;
    r->bar = bar;
    r->beat = beat;
    r->units = units / resolution;
    r->flags |= 0x1e;
    double tempo = tempo_of(t);
    // At 44100 Hz and 120 beats per minute this is 44100 * 60 / 120 = 22050 samples.
    r->samplesperquarter = sr_of(t) * 60.0 / tempo;
    r->tempo = tempo;
}

} // namespace

namespace vyl {
namespace itm {

void initsource_class()
{
    s_source_class = class_new("itm_clocksource", nullptr, nullptr, sizeof(t_itm_clocksource), nullptr, 0);
    // The table must be there before make_source stores into it. Its being non-null is also how
    // itm_clocksource_getnamed tells that setup has been done.
    s_sources = hashtab_new(0);
    hashtab_flags(s_sources, OBJ_FLAG_DATA);
    s_internal = make_source(gensym("internal"));
    // The placeholders are replaced by functions that read the timeline itself. getsr is not
    // replaced, so the internal source also asks the "dsp" object.
    s_internal->getticks = internal_getticks;
    s_internal->getstate = internal_getstate;
    s_internal->gettempo = internal_gettempo;
    s_internal->gettimesignature = internal_gettimesignature;
    s_default = s_internal;
    s_default_name = s_internal->name;
}

t_itm_clocksource *internal_source()
{
    return s_internal;
}

t_itm_clocksource *default_source()
{
    return s_default;
}

t_symbol *default_source_name()
{
    return s_default_name;
}

// The record starts out zeroed but with a valid 4/4 signature, so it can be read before its first
// refresh. Returns null if memory runs out.
t_itm_hostsync *hostsync_new(t_itm *t)
{
    auto *r = reinterpret_cast<t_itm_hostsync *>(sysmem_newptrclear(sizeof(t_itm_hostsync)));
    if (!r)
        return nullptr;
    r->num = 4;
    r->denom = 4;
    r->beatlength = 1.0f;
    r->refresh = refresh;
    r->timeline = t;
    return r;
}

// An unknown name makes a new source with placeholder functions. Switching to the source already
// in use does nothing.
void switch_source(t_itm *t, t_symbol *name)
{
    t_itm_clocksource *next = !name || name == _sym_(nothing) || name == gensym("default")
                                  ? s_default
                                  : itm_clocksource_getnamed(name, 1);
    if (!next || next == t->source)
        return;
    Excluded ex(t);
    // Read before the source changes, because afterwards the position would come from the new
    // source and the distance of the jump would be lost.
    double position = itm_getticks(t);
    // The internal source is never attached to, so only other sources are detached here and
    // attached below.
    if (!is_internal(t))
        object_detach_byptr(t, t->source);
    if (next != s_internal)
        object_attach_byptr(t, next);
    t->source = next;
    t->sourcename = next->name;
    double tempo = 0.0;
    if (next->gettempo)
        next->gettempo(next, t, &tempo);
    // A source that gives no positive tempo leaves the timeline at 120. One still on its
    // placeholder function gives 127, which is used as it is.
    object_attr_setfloat(t, gensym("tempo"), tempo > 0.0 ? tempo : k_default_tempo);
    double target = 0.0;
    if (next->getticks)
        next->getticks(next, t, &target);
    // Going from one source to another is treated as a seek from the old position to the new
    // source's, or to 0 if it cannot report one.
    itm_seek(t, position, target);
    derive_tempo(t);
}

/* Messages of a source, accepted only on a thread running the timeline's
   scheduler. */
void source_notify(t_itm *t, t_symbol *msg, void *data)
{
    if (scheduler_get() != t->scheduler)
        return;
    auto seek = [t](const double *positions) { itm_seek(t, positions[0], positions[1]); };
    auto timesig = [t](const t_itm_timesig *r) {
        if (r)
            set_timesignature(t, static_cast<long>(r->num), static_cast<long>(r->denom), r->originposition,
                              static_cast<long>(r->originbar));
    };
    // For this message data is the state itself carried in the pointer, and null means stopped. It
    // therefore has to be handled before the test that drops messages without data.
    if (msg == gensym("updatestate")) {
        state_changed(t, reinterpret_cast<intptr_t>(data) ? 1 : 0);
    } else if (!data) {
        return;
    } else if (msg == gensym("tempo")) {
        object_attr_setfloat(t, gensym("tempo"), *static_cast<const double *>(data));
    } else if (msg == gensym("seek")) {
        // The data is a pair of positions, the old one first and the new one second.
        seek(static_cast<const double *>(data));
    } else if (msg == gensym("timesigchanged")) {
        timesig(static_cast<const t_itm_timesig *>(data));
    } else if (msg == gensym("notifymult")) {
        // Several changes in one message, with the flags telling which fields count. They are
        // applied in a fixed order: state, tempo, seek, then time signature, so the signature is
        // set after the position has moved.
        const auto *m = static_cast<const t_itm_notifymult *>(data);
        if (m->flags & ITM_CHANGE_STATE)
            state_changed(t, m->state ? 1 : 0);
        if (m->flags & ITM_CHANGE_TEMPO)
            object_attr_setfloat(t, gensym("tempo"), m->tempo);
        if (m->flags & ITM_CHANGE_SEEK)
            itm_seek(t, m->oldposition, m->newposition);
        if (m->flags & ITM_CHANGE_TIMESIG)
            timesig(m->timesig);
    }
}

} // namespace itm
} // namespace vyl

// The first call may come before the classes are set up, so it sets them up itself. An unknown
// name gives null unless create is nonzero.
t_itm_clocksource *itm_clocksource_getnamed(t_symbol *name, long create)
{
    if (!s_sources)
        itm_initclass();
    if (!name)
        return nullptr;
    t_object *found = nullptr;
    if (hashtab_lookup(s_sources, name, &found) == KERNEL_ERR_NONE && found)
        return reinterpret_cast<t_itm_clocksource *>(found);
    return create ? make_source(name) : nullptr;
}

// Unlike the lookup by name, this does not trigger the setup; before it, the count is 0 and the
// names are null.
void itm_getclocksources(long *count, t_symbol ***names)
{
    if (!count || !names)
        return;
    t_atom_long n = 0;
    *names = nullptr;
    if (s_sources)
        hashtab_getkeys(s_sources, &n, names);
    *count = static_cast<long>(n);
}
