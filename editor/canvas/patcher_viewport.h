/*
 * The scrolling window onto a canvas: the toolkit's viewport with an
 * animated scroll towards a target, a clamp that keeps the view inside the
 * content, and a notice to the patcher view whenever the visible area
 * changes.  It holds the parameter-mapping overlay over its whole area.
 * The scrolls a person makes (the wheel, the scroll bars and their keys,
 * the animated scroll, dragging the view) move the pixels already shown
 * and paint only what comes into view (scroll_repaint.h).
 */
#ifndef VYL_EDITOR_PATCHER_VIEWPORT_H
#define VYL_EDITOR_PATCHER_VIEWPORT_H

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "parameter_mapping_overlay.h"
#include "scroll_repaint.h"

namespace vyl::editor {

class PatcherComponent;

class PatcherViewport : public juce::Viewport, private juce::Timer {
public:
    explicit PatcherViewport(PatcherComponent *canvas);
    ~PatcherViewport() override;

    /* The target of a running animated scroll, else the view position:
       a new position computed from these builds on where the view goes. */
    int getViewPositionX() const;
    int getViewPositionY() const;
    /* Retargets a running animated scroll, keeping its end time; else
       scrolls at once. */
    void setViewPosition(int x, int y);
    /* Ends any animated scroll; scrolls at once for 0 ms, else animates
       there over ms in ticks of 33 ms. */
    void setViewPosition(int x, int y, int ms);
    void setConstrainViewPosition(bool on)
    {
        constrainViewPosition = on;
    }
    /* Keeps the view position between 0 and the content less the view. */
    void constrainVisibleArea();
    void notifyLocked()
    {
        repaint();
    }
    bool isAnimating() const
    {
        return scrollEndTime != 0;
    }
    ParameterMappingOverlay *getMappingOverlay()
    {
        return mappingOverlay.get();
    }

    /* The scroll that a person makes, as one step that moves pixels
       (see scroll_repaint.h); the scroll gesture makes its own. */
    ScrollRepaint::Step scrollStep()
    {
        return ScrollRepaint::Step(getScrollRepaint());
    }

    bool keyPressed(const juce::KeyPress &key) override;
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel) override;
    void paint(juce::Graphics &g) override;
    void scrollBarMoved(juce::ScrollBar *bar, double newRangeStart) override;
    void visibleAreaChanged(const juce::Rectangle<int> &area) override;

    static constexpr int tick_ms = 33;

    PatcherComponent *patcherComponent;

private:
    void timerCallback() override;
    /* The content holder's repaint hook, put there on first use. */
    ScrollRepaint *getScrollRepaint();

    juce::uint32 scrollEndTime = 0; // 0: no animated scroll runs
    int scrollTargetX = 0;
    int scrollTargetY = 0;
    bool constrainViewPosition = true;
    std::unique_ptr<ParameterMappingOverlay> mappingOverlay;
    ScrollRepaint *scrollRepaint = nullptr; // owned by the content holder
};

} // namespace vyl::editor

#endif
