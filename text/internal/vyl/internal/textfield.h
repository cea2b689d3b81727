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

/* Lays the text out at *width by *height: sets them to the size the box
   needs, the widest line and the text's height, and answers the number of
   lines (0 for nothing measured). */
typedef long (*t_textfield_measure)(t_object *field, const char *text, long flags, double *width, double *height,
                                    double *widestline, double *textheight);
/* Where textfield_getlayoutinfo measures (null: nothing is measured). */
void textfield_set_measure_hook(t_textfield_measure measure);

VYL_EXTERN_C_END

#endif
