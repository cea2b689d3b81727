/*
 * The text field of a text box ("textfield", namespace "nobox"): the text
 * a box shows and edits, with its colour and flags.  A box makes its text
 * field with its own pointer as the one argument and talks to it by
 * message ("settext", "gettextptr", "ready").  Layout, measuring and
 * editing come with the text editing layer.
 */
#ifndef VYL_TEXTFIELD_H
#define VYL_TEXTFIELD_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the class once. */
VYL_EXPORT void textfield_initclass(void);
VYL_EXPORT void textfield_settext(t_object *field, const char *text);
VYL_EXPORT t_object *textfield_get_owner(t_object *field);

VYL_EXTERN_C_END

#endif
