// Fuzzes the SVG reader: arbitrary text read as an SVG image, measured,
// drawn at its own size and fitted (with and without clipping) into a
// small surface.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "vyl/jgraphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = (vyl::fuzz::start_kernel(), true);
    (void)started;
    const std::string text(reinterpret_cast<const char *>(data), size);
    t_jsvg *svg = jsvg_create_from_xmlstring(text.c_str());
    if (!svg)
        return 0;
    double width = -1, height = -1;
    jsvg_get_size(svg, &width, &height);
    vyl::fuzz::require(width >= 0 && height >= 0);
    t_jsurface *target = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 24, 24);
    t_jgraphics *g = jgraphics_create(target);
    jsvg_render(svg, g);
    t_rect into = {2, 2, 20, 20};
    jgraphics_draw_jsvg(g, svg, &into, 0, 0.5);
    jgraphics_draw_jsvg(g, svg, &into, JGRAPHICS_SVG_CLIP, 1.0);
    jgraphics_destroy(g);
    jgraphics_surface_destroy(target);
    jsvg_destroy(svg);
    return 0;
}
