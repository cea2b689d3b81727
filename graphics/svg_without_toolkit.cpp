/*
 * SVG images in a build without the toolkit's window module, whose
 * drawables read SVG: no text or file gives an image, and there is no
 * cache to empty.
 */
#include "vyl/jgraphics_svg.h"

t_jsvg *jsvg_create_from_file(const char *, t_pathid)
{
    return nullptr;
}

t_jsvg *jsvg_create_from_xmlstring(const char *)
{
    return nullptr;
}

t_jsvg *jsvg_create_from_resource(const void *, const char *)
{
    return nullptr;
}

void jsvg_destroy(t_jsvg *) {}

void jsvg_get_size(t_jsvg *, double *width, double *height)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
}

void jsvg_render(t_jsvg *, t_jgraphics *) {}

void jgraphics_draw_jsvg(t_jgraphics *, t_jsvg *, t_rect *, int, double) {}

void jsvg_load_drawable(t_symbol *, void **) {}

void jsvg_load_cached(t_symbol *, t_jsvg **) {}

void jsvg_uncache_drawable(t_symbol *) {}

void jgraphics_shutdown(void) {}
