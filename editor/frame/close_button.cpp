/*
 * The close button's look: a disc in "toolbar_enabled_off" with a cross
 * in "toolbar_background_active"; hover and press change nothing.
 */
#include "close_button.h"

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

CloseButton::CloseButton(const juce::String &name) : juce::Button(name)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setBroughtToFrontOnMouseClick(false);
}

void CloseButton::paintButton(juce::Graphics &g, bool, bool)
{
    juce::Colour disc = juce::Colours::grey, cross = juce::Colours::white;
    jcolor_getjucecolor(gensym("toolbar_enabled_off"), disc);
    jcolor_getjucecolor(gensym("toolbar_background_active"), cross);
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    juce::Path circle;
    circle.addEllipse(0, 0, w, h);
    circle.setUsingNonZeroWinding(false);
    g.setColour(disc);
    g.fillPath(circle);
    const float i = 0.3f * w;
    g.setColour(cross);
    g.drawLine(i, i, w - i, h - i, 1.0f);
    g.drawLine(w - i, i, i, h - i, 1.0f);
}

} // namespace vyl::editor
