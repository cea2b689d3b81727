/*
 * The internal side of vyl/jgraphics_util.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JGRAPHICS_UTIL_H
#define VYL_INTERNAL_JGRAPHICS_UTIL_H

#include "vyl/jgeometry.h"
#include "vyl/jgraphics_util.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Every installed family and style ("Family" for Regular, else "Family
   Style"); the caller frees the array with sysmem_freeptr. */
long jfont_isfixedwidth(const char *name);
/* A gradient's end points for an angle in degrees, in units of the filled
   rectangle (y downwards). */
void jgraphics_angle_endpoints(double angle, t_pt *first, t_pt *second);

VYL_EXTERN_C_END

#endif
