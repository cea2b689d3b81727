// Saving a snapshot list: a client's list of n snapshots, each holding the
// values of 500 parameters, written into the client's dictionary and that
// dictionary made JSON text, as a save does.  The cost per snapshot must
// stay flat as the list grows (compare 100 and 200 snapshots in one run).
#include <benchmark/benchmark.h>

#include <string>

#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/types.h"
#include "vyl/snapshot.h"
#include "vyl/vyl.h"

namespace {

// Times turning a snapshot list into JSON text for clients of 100 and 200 snapshots. A small
// client class is registered once, with one method that answers yes to being snapshotted and
// another that builds a payload of 500 numbers. client_with allocates such an object, attaches a
// list and fills it by message; the benchmark then checks the count and times only the dictionary
// and writer work. Both clients are static and shared by repeated runs.
struct Client {
    t_object ob;
    // Number of payloads made so far. It shifts the values, so p3 is 3/7 in the first payload and
    // 4/7 in the next.
    long serial;
};

long client_can(Client *)
{
    return 1;
}

/* {"valuedictionary": {"parameter_values": {"p0": v, ... "p499": v}}}. */
void client_payload(Client *x, t_symbol **type, t_symbol **subtype, t_symbol **origin, t_dictionary **payload)
{
    *type = gensym("patcher");
    *subtype = gensym("Undefined");
    *origin = gensym("bench");
    t_dictionary *values = dictionary_new();
    for (long k = 0; k < 500; ++k)
        dictionary_appendfloat(values, gensym(("p" + std::to_string(k)).c_str()), double(k + x->serial) / 7.0);
    t_dictionary *value_dictionary = dictionary_new();
    dictionary_appenddictionary(value_dictionary, gensym("parameter_values"), &values->d_ob);
    *payload = dictionary_new();
    dictionary_appenddictionary(*payload, gensym("valuedictionary"), &value_dictionary->d_ob);
    ++x->serial;
}

t_class *client_class()
{
    // The lambda runs on the first call only, so the subsystems are initialised and the class
    // registered a single time, before object_alloc needs it.
    static t_class *c = [] {
        scheduler_init();
        jpatcher_api_init();
        parameter_init();
        t_class *made = class_new("bench_snapshot_client", nullptr, nullptr, sizeof(Client), nullptr, 0);
        class_addmethod(made, as_method(client_can), "cansnapshot", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(client_payload), "createsnapshotpayload", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

/* A client whose list holds n snapshots. */
t_object *client_with(long n)
{
    auto *x = static_cast<Client *>(object_alloc(client_class()));
    x->serial = 0;
    t_symbol *types[] = {gensym("patcher"), gensym("list")};
    snapshotlist_setup(&x->ob, gensym("snapshotlist"), gensym("bench_snapshot_client"), 2, types, nullptr, 0);
    for (long k = 0; k < n; ++k)
        object_method_typed(&x->ob, gensym("addsnapshot"), 0, nullptr, nullptr);
    return &x->ob;
}

void BM_SnapshotListSave(benchmark::State &state)
{
    static t_object *small = client_with(100), *large = client_with(200);
    // Any size other than 100 selects the 200-snapshot client, so a new Arg needs a client of its
    // own or the count check below rejects it.
    t_object *client = state.range(0) == 100 ? small : large;
    t_object *list = static_cast<t_object *>(object_method(client, gensym("snapshotlist")));
    if (reinterpret_cast<t_atom_long>(object_method(client, gensym("getnumsnapshots"))) != state.range(0))
        state.SkipWithError("the list does not hold its snapshots");
    for (auto _ : state) {
        t_dictionary *d = dictionary_new();
        snapshotlist_appendtodictionary(list, d);
        t_jsonwriter *writer = jsonwriter_new();
        jsonwriter_writedictionary(writer, &d->d_ob);
        t_handle text = nullptr;
        jsonwriter_getoutput(writer, &text);
        benchmark::DoNotOptimize(text);
        object_free(writer);
        object_free(d);
    }
    // Counts snapshots, not saves: ten passes over 200 give 2000 items, so a flat cost shows as
    // equal rates for both sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_SnapshotListSave)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
