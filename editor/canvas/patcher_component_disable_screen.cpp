/*
 * The disable screen: one colour over the whole target, above its other
 * children, taking every click meant for what lies below.
 */
#include "patcher_component_disable_screen.h"

namespace vyl::editor {

PatcherComponentDisableScreen::PatcherComponentDisableScreen(juce::Component *target, juce::Colour colour)
    : target(target), colour(colour)
{
    setInterceptsMouseClicks(true, true);
    setAlwaysOnTop(true);
    setBounds(0, 0, target->getWidth(), target->getHeight());
    target->addComponentListener(this);
}

PatcherComponentDisableScreen::~PatcherComponentDisableScreen()
{
    target->removeComponentListener(this);
}

void PatcherComponentDisableScreen::componentMovedOrResized(juce::Component &, bool, bool resized)
{
    // A child of the target at its origin: only the target's size matters.
    if (resized)
        setBounds(0, 0, target->getWidth(), target->getHeight());
}

void PatcherComponentDisableScreen::setColour(juce::Colour c)
{
    colour = c;
    repaint();
}

void PatcherComponentDisableScreen::paint(juce::Graphics &g)
{
    g.fillAll(colour);
}

} // namespace vyl::editor
