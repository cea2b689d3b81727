/*
 * The slider cell: a number kept by the client as one float, edited with a
 * horizontal slider that sends each value at once (no begin or end of a
 * change around a drag).  A refresh moves the slider without sending.
 */
#ifndef VYL_INSPECTOR_SLIDER_CELL_H
#define VYL_INSPECTOR_SLIDER_CELL_H

#include "data_table_component.h"

namespace vyl::inspector {

class SliderCustomComponent : public DataTableComponent, public juce::Slider::Listener {
public:
    SliderCustomComponent(DataViewComponent &owner, long options, t_symbol *cellSymbol);
    ~SliderCustomComponent() override;

    void resized() override;
    void setState() override;
    void sliderValueChanged(juce::Slider *) override;

    juce::Slider &getSlider() { return slider; }

private:
    juce::Slider slider;
};

} // namespace vyl::inspector

#endif
