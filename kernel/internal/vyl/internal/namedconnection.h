/*
 * The internal side of vyl/namedconnection.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_NAMEDCONNECTION_H
#define VYL_INTERNAL_NAMEDCONNECTION_H

#include "vyl/namedconnection.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Kernel-internal. */
t_symbol *connection_name(t_symbol *name);
void connection_deleteserver(t_connection *x);
void connection_deleteclient(t_connection *x, t_object *client);
void connection_message(t_connection *x, t_symbol *selector, void *arg);
void connection_free(t_connection *x);
/* Describes the legacy class "connection" (installed on first use). */
void c_connection(void);

VYL_EXTERN_C_END

#endif
