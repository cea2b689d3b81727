/*
 * The internal side of vyl/vylremote.h: what the start-up and the
 * application object need of the remote library.
 */
#ifndef VYL_INTERNAL_REMOTE_H
#define VYL_INTERNAL_REMOTE_H

#include "vyl/types.h"
#include "vyl/vylremote.h"

VYL_EXTERN_C_BEGIN

/* The server object of the application object's messages: makes the
   single server, starts it with the arguments, frees it. */
t_object *vylserver_new(void);
void vylserver_start(t_object *server, t_symbol *s, long argc, t_atom *argv);
long vylserver_stop(t_object *server);
/* Frees the server, after the request it runs when asked from one. */
void vylserver_release(t_object *server);
/* The process's server, or null. */
t_object *vylserver_instance(void);
/* "debugipc": the trace on (non-zero) or off. */
void vylremote_settrace(long on);

/* Registers "remotevylpathsync", which keeps the search path in step with
   the peer's (early start-up, before the search path is read). */
void remotevylpathsync_initclass(void);
/* Registers "ipcwrapper" and "jurl" (an interface-class slot). */
void jipcwrapper_initclass(void);

VYL_EXTERN_C_END

#endif
