/*
 * Named connections of the old plug-in interface: a server and any number
 * of clients find each other by a name and exchange notices without patch
 * cords.  The connection is bound to the symbol made of the name and
 * ".connect"; it holds the server and the first client only, because the
 * client list is threaded through the clients themselves: each client keeps
 * its link in a field that only the clients' next function knows.
 *
 * Notices reach each client's method for the selector as
 * (client, server, argument): "newserver" when a server announces itself,
 * "freeserver" when it goes or is replaced.
 */
#ifndef VYL_NAMEDCONNECTION_H
#define VYL_NAMEDCONNECTION_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Given a client, returns the client after it (null at the end) and stores
   into *link the address of the field inside the client holding that link. */
typedef void *(*t_connection_nextfn)(void *client, void ***link);

typedef struct connection {
    t_messlist *c_messlist; /* the bare header */
    t_ptr_int c_magic;
    t_symbol *c_name;       /* the name followed by ".connect"; its thing is the connection */
    t_object *c_server;     /* null while there is none */
    t_object *c_first;      /* head of the client list */
    t_connection_nextfn c_next;
} t_connection;

/* What connection_client returns when the name's server is of another class. */
#define CONNECTION_REFUSED ((void *)-1)

VYL_EXPORT void connection_server(t_object *server, t_symbol *name);
VYL_EXPORT void *connection_client(t_object *client, t_symbol *name, t_symbol *classname,
                                   t_connection_nextfn next);
VYL_EXPORT void connection_send(t_object *server, t_symbol *name, t_symbol *selector, void *arg);
VYL_EXPORT void connection_delete(t_object *x, t_symbol *name);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_connection) == 48, "connection: bare header then four words");
#endif

#endif
