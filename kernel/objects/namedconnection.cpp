/*
 * Named connections.  A connection is an instance of the bare legacy class
 * "connection", bound as the thing of the symbol "<name>.connect".  Its
 * client list runs through the clients: the connection holds the first one
 * and the clients' next function leads from each client to the following
 * one and shows where that link is kept.
 *
 * The list stays sound when clients come and go more than once: a client
 * already listed is not appended again (that would close the list into a
 * ring), a new last client's own link is cleared, and a removed client's
 * link is cleared so that it cannot lead back into the list.
 */
#include "vyl/internal/namedconnection.h"

#include <string>

#include "vyl/internal/native_call.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

t_legacy_class s_connection_holder = nullptr;
t_class *s_connection_class = nullptr;

constexpr long kNameRoom = 247;

/* The connection bound to the symbol, or null when its thing is something
   else (or nothing). */
t_connection *connection_bound_to(t_symbol *s)
{
    t_object *thing = s->s_thing;
    if (!thing || !s_connection_class || object_class(thing) != s_connection_class)
        return nullptr;
    return reinterpret_cast<t_connection *>(thing);
}

t_connection *connection_find(t_symbol *name)
{
    return name ? connection_bound_to(connection_name(name)) : nullptr;
}

/* Makes a connection and binds it; refuses to take a symbol whose thing is
   not a connection, since that thing belongs to someone else. */
t_connection *connection_make(t_symbol *name)
{
    t_symbol *s = connection_name(name);
    if (s->s_thing) {
        error("connection: %s is already bound to something else", s->s_name);
        return nullptr;
    }
    auto *x = static_cast<t_connection *>(obj_new(&s_connection_holder, as_method(c_connection)));
    if (!x)
        return nullptr;
    if (!s_connection_class)
        s_connection_class = object_class(x);
    x->c_name = s;
    x->c_server = nullptr;
    x->c_first = nullptr;
    x->c_next = nullptr;
    s->s_thing = reinterpret_cast<t_object *>(x);
    return x;
}

t_object *next_client(t_connection *x, t_object *client, void ***link)
{
    return static_cast<t_object *>(x->c_next(client, link));
}

bool is_listed(t_connection *x, t_object *client)
{
    void **link = nullptr;
    for (t_object *c = x->c_first; c; c = next_client(x, c, &link))
        if (c == client)
            return true;
    return false;
}

void clear_own_link(t_connection *x, t_object *client)
{
    void **own = nullptr;
    next_client(x, client, &own);
    if (own)
        *own = nullptr;
}

void append_client(t_connection *x, t_object *client)
{
    if (is_listed(x, client))
        return;
    clear_own_link(x, client);
    if (!x->c_first) {
        x->c_first = client;
        return;
    }
    t_object *last = x->c_first;
    void **link = nullptr;
    while (t_object *after = next_client(x, last, &link))
        last = after;
    if (link)
        *link = client;
}

} // namespace

void c_connection(void)
{
    c_new(gensym("connection"), as_method(connection_free), sizeof(t_connection), 1, 0);
}

t_symbol *connection_name(t_symbol *name)
{
    char cut[kNameRoom];
    strncpy_zero(cut, name && name->s_name ? name->s_name : "", kNameRoom);
    return gensym((std::string(cut) + ".connect").c_str());
}

void connection_server(t_object *server, t_symbol *name)
{
    if (!server || !name)
        return;
    if (t_connection *x = connection_find(name)) {
        if (x->c_server)
            connection_message(x, gensym("freeserver"), nullptr);
        x->c_server = server;
        connection_message(x, gensym("newserver"), nullptr);
        return;
    }
    if (t_connection *x = connection_make(name))
        x->c_server = server;
}

void *connection_client(t_object *client, t_symbol *name, t_symbol *classname, t_connection_nextfn next)
{
    if (!client || !name)
        return nullptr;
    if (!next) {
        object_error(client, "connection_client: no next function");
        return nullptr;
    }
    t_connection *x = connection_find(name);
    if (x && x->c_server && object_classname(x->c_server) != classname)
        return CONNECTION_REFUSED;
    if (!x && !(x = connection_make(name)))
        return nullptr;
    x->c_next = next;
    append_client(x, client);
    return x->c_server;
}

void connection_send(t_object *server, t_symbol *name, t_symbol *selector, void *arg)
{
    t_connection *x = connection_find(name);
    if (x && server && x->c_server == server && selector)
        connection_message(x, selector, arg);
}

void connection_delete(t_object *object, t_symbol *name)
{
    t_connection *x = connection_find(name);
    if (!x || !object)
        return;
    if (object == x->c_server)
        connection_deleteserver(x);
    else
        connection_deleteclient(x, object);
}

void connection_deleteserver(t_connection *x)
{
    if (!x->c_first) {
        object_free(x);
        return;
    }
    connection_message(x, gensym("freeserver"), nullptr);
    x->c_server = nullptr;
}

void connection_deleteclient(t_connection *x, t_object *client)
{
    if (!x->c_next || !x->c_first)
        return;
    void **own = nullptr;
    t_object *successor = next_client(x, client, &own);
    if (x->c_first == client) {
        x->c_first = successor;
    } else {
        t_object *c = x->c_first;
        void **link = nullptr;
        t_object *after = nullptr;
        while ((after = next_client(x, c, &link)) && after != client)
            c = after;
        if (after != client)
            return;
        *link = successor;
    }
    if (own)
        *own = nullptr;
}

void connection_message(t_connection *x, t_symbol *selector, void *arg)
{
    if (!x->c_next || !x->c_first)
        return;
    t_object *server = x->c_server;
    void **link = nullptr;
    // The successor is taken first: a client may leave the list while it
    // handles the notice.
    for (t_object *c = x->c_first; c;) {
        t_object *after = next_client(x, c, &link);
        method fn = getfn(c, selector);
        vyl::native::call_as<void *>(fn, c, server, arg);
        c = after;
    }
}

void connection_free(t_connection *x)
{
    if (x->c_name && x->c_name->s_thing == reinterpret_cast<t_object *>(x))
        x->c_name->s_thing = nullptr;
}
