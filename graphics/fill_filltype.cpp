/*
 * Fill specs as the toolkit's fills, for components that paint with the
 * toolkit directly.
 */
#include "vyl/internal/jgraphics_juce.h"

#include <algorithm>

#include "vyl/dictionary.h"
#include "vyl/internal/jgraphics_util.h"
#include "vyl/symbol.h"

// Builds a solid or linear gradient fill from a spec, either given directly or read from a
// dictionary first. Unlike a context's pattern, the gradient includes the box's origin: with x 10
// and width 100, a point at 0.25 lands at 35. A null input leaves out unchanged.
void jgraphics_filltype_from_fillspec(const t_fillspec *spec, double x, double y, double width, double height,
                                      juce::FillType &out)
{
    if (!spec)
        return;
    if (!spec->type) {
        out = juce::FillType(juce_color_from_jrgba(&spec->color));
        return;
    }
    t_pt first = spec->pt1, second = spec->pt2;
    if (!spec->haspoints)
        jgraphics_angle_endpoints(spec->angle, &first, &second);
    juce::ColourGradient gradient(juce_color_from_jrgba(&spec->color1), float(x + first.x * width),
                                  float(y + first.y * height), juce_color_from_jrgba(&spec->color2),
                                  float(x + second.x * width), float(y + second.y * height), false);
    // Moves the halfway colour to the given proportion: at 0.25 it is reached after a quarter of
    // the way. It is sampled before the new stop is added.
    if (spec->proportion != 0.5)
        gradient.addColour(std::clamp(spec->proportion, 0.0, 1.0), gradient.getColourAtPosition(0.5));
    out = juce::FillType(gradient);
}

void jgraphics_filltype_from_dictionary(t_dictionary *fill, double x, double y, double width, double height,
                                        juce::FillType &out)
{
    if (!fill)
        return;
    t_fillspec spec{};
    fillspec_fromdictionary(fill, &spec);
    // The dictionary's own size wins over the caller's, which stands when there is no entry.
    if (dictionary_hasentry(fill, gensym("width")))
        dictionary_getfloat(fill, gensym("width"), &width);
    if (dictionary_hasentry(fill, gensym("height")))
        dictionary_getfloat(fill, gensym("height"), &height);
    jgraphics_filltype_from_fillspec(&spec, x, y, width, height, out);
}
