/*
 * The repaint of a canvas scroll: the window's pixels move on the display
 * and only what comes into view is painted.  The viewport's content holder
 * passes every repaint asked for inside it through this image-cache hook
 * (it keeps no image).  During one scroll step, the content's own repaints
 * of its old and new place are held back while its pixels move instead;
 * then what came into view, whatever lies over the canvas without
 * scrolling with it and whatever the display could not move is repainted,
 * and the window is painted at once.  A step whose pixels cannot move
 * (no native window, a scaled, transformed or translucent canvas, content
 * that would not look alike moved, anything else changing first) lets the
 * repaints pass, and the whole view repaints as it always did.  Main
 * thread only.
 */
#ifndef VYL_EDITOR_SCROLL_REPAINT_H
#define VYL_EDITOR_SCROLL_REPAINT_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class PatcherContentComponent;

class ScrollRepaint : public juce::CachedComponentImage {
public:
    ScrollRepaint(juce::Component &holder, PatcherContentComponent &content) : holder(holder), content(content) {}

    /* One scroll step, for as long as it lives: what the viewport does
       to move its content.  A step inside another is part of it. */
    class Step {
    public:
        explicit Step(ScrollRepaint *repaint);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        ScrollRepaint *repaint = nullptr; // null: not the outermost, or cannot move pixels
    };

    /* Whether the running step moved the content's pixels (its old and new
       place need no repaint then). */
    bool movedPixels() const
    {
        return state == State::moved;
    }

    void paint(juce::Graphics &g) override;
    bool invalidateAll() override
    {
        return true;
    }
    bool invalidate(const juce::Rectangle<int> &area) override;
    void releaseResources() override {}

private:
    enum class State { idle, waiting, moved, passing };

    bool canMovePixels() const;
    bool movePixels(juce::Rectangle<int> to);
    void paintComingIntoView();
    juce::Rectangle<int> visibleArea() const;
    juce::RectangleList<int> fixedOverlays(juce::Rectangle<int> within) const;

    juce::Component &holder;
    PatcherContentComponent &content;
    State state = State::idle;
    juce::Rectangle<int> from; // the content's bounds in the holder when the step began
    juce::Rectangle<int> held; // its repaint of the old place, held back
    // What the moved pixels leave to paint, in the window: what came into
    // view, the overlays' old and new places, what the display could not move.
    juce::RectangleList<int> again;
    bool painting = false;
};

} // namespace vyl::editor

#endif
