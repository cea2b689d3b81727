/*
 * SVG images in a build without the toolkit's window module, whose
 * drawables read SVG: no text or file gives an image, there is no
 * cache to empty, and a colour map (of no image) makes no copy.
 */
#include "vyl/jgraphics_svg.h"

#include "vyl/internal/memory.h"

struct _jsvg_remap {
    char unused;
};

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

t_jsvg_remap *jsvg_remap_create(t_jsvg *)
{
    return reinterpret_cast<t_jsvg_remap *>(sysmem_newptr(sizeof(t_jsvg_remap)));
}

void jsvg_remap_destroy(t_jsvg_remap *remap)
{
    sysmem_freeptr(remap);
}

void jsvg_remap_addcolor(t_jsvg_remap *, t_jrgba *, t_jrgba *) {}

void jsvg_remap_addsinglecolor(t_jsvg_remap *, t_jrgba *) {}

void jsvg_remap_perform(t_jsvg_remap *, t_jsvg **copy)
{
    if (copy)
        *copy = nullptr;
}
