/*
 * The application's flat check box: a square outline, a cross when on, and
 * the text after it, in one interface colour (half alpha when disabled).
 */
#ifndef VYL_EDITOR_CHECK_BOX_TOGGLE_BUTTON_H
#define VYL_EDITOR_CHECK_BOX_TOGGLE_BUTTON_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/types.h"

namespace vyl::editor {

class CheckBoxToggleButton : public juce::ToggleButton {
public:
    explicit CheckBoxToggleButton(const juce::String &text);

    void paintButton(juce::Graphics &g, bool mouseOver, bool mouseDown) override;

    juce::Font font;     // the box's side is its height less 3
    t_symbol *colourName; // an interface colour, for the outline, the cross and the text
};

} // namespace vyl::editor

#endif
