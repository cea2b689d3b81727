/*
 * The internal side of vyl/proxy.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_PROXY_H
#define VYL_INTERNAL_PROXY_H

#include "vyl/proxy.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Proxies ---- */
void proxy_initclass(void);
void proxy_anythingmap(void *proxy, t_symbol *s);
/* 0: an outlet of the type may connect; 1: refused. */
long proxy_checkin(void *proxy, t_symbol *type);
/* Whether the object is a proxy. */
long object_isproxy(void *x);

/* ---- Around the sends of an object that owns proxies ---- */
long proxy_enteroutlet_formaster(t_object *owner);
void proxy_exitoutlet_formaster(t_object *owner, long saved);

/* ---- Legacy calls for plug-ins ---- */
void vylversion_set(long value);

VYL_EXTERN_C_END

#endif
