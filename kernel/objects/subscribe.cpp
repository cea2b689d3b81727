/*
 * Subscriptions: a client asks for a name before anything is registered
 * under it.  The subscription table maps namespace to a table from name to
 * the entry holding that name's subscribers; when an object of the wanted
 * class is registered under the name, each subscriber is attached to it.  A
 * subscription outlives the registrations it attaches to, but not its
 * client: freeing a client cancels its subscriptions, so that no later
 * registration attaches a freed object.
 */
#include <atomic>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

#include "registration_state.h"

using vyl::registration::key_of;
using vyl::registration::Lock;
using vyl::registration::state;

namespace {

t_hashtab *lookup_table(t_hashtab *table, t_symbol *key)
{
    t_object *found = nullptr;
    hashtab_lookup(table, key, &found);
    return reinterpret_cast<t_hashtab *>(found);
}

/* The name table of one namespace's subscriptions; made on request. */
t_hashtab *subscription_names(t_symbol *name_space, bool make)
{
    t_hashtab *&all = state().subscriptions;
    if (!all && make)
        all = hashtab_new(0);
    t_hashtab *names = lookup_table(all, name_space);
    if (!names && make) {
        names = hashtab_new(0);
        if (names)
            hashtab_store(all, name_space, &names->ob);
    }
    return names;
}

t_reg_object_subscriber *find_subscriber(t_reg_object_subscription_entry *entry, void *client)
{
    t_object *found = nullptr;
    hashtab_lookup(entry->e_subscribers, key_of(client), &found);
    return reinterpret_cast<t_reg_object_subscriber *>(found);
}

/* How many subscriptions each subscribed client holds, so that freeing an
   object that has none costs one lookup.  Guarded by the registration mutex. */
std::unordered_map<void *, long> g_subscriptions_of;

/* The map's size, readable without the mutex: while no client holds a
   subscription, freeing an object (every object with an extension table)
   need not take the mutex to find it holds none.  A client subscribed
   before its free began is counted by then. */
std::atomic<size_t> g_subscribed_clients{0};

/* How many names have a subscription entry, changed under the registration
   mutex: registering a name asks, under that mutex, whether the name has
   one, and mostly no name has any. */
std::atomic<size_t> g_subscribed_names{0};

void count_subscription(void *x, long delta)
{
    long &count = g_subscriptions_of[x];
    count += delta;
    if (count <= 0)
        g_subscriptions_of.erase(x);
    g_subscribed_clients.store(g_subscriptions_of.size(), std::memory_order_release);
}

/* Every (namespace, name) under which the client is subscribed. */
std::vector<std::pair<t_symbol *, t_symbol *>> subscriptions_held_by(void *x)
{
    std::vector<std::pair<t_symbol *, t_symbol *>> held;
    t_atom_long space_count = 0;
    t_symbol **spaces = nullptr;
    hashtab_getkeys(state().subscriptions, &space_count, &spaces);
    for (t_atom_long i = 0; i < space_count; ++i) {
        t_atom_long name_count = 0;
        t_symbol **names = nullptr;
        hashtab_getkeys(subscription_names(spaces[i], false), &name_count, &names);
        for (t_atom_long j = 0; j < name_count; ++j) {
            t_reg_object_subscription_entry *entry = object_regob_subscription_entry_lookup(spaces[i], names[j]);
            if (entry && find_subscriber(entry, x))
                held.emplace_back(spaces[i], names[j]);
        }
        sysmem_freeptr(names);
    }
    sysmem_freeptr(spaces);
    return held;
}

t_symbol *namespace_or_nobox(t_symbol *name_space)
{
    return name_space ? name_space : _sym_(nobox);
}

/* Records the subscription; false when the client had one already or it
   cannot be stored. */
bool add_subscriber(t_symbol *name_space, t_symbol *s, t_symbol *classname, void *x)
{
    /* Only an object with an extension record has its subscriptions
       cancelled when it is freed. */
    if (!object_obex_record_enforce(x))
        return false;
    t_reg_object_subscription_entry *entry = object_regob_subscription_entry_get(name_space, s);
    if (!entry || find_subscriber(entry, x))
        return false;
    t_reg_object_subscriber *subscriber =
        reg_object_subscriber_new(static_cast<t_object *>(x), name_space, s, classname);
    if (!subscriber)
        return false;
    hashtab_store(entry->e_subscribers, key_of(x), &subscriber->s_ob);
    count_subscription(x, 1);
    return true;
}

} // namespace

