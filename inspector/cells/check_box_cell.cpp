/*
 * The check-box cell (check_box_cell.h).
 */
#include "check_box_cell.h"

#include "data_view_component.h"
#include "vyl/symbol.h"

namespace vyl::inspector {

// Shows the client's integer as a toggle button and sends the user's changes back. setState copies
// the value into lastValue and sets the button silently; buttonStateChanged sends a value only
// where button and lastValue disagree. Return triggers a click on the button and so takes the same
// path.
CheckBoxCustomComponent::CheckBoxCustomComponent(DataViewComponent &owner, long options, t_symbol *cellSymbol)
    : DataTableComponent(owner, options, cellSymbol), button(juce::String())
{
    button.colourName = gensym("vylwindow_posttext");
    button.font = owner.getFont();
    button.setWantsKeyboardFocus(false);
    button.setMouseClickGrabsKeyboardFocus(false);
    button.setClickingTogglesState(true);
    button.setTriggeredOnMouseDown(true);
    button.addListener(this);
    addAndMakeVisible(button);
}

CheckBoxCustomComponent::~CheckBoxCustomComponent()
{
    button.removeListener(this);
}

void CheckBoxCustomComponent::resized()
{
    button.setBounds(getLocalBounds().reduced(2));
}

void CheckBoxCustomComponent::setState()
{
    // Any value but 0 shows as on, and a 5 isn't rewritten as 1 by a refresh.
    lastValue = owner.getSectionCellIntegerValue(section, row, columnId);
    button.setToggleState(lastValue != 0, juce::dontSendNotification);
}

bool CheckBoxCustomComponent::returnKeyPressed()
{
    button.triggerClick();
    return true;
}

void CheckBoxCustomComponent::buttonClicked(juce::Button *)
{
    // Only noted here; buttonStateChanged passes the click on after the value is sent.
    clicked = true;
}

/* The client may rebuild its table in answer to the value: the click
   goes on only where the cell remains. */
void CheckBoxCustomComponent::buttonStateChanged(juce::Button *)
{
    juce::Component::SafePointer<juce::Component> self(this);
    if (button.getToggleState() != (lastValue != 0)) {
        // Updated before sending, so a further state callback meanwhile finds no difference and
        // doesn't send twice.
        lastValue = button.getToggleState() ? 1 : 0;
        const int value = lastValue;
        DataViewComponent &view = owner;
        sendChange([&view, value](void *s, int r, int c) { view.setSectionCellIntegerValue(s, r, c, value); },
                   false);
    }
    if (self && clicked) {
        notifyClicked();
        if (self)
            clicked = false;
    }
}

} // namespace vyl::inspector
