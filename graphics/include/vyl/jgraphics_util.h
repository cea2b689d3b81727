/*
 * Small functions around painting: the installed fonts, the font of a box
 * (defined with the boxes), the image file types the drawing interface
 * reads, and rectangle tests.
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

/* The weight and slant of a box's "fontface" (0 plain, 1 bold, 2 italic,
   3 bold italic; only its low byte counts); either output may be null. */
VYL_EXPORT void jbox_fontface_to_weight_slant(t_object *box, t_jgraphics_font_weight *weight,
                                              t_jgraphics_font_slant *slant);
VYL_EXPORT t_jgraphics_font_weight jbox_get_font_weight(t_object *box);
VYL_EXPORT t_jgraphics_font_slant jbox_get_font_slant(t_object *box);
/* A new font of the box's name, size and face, which the caller destroys
   (jfont_destroy); null for no box. */
VYL_EXPORT t_jfont *jbox_createfont(t_object *box);

/* The image file types (a table the caller must not free). */
VYL_EXPORT void jgraphics_getfiletypes(void *dummy, long *count, uint32_t **types, char *alloc);

/* -1 when the rectangles overlap (sharing an edge is not overlapping). */
VYL_EXPORT long jgraphics_rectintersectsrect(const t_rect *a, const t_rect *b);
/* -1 when inner lies within outer, edges allowed to touch. */
VYL_EXPORT long jgraphics_rectcontainsrect(const t_rect *outer, const t_rect *inner);

VYL_EXTERN_C_END

#endif
