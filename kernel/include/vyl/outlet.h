/*
 * Outlets: the sending ends of patch cords.  An object's outlets hang in a
 * list from its outlet slot, left to right; each outlet keeps a chain of
 * connection records ("dll"), one per patch cord, in send order.  A send
 * delivers at once, depth first and on the sending thread, to every
 * connection of the outlet.  A typed outlet calls through the method cached
 * in each record; an untyped one looks the method up per connection.
 *
 * Every send counts its depth on its thread and stops when the thread's
 * stack is nearly exhausted; the top patcher of the object that overflowed
 * is then silenced until the user clears the error it shows.  Which threads
 * may send, and how edits stay safe against sends, is written at the top of
 * outlet_connect.cpp.
 */
#ifndef VYL_OUTLET_H
#define VYL_OUTLET_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct inlet;

/* One connection record; an ordinary kernel object of the class "dll".
   Inside an outlet's chain `d_x` is the destination (an inlet, a proxy, an
   outlet or the receiving object itself) and `d_fn` its method for the
   outlet's type (NULL for untyped outlets).  Inside an inlet's list of
   sources `d_x` is the source outlet and `d_fn` that outlet's own record. */
typedef struct dll {
    t_object d_ob;
    struct dll *d_next;
    struct dll *d_prev;
    void *d_x;
    method d_fn;
    t_atom_long d_flags; /* DLL_FLAG_... */
} t_dll;

/* Values of a record's monitor flags. */
enum {
    DLL_FLAG_MONITOR = 1, /* an attached monitor is told of each message */
    DLL_FLAG_BREAK = 2    /* the message debugger stops here */
};

/* Most atoms the message cache of an outlet keeps. */
enum { OUTLET_CACHE_MAX = 10 };

/* Bits of an outlet's flags byte. */
enum {
    OUTLET_FLAG_DISABLED = 0x10,  /* the outlet sends nothing */
    OUTLET_FLAG_TRUNCATED = 0x20  /* the last recorded message had more atoms than were kept */
};

/* An outlet; a bare object of the class "outlet".  Whatever it receives
   as a destination it sends on. */
typedef struct outlet {
    t_messlist *o_messlist;
    t_ptr_int o_magic;
    t_dll *o_dll;              /* connections, in send order */
    t_object *o_owner;
    t_symbol *o_sym;           /* type; NULL for an untyped outlet */
    struct inlet *o_feeder;    /* the inlet that feeds it (inlet_chain) */
    struct outlet *o_nextout;  /* the owner's next outlet to the right */
    t_symbol *o_cache_sym;     /* selector of the last recorded message */
    t_atom o_cache_atom;       /* its argument, for one-atom messages */
    t_atom_long o_cache_count;
    t_atom *o_cache_atoms;     /* its atoms, for two to OUTLET_CACHE_MAX */
    t_object *o_probe;         /* the patchline that watches this outlet */
    t_atom_long o_serial;      /* recorded messages so far */
    char o_flags;              /* OUTLET_FLAG_... */
} t_outlet;

/* ---- Making and listing outlets ---- */
/* A new outlet at the head of the owner's list (objects that make their
   outlets this way make them from right to left). */
VYL_EXPORT t_outlet *outlet_append(t_object *owner, t_symbol *ignored, t_symbol *type);
VYL_EXPORT t_outlet *outlet_insert_after(t_object *owner, t_symbol *ignored, t_symbol *type, t_outlet *previous);
VYL_EXPORT long outlet_count(t_object *owner);
VYL_EXPORT t_outlet *outlet_nth(t_object *owner, long n);
VYL_EXPORT void outlet_delete(t_outlet *x);

/* ---- Connections ---- */
/* 0 connected, 1 refused. */
VYL_EXPORT long outlet_add(t_outlet *x, t_object *destination);
/* 1 when outlet_add would connect; posts nothing, locks nothing. */
VYL_EXPORT long outlet_canadd(t_outlet *x, t_object *destination);
VYL_EXPORT void outlet_rm(t_outlet *x, t_object *destination);
VYL_EXPORT void outlet_notify(t_outlet *x);
VYL_EXPORT void outlet_addmonitor(t_outlet *x, t_object *monitor, t_object *destination, t_symbol *name, long flags);
VYL_EXPORT void outlet_removemonitor(t_outlet *x, t_object *destination, t_symbol *name, long flags);

/* ---- Sends: non-null (1) when the send ran through, NULL when it was
   refused or cut short.  The list selector is only shown to the
   debugger; a list always goes out as "list". ---- */
VYL_EXPORT void *outlet_bang(t_outlet *x);
VYL_EXPORT void *outlet_int(t_outlet *x, t_atom_long n);
VYL_EXPORT void *outlet_float(t_outlet *x, double f);
VYL_EXPORT void *outlet_list(t_outlet *x, t_symbol *s, short ac, t_atom *av);
VYL_EXPORT void *outlet_anything(t_outlet *x, t_symbol *s, short ac, t_atom *av);
VYL_EXPORT void *outlet_msg(t_outlet *x, t_symbol *classname, t_symbol *s, short ac, t_atom *av);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_dll) == 72 && offsetof(t_dll, d_next) == 32 && offsetof(t_dll, d_flags) == 64,
              "connection record: header, links, destination, method, flags");
static_assert(offsetof(t_outlet, o_dll) == 16 && offsetof(t_outlet, o_nextout) == 48,
              "outlet: bare header, connections, owner, type, feeder, next");
static_assert(offsetof(t_outlet, o_cache_atom) == 64 && offsetof(t_outlet, o_cache_count) == 80,
              "outlet cache after the links");
static_assert(offsetof(t_outlet, o_probe) == 96 && offsetof(t_outlet, o_flags) == 112 && sizeof(t_outlet) == 120,
              "outlet: probe, serial, flags");
#endif

#endif
