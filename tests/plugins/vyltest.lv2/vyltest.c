/*
 * The LV2 plug-ins of the hosting tests, three in one binary: a stereo gain
 * with a "gain" control from 0 to 1 whose MIDI input is echoed event by
 * event on its MIDI output, where the transport's tempo and whether it plays
 * also arrive, as controllers 20 and 21.  The second and third differ only
 * by URI.  A test may hold a block inside the plug-in until it lets it go
 * (vyltest_hold), to free its host meanwhile.
 */
#include <sched.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

enum { IN_L, IN_R, OUT_L, OUT_R, GAIN, MIDI_IN, MIDI_OUT, PORTS };

typedef struct {
    void *ports[PORTS];
    LV2_URID midi_event;
    LV2_URID sequence;
    LV2_URID object;
    LV2_URID position;
    LV2_URID speed;
    LV2_URID tempo;
} Gain;

/* Set by a test: the next block marks itself inside and waits until the
   test clears the hold. */
LV2_SYMBOL_EXPORT atomic_int vyltest_hold = 0;
LV2_SYMBOL_EXPORT atomic_int vyltest_inside = 0;

static LV2_Handle instantiate(const LV2_Descriptor *d, double rate, const char *bundle,
                              const LV2_Feature *const *features)
{
    LV2_URID_Map *map = NULL;
    for (int i = 0; features && features[i]; ++i)
        if (!strcmp(features[i]->URI, LV2_URID__map))
            map = (LV2_URID_Map *)features[i]->data;
    if (!map)
        return NULL;
    Gain *g = (Gain *)calloc(1, sizeof(Gain));
    if (g) {
        g->midi_event = map->map(map->handle, LV2_MIDI__MidiEvent);
        g->sequence = map->map(map->handle, LV2_ATOM__Sequence);
        g->object = map->map(map->handle, LV2_ATOM__Object);
        g->position = map->map(map->handle, LV2_TIME__Position);
        g->speed = map->map(map->handle, LV2_TIME__speed);
        g->tempo = map->map(map->handle, LV2_TIME__beatsPerMinute);
    }
    return g;
}

static void connect_port(LV2_Handle h, uint32_t port, void *data)
{
    if (port < PORTS)
        ((Gain *)h)->ports[port] = data;
}

static void activate(LV2_Handle h) {}

/* Appends one event to the output sequence when it fits. */
static void append(LV2_Atom_Sequence *out, uint32_t room, const LV2_Atom_Event *ev)
{
    const uint32_t size = (uint32_t)sizeof(LV2_Atom_Event) + ev->body.size;
    const uint32_t padded = lv2_atom_pad_size(size);
    if (out->atom.size + padded > room)
        return;
    memcpy((char *)&out->body + out->atom.size, ev, size);
    out->atom.size += padded;
}

static void append_controller(Gain *g, LV2_Atom_Sequence *out, uint32_t room, uint8_t number, float value)
{
    struct {
        LV2_Atom_Event event;
        uint8_t bytes[8];
    } cc;
    memset(&cc, 0, sizeof cc);
    cc.event.body.type = g->midi_event;
    cc.event.body.size = 3;
    cc.bytes[0] = 0xb0;
    cc.bytes[1] = number;
    cc.bytes[2] = (uint8_t)(value < 0 ? 0 : value > 127 ? 127 : value);
    append(out, room, &cc.event);
}

static void report_time(Gain *g, LV2_Atom_Sequence *out, uint32_t room, const LV2_Atom_Object *time)
{
    const LV2_Atom *speed = NULL, *tempo = NULL;
    lv2_atom_object_get(time, g->speed, &speed, g->tempo, &tempo, 0);
    if (tempo)
        append_controller(g, out, room, 20, ((const LV2_Atom_Float *)tempo)->body);
    if (speed)
        append_controller(g, out, room, 21, ((const LV2_Atom_Float *)speed)->body);
}

static void echo_midi(Gain *g)
{
    const LV2_Atom_Sequence *in = (const LV2_Atom_Sequence *)g->ports[MIDI_IN];
    LV2_Atom_Sequence *out = (LV2_Atom_Sequence *)g->ports[MIDI_OUT];
    if (!out)
        return;
    const uint32_t room = out->atom.size;
    out->atom.type = g->sequence;
    out->atom.size = sizeof(LV2_Atom_Sequence_Body);
    out->body.unit = 0;
    out->body.pad = 0;
    if (!in)
        return;
    LV2_ATOM_SEQUENCE_FOREACH (in, ev) {
        if (ev->body.type == g->midi_event)
            append(out, room, ev);
        else if (ev->body.type == g->object && ((const LV2_Atom_Object *)&ev->body)->body.otype == g->position)
            report_time(g, out, room, (const LV2_Atom_Object *)&ev->body);
    }
}

static void run(LV2_Handle h, uint32_t frames)
{
    Gain *g = (Gain *)h;
    if (atomic_load(&vyltest_hold)) {
        atomic_store(&vyltest_inside, 1);
        while (atomic_load(&vyltest_hold))
            sched_yield();
    }
    const float gain = g->ports[GAIN] ? *(const float *)g->ports[GAIN] : 1.0f;
    for (int c = 0; c < 2; ++c) {
        const float *in = (const float *)g->ports[IN_L + c];
        float *out = (float *)g->ports[OUT_L + c];
        if (in && out)
            for (uint32_t i = 0; i < frames; ++i)
                out[i] = in[i] * gain;
    }
    echo_midi(g);
}

static void deactivate(LV2_Handle h) {}

static void cleanup(LV2_Handle h)
{
    free(h);
}

static const void *extension_data(const char *uri)
{
    return NULL;
}

static const LV2_Descriptor descriptors[] = {
    {"urn:vyl:test:gain", instantiate, connect_port, activate, run, deactivate, cleanup, extension_data},
    {"urn:vyl:test:second", instantiate, connect_port, activate, run, deactivate, cleanup, extension_data},
    {"urn:vyl:test:third", instantiate, connect_port, activate, run, deactivate, cleanup, extension_data},
};

LV2_SYMBOL_EXPORT const LV2_Descriptor *lv2_descriptor(uint32_t index)
{
    return index < sizeof descriptors / sizeof descriptors[0] ? &descriptors[index] : NULL;
}
