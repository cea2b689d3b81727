/*
 * The drawing samples the test box "jgraphics_tester" paints: 31 numbered
 * cases of classic vector-graphics samples and checks of single drawing
 * calls, and the cases that show the picture the box read.  A case draws
 * into a context given its width and height; the cases that need the box's
 * text or picture read them from the current sources, which the box sets
 * around each call.
 */
#ifndef VYL_EDITOR_DRAWING_SAMPLES_H
#define VYL_EDITOR_DRAWING_SAMPLES_H

#include "vyl/jgraphics.h"
#include "vyl/symbol.h"

namespace vyl::editor::drawing_samples {

using Sample = void (*)(t_jgraphics *g, double w, double h);

constexpr long kSampleCount = 31;

struct Sources {
    t_symbol *text = nullptr;    // the text of the text-layout case
    t_jsurface *image = nullptr; // the picture read as an image
    t_jsvg *svg = nullptr;       // the picture read as an SVG drawing
};

/* Case n (0 to 30), or null. */
Sample sample(long n);
/* The cases of a picture read by the box. */
void draw_image(t_jgraphics *g, double w, double h);
void draw_svg(t_jgraphics *g, double w, double h);

/* What the cases read during one paint; null outside a paint. */
void set_sources(const Sources *sources);

/* The scrolling case's surface, kept across paints and shared by every
   box, freed when the application quits. */
void release_shared();

} // namespace vyl::editor::drawing_samples

#endif
