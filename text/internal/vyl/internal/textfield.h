/*
 * The internal side of vyl/textfield.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_TEXTFIELD_H
#define VYL_INTERNAL_TEXTFIELD_H

#include "vyl/textfield.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the class once. */
/* The field's text, owned by the field; never null for a text field. */
const char *textfield_gettext(t_object *field);

VYL_EXTERN_C_END

#endif
