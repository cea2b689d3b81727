/*
 * Proxies: extra inlets that reach an object's own methods while telling it
 * through which inlet a message came.  A proxy stands as the destination of
 * one inlet of its owner and hands what arrives to the owner's "bang",
 * "int", "float", "list" or "anything" methods; for the length of the call
 * the proxy's number is readable with proxy_getinlet (per thread) and, when
 * the owner asked for it, in a word inside the owner.
 *
 * Also here: the short calls through which plug-ins make inlets and
 * outlets, send an atom list, ask for times, the version and the event
 * number, and create objects by name.
 */
#ifndef VYL_PROXY_H
#define VYL_PROXY_H

#include "vyl/inlet.h"
#include "vyl/outlet.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct proxy {
    t_object p_ob;
    t_atom_long *p_currentinlet; /* the owner's word that holds the number during a delivery, or NULL */
    t_object *p_owner;
    t_atom_long p_number;        /* what the owner sees; 1 for the first extra inlet */
    method p_int;                /* the owner's methods, looked up when the proxy was made */
    method p_bang;
    method p_float;
    method p_list;
    t_symbol *p_anythingmap;     /* NULL, or the selector every other message is handed on under */
    t_inlet *p_inlet;            /* the inlet whose destination this proxy is, or NULL */
} t_proxy;

/* ---- Proxies ---- */
VYL_EXPORT void *proxy_new(void *owner, long number, long *currentinlet);
VYL_EXPORT void *proxy_append(void *owner, long number, long *currentinlet);
VYL_EXPORT void *proxy_insert(void *owner, long number, long *currentinlet, void *previous);
VYL_EXPORT void *proxy_new_forinlet(void *owner, long number, long *currentinlet, t_inlet *inlet);
VYL_EXPORT t_inlet *proxy_setinletptr(void *proxy, t_inlet *inlet);
VYL_EXPORT t_inlet *proxy_getinletptr(void *proxy);
VYL_EXPORT void proxy_delete(void *proxy);
VYL_EXPORT long proxy_getinlet(t_object *owner);

/* ---- Around the sends of an object that owns proxies ---- */

/* The standard answer to "inletinfo": every inlet but the leftmost is cold. */
VYL_EXPORT void stdinletinfo(t_object *x, void *box, long index, char *result);

/* ---- Legacy calls for plug-ins ---- */
VYL_EXPORT void *newobject(void *classholder);
VYL_EXPORT t_inlet *inlet_new(void *owner, const char *name);
VYL_EXPORT t_inlet *inlet4(void *owner, void *destination, const char *from, const char *to);
VYL_EXPORT t_inlet *intin(void *owner, short n);
VYL_EXPORT t_inlet *floatin(void *owner, short n);
VYL_EXPORT t_outlet *outlet_new(void *owner, const char *type);
VYL_EXPORT t_outlet *bangout(void *owner);
VYL_EXPORT t_outlet *intout(void *owner);
VYL_EXPORT t_outlet *floatout(void *owner);
VYL_EXPORT t_outlet *listout(void *owner);
VYL_EXPORT void *outlet_atoms(t_outlet *x, short argc, t_atom *argv);
VYL_EXPORT long getschedtime(void);
VYL_EXPORT long gettime(void);
VYL_EXPORT long getexttime(void);
VYL_EXPORT double gettime_forobject(t_object *x);
VYL_EXPORT short defvolume(void);
VYL_EXPORT long vylversion(void);
VYL_EXPORT void *newinstance(t_symbol *name, short argc, t_atom *argv);
VYL_EXPORT void evnum_incr(void);
VYL_EXPORT long evnum_get(void);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(offsetof(t_proxy, p_currentinlet) == 32 && offsetof(t_proxy, p_int) == 56,
              "proxy: header, current-inlet word, owner, number, methods");
static_assert(offsetof(t_proxy, p_anythingmap) == 88 && sizeof(t_proxy) == 104, "proxy: anything map, inlet");
#endif

#endif
