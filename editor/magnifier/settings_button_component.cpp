/*
 * The magnifier's settings button (settings_button_component.h).
 */
#include "settings_button_component.h"

#include "vyl/internal/jgraphics_juce.h"

namespace vyl::editor {

// The corners are fractions of the component's size, so the triangle scales with it: at 20 by 10
// they are (4, 3), (16, 3) and (10, 7).
void SettingsButtonComponent::paint(juce::Graphics &g)
{
    const float w = float(getWidth()), h = float(getHeight());
    juce::Path triangle;
    triangle.addTriangle(0.2f * w, 0.3f * h, 0.8f * w, 0.3f * h, 0.5f * w, 0.7f * h);
    g.setColour(jcolor_named("toolbar_enabled_off"));
    g.fillPath(triangle);
}

} // namespace vyl::editor
