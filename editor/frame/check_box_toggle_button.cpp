/*
 * The flat check box (vyl/internal/check_box_toggle_button.h).
 */
#include "vyl/internal/check_box_toggle_button.h"

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/symbol.h"

namespace vyl::editor {

// Draws a check box as a thin square with a cross when it is on and its text to the right, all in
// one named colour that is halved in opacity while the button is disabled.
CheckBoxToggleButton::CheckBoxToggleButton(const juce::String &text) : juce::ToggleButton(text), colourName(gensym(""))
{
}

void CheckBoxToggleButton::paintButton(juce::Graphics &g, bool, bool)
{
    // Black stands if the lookup leaves the colour untouched.
    juce::Colour colour = juce::Colours::black;
    jcolor_getjucecolor(colourName, colour);
    if (!isEnabled())
        colour = colour.withMultipliedAlpha(0.5f);
    g.setColour(colour);
    // The square follows the font and is centred in the height: font height 15 in a button 20 high
    // gives side 12 and top 4.
    const float side = font.getHeight() - 3.0f;
    const float y0 = (float(getHeight()) - side) / 2.0f;
    g.drawRect(juce::Rectangle<float>(4.0f, y0, side, side), 1.0f);
    if (getToggleState()) {
        // The cross is inset by 3 pixels from the square, which spans 4 to side + 4.
        g.drawLine(7.0f, y0 + 3.0f, side + 1.0f, y0 + side - 3.0f, 2.0f);
        g.drawLine(7.0f, y0 + side - 3.0f, side + 1.0f, y0 + 3.0f, 2.0f);
    }
    g.setFont(font);
    g.drawText(getButtonText(), juce::Rectangle<float>(side + 10.0f, 0.0f, float(getWidth()) - (side + 8.5f),
                                                       float(getHeight())),
               juce::Justification::centredLeft, true);
}

} // namespace vyl::editor
