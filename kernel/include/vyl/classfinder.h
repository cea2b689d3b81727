/*
 * The class finder: the names of classes sorted into categories for the
 * application's object lists.  Categories and the classes in each are kept
 * in ascending order, compared without regard to case; a name equal to one
 * listed goes after it.  The application object fills the finder from its
 * "oblist" message and posts it with "findertest".  Main thread only.
 */
#ifndef VYL_CLASSFINDER_H
#define VYL_CLASSFINDER_H

#include "vyl/linklist.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* One category: a 16-byte memory block. */
typedef struct finder_category {
    t_linklist *f_classes; /* class name symbols, ascending */
    t_symbol *f_name;
} t_finder_category;

/* The method of "oblist" category class [unused]. */
t_kernel_err finder_symaddclass(t_object *x, t_symbol *category, t_symbol *classname);
/* Kept for old plug-ins; does nothing. */
VYL_EXPORT void finder_addclass(const char *category, const char *classname);
void finder_getcategories(t_atom_long *count, t_symbol ***categories);
void finder_getclasses(t_symbol *category, t_atom_long *count, t_symbol ***classes);
/* The method of "findertest": posts every category and its classes. */
void finder_test(void);

/* Methods for the application object, answering "oblist" (symbol, symbol,
   optional symbol) and "findertest"; its class adds them with these types. */
void finder_oblist_method(t_object *x, t_symbol *category, t_symbol *classname, t_symbol *unused);
void finder_findertest_method(t_object *x);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_finder_category) == 16, "category: class list, name");
#endif

#endif
