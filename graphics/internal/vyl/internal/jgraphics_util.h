/*
 * The internal side of vyl/jgraphics_util.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JGRAPHICS_UTIL_H
#define VYL_INTERNAL_JGRAPHICS_UTIL_H

#include "vyl/jgraphics_util.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Every installed family and style ("Family" for Regular, else "Family
   Style"); the caller frees the array with sysmem_freeptr. */
long jfont_isfixedwidth(const char *name);

VYL_EXTERN_C_END

#endif
