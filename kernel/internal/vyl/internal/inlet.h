/*
 * The internal side of vyl/inlet.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_INLET_H
#define VYL_INTERNAL_INLET_H

#include "vyl/inlet.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Making inlets: from and to are selectors, NULL for none ---- */
/* A new inlet at the head of the chain: it becomes inlet 1. */
t_inlet *c_inlet_new(t_object *owner, t_object *destination, t_symbol *from, t_symbol *to);
void inlet_chain(t_inlet *x);
void inlet_free(t_inlet *x);

/* ---- Connections ---- */
/* 0 when an outlet of the type may connect, 1 refused. */
long inlet_checkin(t_inlet *x, t_symbol *type);
/* Records (record given) or forgets (record NULL) a connected outlet. */
void inlet_notify(t_inlet *x, t_outlet *outlet, t_dll *record);
void inlet_print(t_inlet *x);

/* ---- Default treatments ---- */
/* A list: to the object's "list" method, or spread over its inlets. */
/* A float to an object that has only "int": truncated toward zero. */
void stdfloat(t_object *x, double f);

/* 1 when the object was made with its leftmost inlet: its class was not
   marked as having none at the time. */
long inlet_hasleftmost(t_object *owner);

/* The class of inlets (made on first use). */
t_class *inlet_getclass(void);
/* Whether the object is an inlet. */
long object_isinlet(void *x);

VYL_EXTERN_C_END

#endif
