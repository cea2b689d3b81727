/*
 * The badges on a patch cord, in the canvas's patching-tools layer: the
 * watchpoint badge, a disc on the middle of the cord's longest segment
 * with the watchpoint's state and number (or an "x" for a disabled cord),
 * and the channel-count badge, a rounded square in the cord's colour with
 * the number of channels of a multichannel signal cord.  Both follow the
 * cord through its change broadcasts and scale with the zoom; neither
 * takes clicks, which reach the canvas below as clicks on the cord.
 */
#ifndef VYL_EDITOR_PATCHLINE_BADGE_COMPONENT_H
#define VYL_EDITOR_PATCHLINE_BADGE_COMPONENT_H

#include "vyl/internal/zoom_controller.h"

namespace vyl::editor {

class PatchlineComponent;

class PatchlineBadgeComponent : public ZoomableComponent, public juce::ChangeListener {
public:
    explicit PatchlineBadgeComponent(PatchlineComponent *cord);
    ~PatchlineBadgeComponent() override;

    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;
    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    void changeListenerCallback(juce::ChangeBroadcaster *) override
    {
        updateComponentBounds();
    }

    /* The badge's diameter in canvas units. */
    float size = 16.0f;
    PatchlineComponent *patchlineComponent;
    juce::DropShadowEffect shadow;
    /* From the cord's outlet end to the point of its path nearest the
       badge's centre. */
    float distanceAlongPath = 0.0f;

    static juce::Colour monitorColour, breakColour, postColour, disabledColour;
    static bool coloursInited;

protected:
    /* Whether a hidden cord on a locked canvas hides the badge. */
    bool hiddenByLock() const;
    /* Text centred in the badge's square, in canvas units. */
    void drawCentredText(juce::Graphics &g, const juce::AffineTransform &transform, const juce::String &text,
                         float points, juce::Colour colour);

private:
    static void readColours();
};

class PatchlineInfoBadgeComponent : public PatchlineBadgeComponent {
public:
    using PatchlineBadgeComponent::PatchlineBadgeComponent;
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;
};

/* Whether message tracing is on: badges show at full strength then, and
   on a locked canvas too. */
bool patchline_tracing();

} // namespace vyl::editor

#endif
