/*
 * The shared checkerboard pattern (single pixels, black where x + y is
 * even), made by the drawing interface's start-up or on first use and
 * released by its quit task, which also lets fontconfig go.
 */
#include "graphics_internal.h"
#include "vyl/quittask.h"
#include "vyl/internal/types.h"

namespace {

t_jpattern *shared_pattern = nullptr;

t_jpattern *make_checkerboard()
{
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_RGB24, 8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            s->image.setPixelAt(x, y, (x + y) % 2 ? juce::Colours::white : juce::Colours::black);
    t_jpattern *p = jgraphics_pattern_create_for_surface(s);
    jgraphics_surface_destroy(s);
    jgraphics_pattern_set_extend(p, JGRAPHICS_EXTEND_REPEAT); // everywhere, not only its first eight pixels
    return p;
}

t_jpattern *shared()
{
    if (!shared_pattern)
        shared_pattern = make_checkerboard();
    return shared_pattern;
}

void *run_cleanup(void *)
{
    jgraphics_cleanup();
    return nullptr;
}

} // namespace

void jgraphics_set_source_shared(t_jgraphics *g)
{
    jgraphics_set_source(g, shared());
}

void jgraphics_init(void)
{
    shared();
    quittask_install(as_method(run_cleanup), nullptr);
}

void jgraphics_cleanup(void)
{
    jgraphics_pattern_destroy(shared_pattern);
    shared_pattern = nullptr;
    vyl::graphics::release_fontconfig();
}
