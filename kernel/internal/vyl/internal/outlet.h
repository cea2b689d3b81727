/*
 * The internal side of vyl/outlet.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_OUTLET_H
#define VYL_INTERNAL_OUTLET_H

#include "vyl/critical.h"
#include "vyl/outlet.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Making and listing outlets ---- */
/* A new outlet at the head of the owner's list (objects that make their
   outlets this way make them from right to left). */
t_outlet *c_outlet_new(t_object *owner, t_symbol *type);
void outlet_enable(t_outlet *x, long on);
void outlet_free(t_outlet *x);

/* ---- Connections ---- */
/* 0 connected, 1 refused. */
long outlet_docheck(t_outlet *x, t_object *destination, long post);
long outlet_doadd(t_outlet *x, t_object *destination);
long outlet_connected(t_outlet *x, t_object *object);
t_object *outlet_get(t_outlet *x);
long outlet_getorder(t_outlet *x, t_object *destination);
long outlet_hasmultipleconnections(t_outlet *x);
void checkchain(t_outlet *x);
/* The region that guards the outlet's chain of connections: the timer
   critical region of its owner's scheduler, which sending, connecting and
   re-ordering take. */
t_critical outlet_edit_region(t_outlet *x);

/* ---- Sends: non-null (1) when the send ran through, NULL when it was
   refused or cut short.  The list selector is only shown to the
   debugger; a list always goes out as "list". ---- */
void *outlet_anything_exact(t_outlet *x, t_symbol *s, short ac, t_atom *av);
void *outlet_substmess(t_outlet *x, t_outlet *first, t_symbol *s, short ac, t_atom *av);
void *outlet_fanmess(t_outlet *x, t_outlet *first, t_symbol *s, short ac, t_atom *av);
/* Sends to `object` while its outlets carry the connections and types of
   the outlet chain from `first` up to `stop`. */
void *substmess(t_object *object, t_outlet *stop, t_outlet *first, t_symbol *s, short ac, t_atom *av);
/* The report for a receiver without the method. */
void nomess(t_object *object, t_symbol *s);

/* ---- Sends of one value through many untyped outlets of one owner ----
   An object that sends one value out of many untyped outlets of its own
   (the named bus) keeps a plan beside them: the deliveries the outlets
   make and the method each calls, so that a send is a run of calls, as on
   typed outlets.  The plan is checked before each send (the caller's
   version of its outlet list, any change to connections, outlet flags or
   classes since it was made) and made again when it no longer holds; the
   sends are those of outlet_bang, outlet_int and outlet_float, one outlet
   after the other, null outlets skipped.  One plan serves one thread. */
typedef struct outlet_plan t_outlet_plan;
t_outlet_plan *outlet_plan_new(void);
void outlet_plan_free(t_outlet_plan *plan);
void outlets_bang_planned(t_outlet *const *outlets, long count, t_outlet_plan *plan, unsigned long version);
void outlets_int_planned(t_outlet *const *outlets, long count, t_outlet_plan *plan, unsigned long version,
                         t_atom_long n);
void outlets_float_planned(t_outlet *const *outlets, long count, t_outlet_plan *plan, unsigned long version,
                           double f);

/* ---- Patchers silenced after a stack overflow ---- */
t_object *object_top_patcher(t_object *x);
t_object *object_top_patcher_with_fallback(t_object *x);
long object_patcher_outletsdisabled(t_object *x);
void object_patcher_disableoutlets(t_object *x);
/* Called by the thread layer when a thread ends: forgets its depth record. */
void outlet_thread_destroy(void);

/* ---- Message cache read by the event probe of patch cords ---- */
void outlet_cache(t_outlet *x, t_symbol *s, long ac, t_atom *av);
/* The truncated flag (OUTLET_FLAG_TRUNCATED or 0). */
long outlet_cache_getdata(t_outlet *x, t_symbol **s, long *ac, t_atom **av, t_atom_long *serial);
void outlet_cache_clear(t_outlet *x);
/* Whether the sends record into the cache (off by default). */
void outlet_cache_setenabled(long on);

/* ---- Connection records ---- */
void dll_initclass(void);
t_dll *dll_new(t_dll *next);
void dll_free(t_dll *x);
void dll_addentry(t_dll *x, long flags, t_symbol *name, t_object *monitor);
void dll_removeentry(t_dll *x, long flags, t_symbol *name);
void dll_notify(t_dll *x, t_symbol *name, t_symbol *s, long ac, t_atom *av);

/* The class of outlets (made on first use) and the classes' start-up. */
t_class *outlet_getclass(void);

/* The type an outlet carries: its own, or for an outlet fed through an
   inlet chain (a subpatcher box's outlet) the first type found along the
   outlets feeding it; null when none.  *owner and *ordinal (either may be
   null) get the outlet that gave the type and its place among its
   owner's outlets. */
t_symbol *outlet_gets2(t_outlet *x, t_object **owner, long *ordinal);
/* The n-th source of a chained outlet: at each level the feeding outlet
   at position n or later; reports the owner, type and ordinal of the
   outlet at the end of the chain.  An outlet without a chain reports
   itself for n 0 only, unless `any` is set.  1 when something was
   reported; callers count n up from 0 until 0. */
long outlet_gets2_nth(t_outlet *x, long n, t_object **owner, t_symbol **type, long *ordinal, long any);

VYL_EXTERN_C_END

#endif
