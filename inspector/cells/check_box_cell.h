/*
 * The check-box cell: an on/off value kept by the client as one integer.
 * A click sends the begin-change message, the new value and the
 * end-change message, then selects the row; Return on the selected row
 * toggles it.  A refresh never sends a value back.
 */
#ifndef VYL_INSPECTOR_CHECK_BOX_CELL_H
#define VYL_INSPECTOR_CHECK_BOX_CELL_H

#include "data_table_component.h"
#include "vyl/internal/check_box_toggle_button.h"

namespace vyl::inspector {

class CheckBoxCustomComponent : public DataTableComponent, public juce::Button::Listener {
public:
    CheckBoxCustomComponent(DataViewComponent &owner, long options, t_symbol *cellSymbol);
    ~CheckBoxCustomComponent() override;

    void resized() override;
    void setState() override;
    bool returnKeyPressed() override;
    void buttonClicked(juce::Button *) override;
    void buttonStateChanged(juce::Button *) override;

    juce::ToggleButton &getButton() { return button; }

private:
    vyl::editor::CheckBoxToggleButton button;
    int lastValue = 0;
    bool clicked = false;
};

} // namespace vyl::inspector

#endif
