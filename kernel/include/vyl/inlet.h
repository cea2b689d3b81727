/*
 * Inlets: the receiving ends of patch cords.  Inlet 0 is the object itself;
 * every further inlet is a bare kernel object of the class "inlet" in a
 * chain that hangs from the owner's inlet slot, left to right.  An inlet
 * forwards what arrives to its destination, under the message's own name
 * or, when made for one selector, to one method of the destination looked
 * up when the inlet was made.  It also lists the outlets connected to it
 * and, first in the chain, may carry the owner's extension table.
 */
#ifndef VYL_INLET_H
#define VYL_INLET_H

#include "vyl/outlet.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct hashtab;

/* Laid out like the obex container up to the extension field, so that
   either can stand first in the inlet slot. */
typedef struct inlet {
    t_messlist *i_messlist;
    t_ptr_int i_magic;
    t_object *i_dest;          /* receives what arrives here */
    t_object *i_owner;         /* errors are posted on it */
    t_symbol *i_from;          /* the one selector accepted; NULL: every message */
    method i_fn;               /* the destination's method for the "to" selector */
    struct inlet *i_next;      /* the owner's next inlet to the right */
    t_dll *i_sources;          /* the outlets connected here */
    struct hashtab *i_extension; /* the owner's extension table, first inlet only */
} t_inlet;

/* ---- Making inlets: from and to are selectors, NULL for none ---- */
/* A new inlet at the head of the chain: it becomes inlet 1. */
VYL_EXPORT t_inlet *inlet_append(t_object *owner, t_object *destination, t_symbol *from, t_symbol *to);
VYL_EXPORT t_inlet *inlet_insert_after(t_object *owner, t_object *destination, t_symbol *from, t_symbol *to,
                                       t_inlet *previous);
VYL_EXPORT void inlet_to(t_inlet *x, t_object *destination);
VYL_EXPORT void inlet_delete(t_inlet *x);

/* ---- Counting and indexing: inlet 0 is the owner ---- */
VYL_EXPORT long inlet_count(t_object *owner);
VYL_EXPORT t_object *inlet_nth(t_object *owner, long n);

/* ---- Connections ---- */
/* 0 when an outlet of the type may connect, 1 refused. */

/* ---- Default treatments ---- */
/* A list: to the object's "list" method, or spread over its inlets. */
VYL_EXPORT void stdlist(t_object *x, t_symbol *s, short ac, t_atom *av);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(offsetof(t_inlet, i_owner) == 24 && offsetof(t_inlet, i_next) == 48,
              "inlet: bare header, destination, owner, from, method, next");
static_assert(offsetof(t_inlet, i_extension) == 64 && sizeof(t_inlet) == 72, "inlet: sources, extension");
#endif

#endif
