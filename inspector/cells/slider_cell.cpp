/*
 * The slider cell (slider_cell.h).
 */
#include "slider_cell.h"

#include "data_view_component.h"

namespace vyl::inspector {

// Ties one slider to one table cell: setState loads the client's number into it, and
// sliderValueChanged writes a moved slider's value back to the same section, row and column.
SliderCustomComponent::SliderCustomComponent(DataViewComponent &owner, long options, t_symbol *cellSymbol)
    : DataTableComponent(owner, options, cellSymbol)
{
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setWantsKeyboardFocus(false);
    slider.setMouseClickGrabsKeyboardFocus(false);
    if (getOptions() & CellOptionNoTextBox)
        slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // The interval of 0.0 means no steps, so the slider can stop at fractions such as 0.37.
    if (getOptions() & CellOptionUnitRange)
        slider.setRange(0.0, 1.0, 0.0);
    slider.addListener(this);
    addAndMakeVisible(slider);
}

SliderCustomComponent::~SliderCustomComponent()
{
    // Listening ends here, before the slider member itself is destroyed.
    slider.removeListener(this);
}

void SliderCustomComponent::resized()
{
    slider.setBounds(getLocalBounds().reduced(2));
}

/* Showing a value never writes it back, even one the range clamps. */
void SliderCustomComponent::setState()
{
    slider.setValue(owner.getSectionCellDoubleValue(section, row, columnId), juce::dontSendNotification);
}

void SliderCustomComponent::sliderValueChanged(juce::Slider *)
{
    owner.setSectionCellDoubleValue(section, row, columnId, slider.getValue());
}

} // namespace vyl::inspector
