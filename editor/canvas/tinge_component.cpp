/*
 * The tinge's showing, painting and timed fading; the canvas owns every
 * tinge and frees one when it has faded.
 */
#include "tinge_component.h"

#include "patcher_component.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

// Washes a rectangle of the canvas with a colour and times its own end. A transient tinge gets two
// ticks: the first dims it and restarts the timer through fadeSoon, the second hands it back to
// the canvas. The area is kept in canvas coordinates, so the wash follows the zoom.
TingeComponent::TingeComponent(const t_rect &area, PatcherComponent *owner)
    : ZoomableComponent(owner->getZoomController()), rect(area), canvas(owner)
{
    setInterceptsMouseClicks(false, false);
}

void TingeComponent::show(bool hilite, bool keep)
{
    t_jrgba on = {0, 0, 0, 0}, off = {0, 0, 0, 0};
    jcolor_getcolor(gensym(hilite ? "patcher_tinge_hilite" : "patcher_tinge_object"), &on, &off);
    colour = juce::Colour::fromFloatRGBA(float(on.red), float(on.green), float(on.blue), float(on.alpha));
    canvas->getToolsLayer()->addAndMakeVisible(this);
    updateComponentBounds();
    setAlpha(0.5f);
    fading = false;
    persistent = keep;
    if (!persistent)
        startTimer(hilite ? hiliteTime : objectTime);
}

void TingeComponent::fadeSoon()
{
    fading = true;
    startTimer(fadeTime);
}

void TingeComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    x = rect.x;
    y = rect.y;
    width = rect.width;
    height = rect.height;
}

void TingeComponent::paint(juce::Graphics &g, const juce::AffineTransform &)
{
    g.fillAll(colour);
}

void TingeComponent::timerCallback()
{
    // An object tinge ticks at 1000 ms, drops to a quarter opacity and goes 100 ms later. After a
    // direct fadeSoon the flag is already set, so the next tick ends it undimmed.
    if (!fading) {
        fadeSoon();
        setAlpha(0.25f);
        return;
    }
    stopTimer();
    // This stays the last statement, as the tinge may be gone after it.
    canvas->fadeTingeAndDelete(this, -1);
}

} // namespace vyl::editor
