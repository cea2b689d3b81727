// Notification cost: one object_notify from a registered server to 1 and to
// 100 attached clients, each answering with a notify method that only
// counts; and, for comparison, a server that notifies only itself.
#include <benchmark/benchmark.h>

#include <vector>

#include "vyl/internal/class.h"
#include "vyl/vyl.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/types.h"

namespace {

// Times object_notify on objects of one small class that serves as both server and client. The
// client benchmark registers a server under a name, attaches the clients through that name, and
// times only the notify loop. The self benchmark registers no name and attaches no clients,
// turning on autostimulation for a lone object instead.
struct Counter {
    t_object ob;
    long heard;
};

void *counter_notify(Counter *x, t_symbol *, t_symbol *, void *, void *)
{
    ++x->heard;
    return nullptr;
}

t_class *counter_class()
{
    // The initialiser runs once, on first use, so both benchmarks and their repeated runs share
    // one registered class.
    static t_class *c = [] {
        t_class *made = class_new("notifybench_counter", nullptr, nullptr, sizeof(Counter), nullptr, 0);
        class_addmethod(made, as_method(counter_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void BM_notify_clients(benchmark::State &state)
{
    auto *server = static_cast<t_object *>(object_alloc(counter_class()));
    t_symbol *name = gensym("notifybench_server");
    // Registration comes before the attach loop because object_attach is given only the namespace
    // and name, not the server's pointer.
    object_register(gensym("nobox"), name, server);
    std::vector<t_object *> clients;
    for (long i = 0; i < state.range(0); ++i) {
        clients.push_back(static_cast<t_object *>(object_alloc(counter_class())));
        object_attach(gensym("nobox"), name, clients.back());
    }
    t_symbol *word = gensym("changed");
    for (auto _ : state)
        object_notify(server, word, nullptr);
    // An item is one client notified, so 1,000 iterations with 100 clients count as 100,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    for (t_object *client : clients)
        freeobject(client);
    freeobject(server);
}
BENCHMARK(BM_notify_clients)->Arg(1)->Arg(100);

void BM_notify_self(benchmark::State &state)
{
    auto *x = static_cast<t_object *>(object_alloc(counter_class()));
    object_obex_autostimulate_set(x, 1);
    t_symbol *word = gensym("changed");
    for (auto _ : state)
        object_notify(x, word, nullptr);
    freeobject(x);
}
BENCHMARK(BM_notify_self);

} // namespace

