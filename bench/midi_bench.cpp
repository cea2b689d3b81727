// MIDI input per second: note-ons sent by "noteout" through the loopback
// driver, queued in the input ring and taken by the scheduler's polls into
// "notein", beside the same note-ons handed to the scheduler's packet
// delivery directly (no driver, no ring).  Items are note-ons received;
// the road through the driver and the ring may cost at most three times
// the direct delivery.
#include <benchmark/benchmark.h>

#include "builtin_start.h"
#include "vyl/classfactory.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/midisystem.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/types.h"

namespace {

constexpr long k_notes = 100000;

struct Counter {
    t_object ob;
    long heard;
};

void counter_int(Counter *x, t_atom_long)
{
    ++x->heard;
}

Counter *new_counter()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_midi_counter", nullptr, nullptr, sizeof(Counter), nullptr, 0);
        class_addmethod(made, as_method(counter_int), "int", ATOMTYPE_LONG, 0);
        class_register(_sym_(nobox), made);
        return made;
    }();
    return static_cast<Counter *>(object_alloc(c));
}

/* The MIDI system with the loopback driver from the built drivers folder,
   a "noteout" and a "notein" on its port, the pitches counted. */
struct Road {
    t_object *out = nullptr;
    t_object *in = nullptr;
    Counter *counter = nullptr;
    t_midiportinfo *port = nullptr;
};

Road &road()
{
    static Road r = [] {
        start_builtins_once();
        sysmidi_initclass();
        sysmidi_createinstance();
        char name[MAX_PATH_CHARS] = "";
        t_pathid folder = 0;
        path_frompathname(VYL_BENCH_MIDIDRIVERS "/", &folder, name);
        loader_setpath(vyl_fourcc("iLaX"), folder);
        auto *driver = static_cast<t_object *>(newinstance(gensym("loopback"), 0, nullptr));
        object_method(driver, gensym("mididriverinfo"));
        object_method(sysmidi_getinstance(), gensym("adddriver"), gensym("loopback"), driver);
        Road made;
        made.out = make_box("noteout loopback");
        made.in = make_box("notein loopback");
        made.counter = new_counter();
        outlet_add(outlet_nth(made.in, 0), &made.counter->ob);
        made.port = sysmidi_nametoport(gensym("loopback"), 1);
        object_method(inlet_nth(made.out, 1), gensym("int"), reinterpret_cast<void *>(100)); // velocity
        return made;
    }();
    return r;
}

void drain()
{
    while (sysmidi_haspacket())
        sched_poll(1);
}

void finish(benchmark::State &state, Road &r)
{
    if (r.counter->heard != k_notes * static_cast<long>(state.iterations()))
        state.SkipWithError("a note-on was lost");
    state.SetItemsProcessed(r.counter->heard);
    r.counter->heard = 0;
}

void BM_NoteonsThroughTheLoopbackDriver(benchmark::State &state)
{
    Road &r = road();
    for (auto _ : state) {
        for (long n = 0; n < k_notes; ++n)
            object_method(r.out, gensym("int"), reinterpret_cast<void *>(n & 127));
        drain();
    }
    finish(state, r);
}
BENCHMARK(BM_NoteonsThroughTheLoopbackDriver)->Unit(benchmark::kMillisecond);

void BM_NoteonsHandedToTheDeliveryDirectly(benchmark::State &state)
{
    Road &r = road();
    for (auto _ : state) {
        for (long n = 0; n < k_notes; ++n) {
            unsigned char note[3] = {0x90, static_cast<unsigned char>(n & 127), 100};
            sched_midipacket_dispatch(r.port, note, 3, nullptr, 0.0, 1);
        }
    }
    finish(state, r);
}
BENCHMARK(BM_NoteonsHandedToTheDeliveryDirectly)->Unit(benchmark::kMillisecond);

} // namespace
