/*
 * MIDI feedback: after a parameter with a "midi" mapping changes, its value
 * goes back out of the MIDI output ports whose mapping switch is on, so
 * that motorised faders and lit pads follow.  One feedback record per
 * parameter keeps a clock and the message template; the MIDI system sends
 * the bytes through the calls it installs.  The records are kept under the
 * table's feedback lock, since MIDI events and value changes reach them
 * from different threads.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "parameter_map_internal.h"
#include "vyl/clock.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace vyl::params {
namespace {

constexpr double k_event_delay_ms = 200;

t_parameter_map_midi_calls s_calls = {};

struct Feedback {
    FeedbackSet *set = nullptr;
    t_symbol *destination = nullptr;
    t_clock *clock = nullptr;
    MapInfo mapping;
    unsigned char bytes[3] = {0, 0, 0};
    t_atom_long channel = 0;
};

thread_local const Feedback *t_in_tick = nullptr;

bool has_outgoing()
{
    return s_calls.has_outgoing_mapping && s_calls.send && s_calls.has_outgoing_mapping();
}

/* The message a source name implies, and the channel written in it. */
void template_of(const MapInfo &m, Feedback &f)
{
    const char *s = m.source ? m.source->s_name : "";
    long n = 0, ch = 0;
    char type[16] = {0};
    f.channel = 0;
    if (std::sscanf(s, "%ld.%15[^.].%ld.chan", &n, type, &ch) == 3) {
        f.channel = ch;
        if (!std::strcmp(type, "ctrl") || !std::strcmp(type, "ctrl14")) {
            f.bytes[0] = 176, f.bytes[1] = (unsigned char)(n & 127), f.bytes[2] = 0;
            return;
        }
        if (!std::strcmp(type, "note")) {
            f.bytes[0] = 144, f.bytes[1] = (unsigned char)(n & 127), f.bytes[2] = 64;
            return;
        }
    } else if (std::sscanf(s, "bend.%ld.chan", &ch) == 1) {
        f.channel = ch;
        f.bytes[0] = 224, f.bytes[1] = 0, f.bytes[2] = 64;
        return;
    }
    f.bytes[0] = f.bytes[1] = f.bytes[2] = 0;
}

} // namespace

struct FeedbackSet {
    std::mutex lock;
    std::map<t_symbol *, std::unique_ptr<Feedback>> records;
    t_object *patcher = nullptr;
};

namespace {

/* The messages for the parameter's normalised value over its whole
   range; none when it cannot be read. */
long messages_of(t_object *patcher, const Feedback &f, unsigned char out[6])
{
    long count = 0;
    t_atom *atoms = nullptr;
    double x = 0;
    bool ok = parameter_api_getnormalizedvalue(patcher, f.destination, &count, &atoms) == 0 && count > 0;
    if (ok)
        x = atom_getfloat(atoms);
    sysmem_freeptr(atoms);
    if (!ok || !std::isfinite(x))
        return 0;
    x = std::fabs(x) <= k_map_epsilon ? 0 : std::min(std::max(x, 0.0), 1.0);
    if (x != 0 && std::fabs(f.mapping.scale - 1) > k_map_epsilon && f.mapping.scale != 0)
        x = std::exp(std::log(x) * (1 / f.mapping.scale));
    const char *s = f.mapping.source ? f.mapping.source->s_name : "";
    const long w = std::lround(x * 16383);
    if (std::strstr(s, ".ctrl.")) {
        out[0] = 176, out[1] = f.bytes[1], out[2] = (unsigned char)std::lround(x * 127);
        return 3;
    }
    if (std::strstr(s, ".note.")) {
        out[0] = 144, out[1] = f.bytes[1], out[2] = f.bytes[2];
        return 3;
    }
    if (!std::strncmp(s, "bend.", 5)) {
        out[0] = 224, out[1] = (unsigned char)(w & 127), out[2] = (unsigned char)((w >> 7) & 127);
        return 3;
    }
    long n = 0;
    if (std::strstr(s, ".ctrl14.") && std::sscanf(s, "%ld.", &n) == 1) {
        out[0] = 176, out[1] = (unsigned char)(n & 127), out[2] = (unsigned char)((w >> 7) & 127);
        out[3] = 176, out[4] = (unsigned char)((n + 32) & 127), out[5] = (unsigned char)(w & 127);
        return 6;
    }
    return 0;
}

void feedback_tick(Feedback *f)
{
    FeedbackSet *set = f->set;
    Feedback copy;
    {
        std::lock_guard<std::mutex> lock(set->lock);
        copy = *f;
    }
    unsigned char bytes[6];
    t_in_tick = f;
    const long count = messages_of(set->patcher, copy, bytes);
    if (count && s_calls.send)
        s_calls.send(copy.channel, bytes, count);
    t_in_tick = nullptr;
}

/* Under the set's lock. */
Feedback *record_for(FeedbackSet *set, const MapInfo &m)
{
    auto &slot = set->records[m.destination];
    if (!slot) {
        slot = std::make_unique<Feedback>();
        slot->set = set;
        slot->destination = m.destination;
        template_of(m, *slot);
        slot->clock = clock_new(slot.get(), as_method(feedback_tick));
    }
    slot->mapping = m;
    return slot.get();
}

} // namespace

FeedbackSet *map_feedback_new()
{
    return new FeedbackSet;
}

void map_feedback_free(FeedbackSet *set)
{
    if (!set)
        return;
    for (auto &entry : set->records)
        if (entry.second->clock) {
            clock_unset(entry.second->clock);
            object_free(entry.second->clock);
        }
    delete set;
}

void map_feedback_after_event(t_object *table, const MapInfo &m, const t_midi_eventnotification &n)
{
    if (m.type != gensym("midi") || !has_outgoing())
        return;
    FeedbackSet *set = map_table_feedback(table);
    std::lock_guard<std::mutex> lock(set->lock);
    set->patcher = map_table_patcher(table);
    Feedback *f = record_for(set, m);
    f->bytes[0] = n.n_kind == 3 ? 176 : n.n_kind <= 1 ? 144 : 224;
    f->bytes[1] = n.n_data1;
    f->bytes[2] = n.n_data2;
    f->channel = n.n_channel;
    clock_fdelay(f->clock, k_event_delay_ms);
}

void map_feedback_after_change(t_object *table, t_symbol *destination)
{
    MapInfo m;
    if (!has_outgoing() || !map_lookup(table, gensym("midi"), destination, &m))
        return;
    FeedbackSet *set = map_table_feedback(table);
    std::lock_guard<std::mutex> lock(set->lock);
    set->patcher = map_table_patcher(table);
    Feedback *f = record_for(set, m);
    if (t_in_tick == f)
        return;
    clock_fdelay(f->clock, 0);
}

} // namespace vyl::params

const t_parameter_map_midi_calls *parameter_map_midi_calls(void)
{
    return &vyl::params::s_calls;
}

void parameter_map_set_midi_calls(const t_parameter_map_midi_calls *calls)
{
    vyl::params::s_calls = calls ? *calls : t_parameter_map_midi_calls{};
}
