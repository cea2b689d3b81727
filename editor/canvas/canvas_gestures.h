/*
 * The mouse gestures of one canvas, one object each, every one holding its
 * own state from the press to the release; and the order in which the
 * canvas offers them a press and a drag step.  Main thread only.
 */
#ifndef VYL_EDITOR_CANVAS_GESTURES_H
#define VYL_EDITOR_CANVAS_GESTURES_H

#include <initializer_list>

#include "box_move_gesture.h"
#include "box_press_gesture.h"
#include "box_splice_gesture.h"
#include "cord_end_gesture.h"
#include "cord_making_gesture.h"
#include "cord_segment_gesture.h"
#include "drop_gesture.h"
#include "open_rect_sizing_gesture.h"
#include "rubber_band_gesture.h"
#include "scroll_gesture.h"
#include "text_edit_gesture.h"
#include "zoom_gesture.h"

namespace vyl::editor {

class PatcherComponent;

struct CanvasGestures {
    explicit CanvasGestures(PatcherComponent &canvas)
        : rubberBand(canvas), scroll(canvas), openRectSizing(canvas), splice(canvas), segmentDrag(canvas),
          cordEnd(canvas), cordMaking(canvas), boxMove(canvas), boxPress(canvas), textEdit(canvas), drop(canvas)
    {
    }

    /* A press on the empty canvas of an unlocked view, offered to the
       gestures of what lies under the pointer: the pending cords, then a
       cord.  The gesture that claims it, or null. */
    CanvasGesture *claimPressOnSomething(const juce::MouseEvent &e, long mods)
    {
        return firstClaiming({&cordMaking, &segmentDrag}, e, mods);
    }
    /* ... and, with nothing there, to those of the empty canvas: an edge of
       the window rectangle, the rubber band (without Shift), a drag of the
       view (Shift-Command). */
    CanvasGesture *claimPressOnNothing(const juce::MouseEvent &e, long mods)
    {
        return firstClaiming({&openRectSizing, &rubberBand, &scroll}, e, mods);
    }
    /* The gesture a drag step of the empty canvas goes to: the first under
       way, else the band of a press on nothing; null: none. */
    CanvasGesture *underWay(bool pressedOnNothing)
    {
        for (CanvasGesture *g : {static_cast<CanvasGesture *>(&cordMaking), static_cast<CanvasGesture *>(&segmentDrag),
                                 static_cast<CanvasGesture *>(&cordEnd), static_cast<CanvasGesture *>(&openRectSizing)})
            if (g->isActive())
                return g;
        return pressedOnNothing ? &rubberBand : nullptr;
    }

    RubberBandGesture rubberBand;
    ScrollGesture scroll;
    ZoomGesture pinch;
    OpenRectSizingGesture openRectSizing;
    BoxSpliceGesture splice;
    CordSegmentGesture segmentDrag;
    CordEndGesture cordEnd;
    CordMakingGesture cordMaking;
    BoxMoveGesture boxMove;
    BoxPressGesture boxPress;
    TextEditGesture textEdit;
    DropGesture drop;

private:
    static CanvasGesture *firstClaiming(std::initializer_list<CanvasGesture *> order, const juce::MouseEvent &e,
                                        long mods)
    {
        for (CanvasGesture *g : order)
            if (g->claimPress(e, mods))
                return g;
        return nullptr;
    }
};

} // namespace vyl::editor

#endif
