/*
 * Reference pages: the documentation of classes.  No reference page is
 * read in this system, so no class has documentation; an object may still
 * name its page.
 */
#ifndef VYL_REFPAGE_H
#define VYL_REFPAGE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* The documentation dictionary of a class: always null. */
VYL_EXPORT struct dictionary *object_refpage_get_class_info_fromclassname(t_symbol *classname);
/* An object with a "refpagename" method writes its reference page's name
   into the buffer (emptied first); otherwise the buffer is left alone.
   The namespace is not used. */
VYL_EXPORT void object_getrefpagefilename_ext(t_object *x, t_symbol *name_space, char *buffer);

VYL_EXTERN_C_END

#endif
