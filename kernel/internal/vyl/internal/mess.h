/*
 * The internal side of vyl/mess.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_MESS_H
#define VYL_INTERNAL_MESS_H

#include "vyl/mess.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The newest object made through the class factory "#N".  It is read and
   written whole (threads that free their own objects look at it too), so
   through these two. */
extern void *g_vyl_newest;
static inline void *newest_object(void) { return __atomic_load_n(&g_vyl_newest, __ATOMIC_RELAXED); }
static inline void set_newest_object(void *x) { __atomic_store_n(&g_vyl_newest, x, __ATOMIC_RELAXED); }

/* ---- Direct calls ---- */
t_kernel_err object_sendbox(t_object *x, t_symbol *s, long ac, t_atom *av);

/* ---- Lookups ---- */
t_messlist *class_fastmess(t_class *c, t_symbol *s);
/* Forgets what the lookup remembers of a class; the class code calls it
   whenever a method list or method table changes in place. */
void class_methodindex_forget(t_class *c);
/* A count that moves with every change that may alter the method an object
   finds for a selector: a class's methods, an object's own, a class gaining
   objects with methods of their own.  A method found for a live object
   stays its answer while the count reads the same. */
uint64_t methods_generation(void);

/* ---- Typed messages ---- */
t_messlist *typedmess_lookup(t_object *x, t_symbol *s, long nofallback);
void *typedmess_fun(t_object *x, t_messlist *entry, t_symbol *s, short ac, t_atom *av);
/* `converted` has room for MESS_CONVERTED_SLOTS atoms. */
t_kernel_err typedmess_checkandconverttypes(t_messlist *entry, short ac, t_atom *av, short *convertedcount,
                                            t_atom *converted);
method getfn_shared(t_object *x, t_symbol *s);
t_messlist *getml(t_object *x, t_symbol *s);
void *funcall(method fn, t_symbol *s, short ac, t_atom *av);
void *ob_funcall(method fn, void *x, t_symbol *s, short ac, t_atom *av);

/* ---- Attributes by name ---- */
t_object *object_attr_gettarget(t_object *x, t_symbol *name);

/* ---- Attribute lock ---- */
void mutex_object_init(void);
t_object *mutex_object_new(long type);
void mutex_object_free(t_object *x);

/* ---- Reference class: forwards every message to the object it refers to ---- */
t_object *object_reference_new(t_object *referent);
t_object *object_reference_decorator(t_object *reference);
void object_reference_init(void);
void object_reference_free(t_object *reference);

/* ---- Symbol helpers ---- */
long symbol_compare(t_symbol *a, t_symbol *b);
t_symbol *symbol_stripquotes(t_symbol *s);
void error_dosym(void *x, t_symbol *s, short ac, t_atom *av);
void post_dosym(void *x, t_symbol *s, short ac, t_atom *av);

/* ---- Direct calls ---- */
method object_method_direct_getmethod(t_object *x, t_symbol *s);

VYL_EXTERN_C_END

#endif