void *object_subscribe(t_symbol *name_space, t_symbol *s, t_symbol *classname, void *x)
{
    if (!x || !s)
        return nullptr;
    name_space = namespace_or_nobox(name_space);
    void *server = nullptr;
    {
        Lock lock;
        if (!add_subscriber(name_space, s, classname, x))
            return nullptr;
        server = object_attach(name_space, s, x);
    }
    if (server) {
        static t_symbol *const subscribe_attach = gensym("subscribe_attach");
        object_notify_specific(server, subscribe_attach, server, x);
    }
    return server;
}

t_kernel_err object_unsubscribe(t_symbol *name_space, t_symbol *s, t_symbol *classname, void *x)
{
    if (!x)
        return KERNEL_ERR_GENERIC;
    name_space = namespace_or_nobox(name_space);
    Lock lock;
    t_reg_object_subscription_entry *entry = object_regob_subscription_entry_lookup(name_space, s);
    if (!entry || !find_subscriber(entry, x))
        return KERNEL_ERR_GENERIC;
    hashtab_delete(entry->e_subscribers, key_of(x));
    count_subscription(x, -1);
    object_detach(name_space, s, x);
    if (hashtab_getsize(entry->e_subscribers) == 0)
        object_regob_subscription_entry_delete(name_space, s);
    return KERNEL_ERR_NONE;
}

t_reg_object_subscription_entry *object_regob_subscription_entry_lookup(t_symbol *name_space, t_symbol *name)
{
    if (g_subscribed_names.load(std::memory_order_relaxed) == 0)
        return nullptr;
    Lock lock;
    t_object *found = nullptr;
    hashtab_lookup(subscription_names(name_space, false), name, &found);
    return reinterpret_cast<t_reg_object_subscription_entry *>(found);
}

t_reg_object_subscription_entry *object_regob_subscription_entry_get(t_symbol *name_space, t_symbol *name)
{
    Lock lock;
    if (t_reg_object_subscription_entry *entry = object_regob_subscription_entry_lookup(name_space, name))
        return entry;
    t_hashtab *names = subscription_names(name_space, true);
    t_reg_object_subscription_entry *entry = names ? reg_object_subscription_entry_new(name_space, name) : nullptr;
    if (entry && hashtab_store(names, name, &entry->e_ob) == KERNEL_ERR_NONE)
        g_subscribed_names.fetch_add(1, std::memory_order_relaxed);
    return entry;
}

t_kernel_err object_regob_subscription_entry_delete(t_symbol *name_space, t_symbol *name)
{
    Lock lock;
    t_kernel_err err = hashtab_delete(subscription_names(name_space, false), name);
    if (err == KERNEL_ERR_NONE)
        g_subscribed_names.fetch_sub(1, std::memory_order_relaxed);
    return err;
}

t_kernel_err reg_object_subscriber_attach(t_reg_object_subscriber *subscriber, t_reg_object *registration)
{
    t_symbol *wanted = subscriber->s_classname;
    if (wanted && wanted != ps_ && wanted != object_classname(registration->r_object))
        return KERNEL_ERR_GENERIC;
    return object_attach(subscriber->s_namespace, subscriber->s_name, subscriber->s_client) ? KERNEL_ERR_NONE
                                                                                               : KERNEL_ERR_GENERIC;
}

void vyl::registration::cancel_subscriptions(void *x)
{
    if (g_subscribed_clients.load(std::memory_order_acquire) == 0)
        return;
    Lock lock;
    if (g_subscriptions_of.find(x) == g_subscriptions_of.end())
        return;
    for (const auto &[name_space, name] : subscriptions_held_by(x))
        object_unsubscribe(name_space, name, nullptr, x);
}
