/*
 * Small functions around painting: the installed fonts, the image file
 * types the drawing interface reads, and rectangle tests.
 */
#ifndef VYL_JGRAPHICS_UTIL_H
#define VYL_JGRAPHICS_UTIL_H

#include "vyl/jgraphics_types.h"

VYL_EXTERN_C_BEGIN

/* Every installed family and style ("Family" for Regular, else "Family
   Style"); the caller frees the array with sysmem_freeptr. */
VYL_EXPORT t_kernel_err jfont_getfontlist(long *count, t_symbol ***fonts);
VYL_EXPORT void jfont_normalizefontname(const char *name, t_symbol **family, t_symbol **style);
VYL_EXPORT const char *jfont_get_default_fixedwidth_name(void);

/* The image file types (a table the caller must not free). */
VYL_EXPORT void jgraphics_getfiletypes(void *dummy, long *count, uint32_t **types, char *alloc);

/* -1 when the rectangles overlap (sharing an edge is not overlapping). */
VYL_EXPORT long jgraphics_rectintersectsrect(const t_rect *a, const t_rect *b);
/* -1 when inner lies within outer, edges allowed to touch. */
VYL_EXPORT long jgraphics_rectcontainsrect(const t_rect *outer, const t_rect *inner);

VYL_EXTERN_C_END

#endif
