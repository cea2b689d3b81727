// What the box look tests share: painting a box into a canvas through the
// view seam, and comparing a pixel with a colour.
#ifndef VYL_TESTS_BOX_PAINT_FIXTURES_H
#define VYL_TESTS_BOX_PAINT_FIXTURES_H

#include <cmath>
#include <cstdlib>

#include "graphics_fixtures.h"
#include "patcher_fixtures.h"
#include "vyl/internal/jbox_paint.h"

namespace boxpainttest {

// Paints the box into the canvas through a test view that hands out the
// canvas's context.
inline void paint(t_object *box, Canvas &canvas)
{
    t_object *view = &static_cast<patchertest::View *>(object_alloc(patchertest::view_class()))->ob;
    patcherview_set_jgraphics(view, canvas.g);
    object_method(box, gensym("paint"), view);
    patcherview_set_jgraphics(view, nullptr);
    object_free(view);
}

// Whether the pixel shows the colour, within 6 of 255 in each component.
inline bool near(juce::Colour px, const t_jrgba &c)
{
    auto close = [](int v, double want) { return std::abs(v - int(std::lround(want * 255))) <= 6; };
    return close(px.getRed(), c.red) && close(px.getGreen(), c.green) && close(px.getBlue(), c.blue);
}

} // namespace boxpainttest

#endif
