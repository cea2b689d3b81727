/*
 * SVG images: handles loaded from files, XML text and bundle resources,
 * measured, drawn at their own size or fitted into a rectangle, and a
 * cache of handles by file name that the drawing interface's shutdown
 * empties, and recoloured copies through colour-map handles.
 */
#ifndef VYL_JGRAPHICS_SVG_H
#define VYL_JGRAPHICS_SVG_H

#include "vyl/jgraphics_types.h"
#include "vyl/pathobject.h"

VYL_EXTERN_C_BEGIN

typedef struct _jsvg t_jsvg;

/* Flag of jgraphics_draw_jsvg: clip the drawing to the image's own area. */
enum { JGRAPHICS_SVG_CLIP = 2 };

VYL_EXPORT t_jsvg *jsvg_create_from_file(const char *name, t_pathid path);
/* 0 for text that is no XML document with a root element. */
VYL_EXPORT t_jsvg *jsvg_create_from_xmlstring(const char *text);
/* The resource "name.svg" of a bundle. */
VYL_EXPORT t_jsvg *jsvg_create_from_resource(const void *bundle, const char *name);
VYL_EXPORT void jsvg_destroy(t_jsvg *svg);
/* The right and bottom edges of the image's bounds, 0 for an edge left of
   or above the origin; 0 and 0 without one. */
VYL_EXPORT void jsvg_get_size(t_jsvg *svg, double *width, double *height);
/* At its own size, through the context's transform. */
VYL_EXPORT void jsvg_render(t_jsvg *svg, t_jgraphics *g);
/* Fitted into the rectangle, centred, proportions kept; the context's
   user transform does not apply. */
VYL_EXPORT void jgraphics_draw_jsvg(t_jgraphics *g, t_jsvg *svg, t_rect *rect, int flags, double opacity);

/* The cache by file name (found along the search path): handles and their
   drawables (toolkit drawables) belong to it; an output is left alone
   when nothing loads. */
VYL_EXPORT void jsvg_load_drawable(t_symbol *name, void **drawable);
VYL_EXPORT void jsvg_load_cached(t_symbol *name, t_jsvg **svg);
/* Forgets the cached handle, so that the next load reads the file again;
   drawables already handed out stay valid until shutdown. */
VYL_EXPORT void jsvg_uncache_drawable(t_symbol *name);

/* Colour maps over an image's drawable (the image must outlive the map):
   exact colours mapped to others, or every visible solid colour made one;
   perform stores a new recoloured handle, owned by the caller, or 0 when
   the image has no drawable. */
typedef struct _jsvg_remap t_jsvg_remap;
VYL_EXPORT t_jsvg_remap *jsvg_remap_create(t_jsvg *svg);
VYL_EXPORT void jsvg_remap_destroy(t_jsvg_remap *remap);
VYL_EXPORT void jsvg_remap_addcolor(t_jsvg_remap *remap, t_jrgba *from, t_jrgba *to);
VYL_EXPORT void jsvg_remap_addsinglecolor(t_jsvg_remap *remap, t_jrgba *color);
VYL_EXPORT void jsvg_remap_perform(t_jsvg_remap *remap, t_jsvg **copy);

/* Frees what the drawing interface keeps for the run (the SVG cache). */
VYL_EXPORT void jgraphics_shutdown(void);

VYL_EXTERN_C_END

#endif
