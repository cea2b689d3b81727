/*
 * The internal side of vyl/assist.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_ASSIST_H
#define VYL_INTERNAL_ASSIST_H

#include "vyl/assist.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Fills text (ASSIST_STRING_MAX bytes) for inlet or outlet `index` of the
   box; hotinfo, for an inlet, is cleared or set hot or cold by the object. */
void assist_getstring(t_object *box, long kind, long index, char *text, char *hotinfo);
/* What assist_getstring sets hotinfo to for inlet `index`, without the
   text: what the box's frame needs of it at every paint. */
char assist_inletinfo(t_object *box, long index);

VYL_EXTERN_C_END

#endif
