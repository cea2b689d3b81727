/*
 * Attaching clients to registered objects.  The server's reg_object keeps a
 * table of its clients; each client's extension record keeps the servers it
 * is attached to (the one server itself, or a list once there are two), so
 * that freeing a client detaches it everywhere.  Both sides change together
 * under the registration mutex.
 */
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/obex.h"

#include "obex_record.h"
#include "registration_state.h"

using vyl::registration::key_of;
using vyl::registration::Lock;

namespace {

bool is_client_of(t_reg_object *reg, void *client)
{
    t_object *found = nullptr;
    return reg->r_clients && hashtab_lookup(reg->r_clients, key_of(client), &found) == 0;
}

/* Stores the client on both sides; false (and nothing changed) when either
   side cannot hold it.  A client without extension record could not be
   detached when it is freed, so it is refused. */
bool link_client(t_reg_object *reg, void *client)
{
    t_obex_record *record = object_obex_record_enforce(client);
    t_hashtab *clients = vyl::registration::clients_enforce(reg);
    if (!clients || !record)
        return false;
    hashtab_storeflags(clients, key_of(client), static_cast<t_object *>(client),
                       vyl::registration::kReferenceSilent);
    if (object_attach_addserver(client, reg->r_object) == KERNEL_ERR_NONE)
        return true;
    hashtab_chuckkey(clients, key_of(client));
    return false;
}

/* The record of the name when an object is registered under it. */
t_reg_object *held_name(t_symbol *name_space, t_symbol *s)
{
    t_reg_object *reg = object_findregistered_regob(name_space, s);
    return reg && reg->r_object ? reg : nullptr;
}

t_linklist *server_list(t_obex_record *r)
{
    return static_cast<t_linklist *>(r->r_servers);
}

} // namespace

void *object_attach(t_symbol *name_space, t_symbol *s, void *x)
{
    if (!x)
        return nullptr;
    Lock lock;
    t_reg_object *reg = held_name(name_space, s);
    if (!reg)
        return nullptr;
    void *server = reg->r_object;
    t_obex_record *server_record = object_obex_record(server);
    if (server == x) {
        vyl::obex::set_flag(server_record, OBEX_FLAG_NOTIFYSELF, true);
        return server;
    }
    vyl::obex::set_flag(server_record, OBEX_FLAG_HASCLIENTS, true);
    if (is_client_of(reg, x)) {
        if (g_vyl_debug)
            post("object_attach: object %p is already attached to object %p", x, server);
        return server;
    }
    return link_client(reg, x) ? server : nullptr;
}

t_kernel_err object_detach(t_symbol *name_space, t_symbol *s, void *x)
{
    if (!x)
        return KERNEL_ERR_GENERIC;
    Lock lock;
    t_reg_object *reg = held_name(name_space, s);
    if (!reg)
        return KERNEL_ERR_GENERIC;
    void *server = reg->r_object;
    t_obex_record *server_record = object_obex_record(server);
    if (server == x) {
        vyl::obex::set_flag(server_record, OBEX_FLAG_NOTIFYSELF, false);
        return KERNEL_ERR_NONE;
    }
    if (!reg->r_clients) {
        vyl::obex::set_flag(server_record, OBEX_FLAG_HASCLIENTS, false);
        return KERNEL_ERR_GENERIC;
    }
    bool was_client = hashtab_chuckkey(reg->r_clients, key_of(x)) == KERNEL_ERR_NONE;
    if (hashtab_getsize(reg->r_clients) == 0)
        vyl::obex::set_flag(server_record, OBEX_FLAG_HASCLIENTS, false);
    if (was_client)
        object_detach_removeserver(x, server);
    else if (g_vyl_debug)
        post("object_detach: object %p wasn't attached to object %p", x, server);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_attach_byptr(void *x, void *registered)
{
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    if (object_findregisteredbyptr(&name_space, &name, registered) != KERNEL_ERR_NONE) {
        error("object_attach_byptr: %s is not registered. trying to attach %s", object_classname(registered)->s_name,
              object_classname(x)->s_name);
        return KERNEL_ERR_GENERIC;
    }
    object_attach(name_space, name, x);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_attach_byptr_register(void *x, void *object_to_attach, t_symbol *name_space)
{
    t_symbol *registered_space = nullptr;
    t_symbol *name = nullptr;
    if (object_findregisteredbyptr(&registered_space, &name, object_to_attach) != KERNEL_ERR_NONE)
        object_register(name_space, nullptr, object_to_attach);
    object_attach_byptr(x, object_to_attach);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_detach_byptr(void *x, void *registered)
{
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    if (object_findregisteredbyptr(&name_space, &name, registered) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    object_detach(name_space, name, x);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_attach_addserver(void *client, void *server)
{
    t_obex_record *r = object_obex_record(client);
    if (!r)
        return KERNEL_ERR_GENERIC;
    Lock lock;
    if (r->r_servercount == 0) {
        r->r_servers = server;
    } else if (r->r_servercount == 1) {
        t_linklist *list = linklist_new();
        if (!list)
            return KERNEL_ERR_GENERIC;
        linklist_flags(list, OBJ_FLAG_REF);
        linklist_append(list, r->r_servers);
        linklist_append(list, server);
        r->r_servers = list;
    } else if (linklist_append(server_list(r), server) < 0) {
        return KERNEL_ERR_GENERIC;
    }
    ++r->r_servercount;
    return KERNEL_ERR_NONE;
}

t_kernel_err object_detach_removeserver(void *client, void *server)
{
    t_obex_record *r = object_obex_record(client);
    if (!r)
        return KERNEL_ERR_GENERIC;
    Lock lock;
    if (r->r_servercount == 1) {
        if (r->r_servers != server)
            return KERNEL_ERR_GENERIC;
        r->r_servers = nullptr;
        r->r_servercount = 0;
        return KERNEL_ERR_NONE;
    }
    if (r->r_servercount < 2 || linklist_chuckobject(server_list(r), server) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    if (--r->r_servercount == 1) {
        t_linklist *list = server_list(r);
        r->r_servers = linklist_getindex(list, 0);
        linklist_chuck(list);
    }
    return KERNEL_ERR_NONE;
}
