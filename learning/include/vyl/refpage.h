/*
 * Reference pages: the documentation of classes.  No reference page is
 * read in this system, so no class has documentation.
 */
#ifndef VYL_REFPAGE_H
#define VYL_REFPAGE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* The documentation dictionary of a class: always null. */
VYL_EXPORT struct dictionary *object_refpage_get_class_info_fromclassname(t_symbol *classname);

VYL_EXTERN_C_END

#endif
