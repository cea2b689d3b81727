/*
 * An attribute's value as text, as the inspector and the editor's
 * read-outs show it.  The text is a new block the caller frees
 * (sysmem_freeptr), also when it is empty; textsize is its size with the
 * terminating NUL, 0 for an empty text.
 */
#ifndef VYL_INTERNAL_ATTRIBUTE_TEXT_H
#define VYL_INTERNAL_ATTRIBUTE_TEXT_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

t_kernel_err object_attr_gettext(t_object *x, t_symbol *attrname, long *textsize, char **text);
/* With frozen set, the frozen value of the attribute, floats with two
   decimals. */
t_kernel_err object_attr_gettext_frozen(t_object *x, t_symbol *attrname, long frozen, long *textsize, char **text);

VYL_EXTERN_C_END

#endif
