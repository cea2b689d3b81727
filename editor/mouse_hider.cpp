/*
 * The mouse hider: typing hides the pointer, which comes back once the
 * mouse travels more than 3 pixels from where it was hidden (checked on
 * every move and every 200 ms), or at the next press or drag.
 */
#include "vyl/internal/mouse_hider.h"

namespace vyl::editor {

namespace {
MouseHider *instance = nullptr;
}

MouseHider *MouseHider::getInstance()
{
    if (!instance)
        instance = new MouseHider();
    return instance;
}

MouseHider::~MouseHider()
{
    showCursor();
    instance = nullptr;
}

void MouseHider::hideUntilMouseMoves()
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    if (hidden || !desktop.getDisplays().getPrimaryDisplay())
        return; // without a screen there is no pointer to hide
    desktop.addGlobalMouseListener(this);
    hiddenAt = desktop.getMainMouseSource().getScreenPosition();
    desktop.getMainMouseSource().hideCursor();
    startTimer(200);
    hidden = true;
}

void MouseHider::showIfMoved()
{
    juce::Point<float> now = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    if (now.getDistanceFrom(hiddenAt) > 3.0f)
        showCursor();
}

void MouseHider::showCursor()
{
    if (!hidden)
        return;
    juce::Desktop &desktop = juce::Desktop::getInstance();
    desktop.removeGlobalMouseListener(this);
    desktop.getMainMouseSource().revealCursor();
    stopTimer();
    hidden = false;
}

} // namespace vyl::editor
