/*
 * Sizing the patcher's initial window rectangle by dragging its right or
 * bottom edge, or its corner, on the canvas of an unlocked view; an owner
 * that forbids the bottom edge makes the right edge set the device width.
 * The press opens one undo step, which the release ends.  Main thread only.
 */
#ifndef VYL_EDITOR_OPEN_RECT_SIZING_GESTURE_H
#define VYL_EDITOR_OPEN_RECT_SIZING_GESTURE_H

#include "canvas_gesture.h"

#include "vyl/jgeometry.h"

namespace vyl::editor {

class PatcherComponent;

class OpenRectSizingGesture : public CanvasGesture {
public:
    explicit OpenRectSizingGesture(PatcherComponent &canvas) : canvas(canvas) {}

    /* Which edges a press at the canvas point would take. */
    struct Edges {
        bool right = false, bottom = false, deviceWidth = false;
        bool any() const
        {
            return right || bottom;
        }
    };
    Edges edgesAt(t_pt at) const;
    /* The cursor that shows the edges at the point. */
    juce::MouseCursor cursorAt(t_pt at) const;
    /* A press on an edge takes it. */
    bool claimPress(const juce::MouseEvent &e, long mods) override;
    /* A press at the point: true when it takes an edge. */
    bool begin(t_pt at);
    bool isActive() const override
    {
        return sizing.right || sizing.bottom || sizing.deviceWidth;
    }
    /* The edges being dragged. */
    Edges getEdges() const
    {
        return sizing;
    }
    /* The window rectangle at the press, its width the device width when
       that is dragged. */
    t_rect getStart() const
    {
        return start;
    }
    /* A drag step, the canvas distance from the press. */
    void dragStep(const juce::MouseEvent &e) override;
    void drag(juce::Point<double> moved);
    /* The release (its undo step is the canvas's gesture transaction). */
    void end();

private:
    PatcherComponent &canvas;
    Edges sizing;
    t_rect start = {0, 0, 0, 0};
};

} // namespace vyl::editor

#endif
