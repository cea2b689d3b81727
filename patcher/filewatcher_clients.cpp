/*
 * The file-watcher manager and its clients.  Every instance of an
 * abstraction watches the same file; one manager per folder and file name
 * holds the one kernel file watcher and hands each change on to its
 * clients.  While it notifies, clients that come (a reloaded instance
 * watching the same file) wait in a pending list and are not told, and
 * clients that go (an instance freed by its own reload) leave a hole that
 * the pass skips; the manager frees itself once nobody is left.
 */
#include "vyl/internal/filewatcherclient.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "vyl/filewatch.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct Client;

struct Manager {
    t_object ob;
    t_symbol *key;
    void *watcher;
    char started;
    std::vector<Client *> *clients;
    std::vector<Client *> *pending; /* only while notifying */
};

struct Client {
    t_object ob;
    Manager *manager;
    t_object *owner;
    char paused;
};

t_class *s_manager_class = nullptr;
t_class *s_client_class = nullptr;

std::map<t_symbol *, Manager *> &managers()
{
    static std::map<t_symbol *, Manager *> table;
    return table;
}

t_symbol *key_of(short path, const char *name)
{
    std::string text = std::to_string(static_cast<long>(path)) + "-" + (name ? name : "");
    return gensym(text.c_str());
}

void manager_free(Manager *x)
{
    if (x->watcher) {
        filewatcher_stop(x->watcher);
        object_free(x->watcher);
    }
    auto found = managers().find(x->key);
    if (found != managers().end() && found->second == x)
        managers().erase(found);
    delete x->clients;
    delete x->pending;
}

void free_if_unused(Manager *x)
{
    if (!x->pending && x->clients->empty())
        object_free(&x->ob);
}

void manager_filechanged(Manager *x, const char *, void *)
{
    if (x->pending)
        return; // a change reported while the clients hear of the last one
    x->pending = new std::vector<Client *>;
    // Indices, not iterators: a client may go, or come, as it is told.
    for (size_t i = 0; i < x->clients->size(); ++i)
        if (Client *client = (*x->clients)[i])
            object_method(&client->ob, gensym("filechanged"));
    x->clients->erase(std::remove(x->clients->begin(), x->clients->end(), nullptr), x->clients->end());
    x->clients->insert(x->clients->end(), x->pending->begin(), x->pending->end());
    delete x->pending;
    x->pending = nullptr;
    free_if_unused(x);
}

Manager *manager_for(short path, const char *name)
{
    t_symbol *key = key_of(path, name);
    auto found = managers().find(key);
    if (found != managers().end())
        return found->second;
    auto *x = static_cast<Manager *>(object_alloc(s_manager_class));
    if (!x)
        return nullptr;
    x->key = key;
    x->started = 0;
    x->pending = nullptr;
    x->clients = new std::vector<Client *>;
    x->watcher = filewatcher_new(&x->ob, path, name);
    managers()[key] = x;
    return x;
}

void client_free(Client *x)
{
    Manager *m = x->manager;
    if (!m)
        return;
    if (m->pending) {
        std::replace(m->clients->begin(), m->clients->end(), x, static_cast<Client *>(nullptr));
        m->pending->erase(std::remove(m->pending->begin(), m->pending->end(), x), m->pending->end());
        return;
    }
    m->clients->erase(std::remove(m->clients->begin(), m->clients->end(), x), m->clients->end());
    free_if_unused(m);
}

void client_filechanged(Client *x)
{
    if (!x->paused && x->owner)
        object_method(x->owner, gensym("filechanged"));
}

Client *as_client(t_object *client)
{
    return client && object_class(client) == s_client_class ? reinterpret_cast<Client *>(client) : nullptr;
}

} // namespace

void filewatchermanager_initclass(void)
{
    if (s_manager_class)
        return;
    t_class *c = class_new("filewatchermanager", nullptr, as_method(manager_free), sizeof(Manager), nullptr, 0, 0);
    class_addmethod(c, as_method(manager_filechanged), "filechanged", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_manager_class = c;
}

void filewatcherclient_initclass(void)
{
    if (s_client_class)
        return;
    t_class *c = class_new("filewatcherclient", nullptr, as_method(client_free), sizeof(Client), nullptr, 0, 0);
    class_addmethod(c, as_method(client_filechanged), "filechanged", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_client_class = c;
}

t_object *filewatcherclient_new(t_object *owner, short path, const char *name)
{
    filewatchermanager_initclass();
    filewatcherclient_initclass();
    Manager *m = manager_for(path, name);
    if (!m)
        return nullptr;
    auto *x = static_cast<Client *>(object_alloc(s_client_class));
    if (!x) {
        free_if_unused(m);
        return nullptr;
    }
    x->manager = m;
    x->owner = owner;
    x->paused = 0;
    (m->pending ? m->pending : m->clients)->push_back(x);
    return &x->ob;
}

void filewatcherclient_start(t_object *client)
{
    Client *x = as_client(client);
    if (!x || x->manager->started || !x->manager->watcher)
        return;
    x->manager->started = filewatcher_start(x->manager->watcher) == 0 ? 1 : 0;
}

t_symbol *filewatcherclient_getkey(t_object *client)
{
    Client *x = as_client(client);
    return x ? x->manager->key : gensym("");
}

void filewatcherclient_setpaused(t_object *client, long paused)
{
    if (Client *x = as_client(client))
        x->paused = paused ? 1 : 0;
}

void filewatcherclient_setwatching(t_object *client, long on)
{
    Client *x = as_client(client);
    if (!x || !x->manager->watcher)
        return;
    if (!on) {
        filewatcher_stop(x->manager->watcher);
        x->manager->started = 0;
    } else {
        filewatcherclient_start(client);
    }
}

void filewatcherclient_notifyall(t_object *client)
{
    if (Client *x = as_client(client))
        manager_filechanged(x->manager, "", nullptr);
}

long filewatchermanager_clientcount(short path, const char *name)
{
    auto found = managers().find(key_of(path, name));
    return found == managers().end() ? 0 : static_cast<long>(found->second->clients->size());
}
