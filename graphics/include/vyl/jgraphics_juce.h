/*
 * The toolkit's side of the drawing interface, for the window components
 * that paint through it: a context over a component's graphics, colour
 * conversion to and from the toolkit's 8-bit colours, the line-width scale
 * of a transform and the toolkit path inside a standalone path.  C++ only.
 */
#ifndef VYL_JGRAPHICS_JUCE_H
#define VYL_JGRAPHICS_JUCE_H

#ifdef __cplusplus

#include <juce_graphics/juce_graphics.h>

#include "vyl/jgraphics.h"

t_jgraphics *jgraphics_create_internal(juce::Graphics &graphics, const juce::AffineTransform &base, double width, double height);
juce::Colour juce_color_from_doubles(double red, double green, double blue, double alpha);
juce::Colour juce_color_from_jrgba(const t_jrgba *c);
t_jrgba jrgba_from_juce_color(juce::Colour colour);
float jgraphics_scale_factor_from_transform(const juce::AffineTransform &transform);
juce::Path *jgraphics_juce_path_from_path(t_jpath *p);

#endif

#endif
