/*
 * The toolbars' named colours.
 */
#include "toolbar_colours.h"

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/symbol.h"

namespace vyl::editor {

juce::Colour toolbar_colour(const char *name)
{
    juce::Colour c = juce::Colours::black;
    jcolor_getjucecolor(gensym(name), c);
    return c;
}

} // namespace vyl::editor
