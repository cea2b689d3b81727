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
/* Kept for old plug-ins; does nothing. */
VYL_EXPORT void finder_addclass(const char *category, const char *classname);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_finder_category) == 16, "category: class list, name");
#endif

#endif
