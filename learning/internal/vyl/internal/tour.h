/*
 * Guided tours: a tour file shown step by step over the application's
 * windows.
 */
#ifndef VYL_INTERNAL_TOUR_H
#define VYL_INTERNAL_TOUR_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Starts the tour of the named file (for the object x, or none). */
void vyl_showtour(t_object *x, t_symbol *name);

VYL_EXTERN_C_END

#endif
