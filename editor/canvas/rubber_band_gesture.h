/*
 * The rubber band: a drag that begins on the empty canvas of an unlocked
 * view selects the boxes the band touches (with Option its cords too),
 * Shift inverting what was selected when the band began.  It holds the
 * band from the drag's first step to the release and paints it over the
 * canvas's content.  Main thread only.
 */
#ifndef VYL_EDITOR_RUBBER_BAND_GESTURE_H
#define VYL_EDITOR_RUBBER_BAND_GESTURE_H

#include "canvas_gesture.h"

namespace vyl::editor {

class PatcherComponent;
class SelectableComponent;

class RubberBandGesture : public CanvasGesture {
public:
    explicit RubberBandGesture(PatcherComponent &canvas) : canvas(canvas) {}

    /* A press on nothing without Shift lets go of the selected cords (a
       context click keeps them); the band itself begins at the first step. */
    bool claimPress(const juce::MouseEvent &e, long mods) override;
    /* The band from the press to the pointer; Option takes cords too,
       Shift toggles. */
    void dragStep(const juce::MouseEvent &e) override;

    /* The band from the press to the pointer (world pixels), and what it
       selects; the first step marks what was selected before it. */
    void stretch(juce::Point<int> from, juce::Point<int> to, bool withCords, bool toggle);
    /* The release (or a gesture taken over): the band goes; whether one ran. */
    bool end();
    bool isActive() const override
    {
        return active;
    }
    /* The band in world pixels, empty when none. */
    juce::Rectangle<int> getRect() const
    {
        return rect;
    }
    /* Whether the component was selected when the last band began. */
    static bool wasSelectedAtStart(SelectableComponent *c);
    /* Over the content, whose origin is the layer container's position. */
    void paint(juce::Graphics &g, juce::Point<int> layerOrigin) const;

private:
    void markSelection();
    void repaintRect();

    PatcherComponent &canvas;
    bool active = false;
    juce::Rectangle<int> rect;
};

} // namespace vyl::editor

#endif
