/*
 * The internal side of vyl/classfinder.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_CLASSFINDER_H
#define VYL_INTERNAL_CLASSFINDER_H

#include "vyl/classfinder.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The method of "oblist" category class [unused]. */
t_kernel_err finder_symaddclass(t_object *x, t_symbol *category, t_symbol *classname);
void finder_getcategories(t_atom_long *count, t_symbol ***categories);
void finder_getclasses(t_symbol *category, t_atom_long *count, t_symbol ***classes);
/* The method of "findertest": posts every category and its classes. */
void finder_test(void);

/* Methods for the application object, answering "oblist" (symbol, symbol,
   optional symbol) and "findertest"; its class adds them with these types. */
void finder_oblist_method(t_object *x, t_symbol *category, t_symbol *classname, t_symbol *unused);
void finder_findertest_method(t_object *x);

VYL_EXTERN_C_END

#endif
