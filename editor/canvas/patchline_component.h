/*
 * The view of one patch cord on one canvas.  The component does not draw
 * the cord: it sets up a drawing context and asks the line to "paint".  It
 * answers the canvas's hit tests for clicks and rubber bands, makes the
 * end handles of a selected cord, and owns the cord's decorations: the
 * watchpoint badge, the channel-count badge of a multichannel signal
 * cord, the message animation and the bubble showing a watchpoint's last
 * message.  Its change broadcasts tell the decorations that the cord's
 * path changed.  Main thread only.
 */
#ifndef VYL_EDITOR_PATCHLINE_COMPONENT_H
#define VYL_EDITOR_PATCHLINE_COMPONENT_H

#include <memory>

#include "patchline_handle_component.h"
#include "selection.h"

namespace vyl::editor {

class PatchlineBadgeComponent;
class PatchlineInfoBadgeComponent;
class PatchlineMessageAnimation;
class WatchpointDisplayComponent;

class PatchlineComponent : public SelectableComponent, public juce::ChangeBroadcaster {
public:
    PatchlineComponent(PatcherComponent *canvas, t_object *line);
    ~PatchlineComponent() override;

    bool hitTest(int x, int y) override
    {
        return hitTest(x, y, nullptr);
    }
    void resized() override;
    void moved() override;
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;
    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    t_object *getObject() override
    {
        return line;
    }
    t_symbol *getType() override;
    void selectionStatusChanged(bool selected) override;

    void notify_linechanged();
    void updateBadge();
    void updatePulsation();
    void watchpointGotMessage();
    void setMouseIsOver(bool over);
    void hiliteConnectedInletAndOutlet(bool on);
    void updateTemporaryBadge(bool show);
    /* Whether a point of the component lies on the cord; the segment hit
       is written when asked. */
    bool hitTest(int x, int y, int *segment);
    /* Whether a rectangle in world pixels meets the cord. */
    bool intersects(const juce::Rectangle<int> &r, int *segment);
    void movePatchlineHandleComponentToThisLine(PatchlineHandleComponent *handle);
    void getLongestSegmentCanvasRelative(double &x1, double &y1, double &x2, double &y2);
    /* The side of the tolerance square of a click at a zoom factor. */
    static int hitSquareSize(double zoom);
    /* Ends the message animation: its continue run is over. */
    void messageAnimationFinished();

    const std::vector<std::unique_ptr<PatchlineHandleComponent>> &getHandles() const
    {
        return handles;
    }
    PatchlineBadgeComponent *getBadge() const
    {
        return badge.get();
    }
    PatchlineInfoBadgeComponent *getInfoBadge() const
    {
        return infoBadge.get();
    }
    PatchlineMessageAnimation *getMessageAnimation() const
    {
        return messageAnimation.get();
    }
    WatchpointDisplayComponent *getWatchpointDisplay() const;
    bool getMouseIsOver() const
    {
        return mouseIsOver;
    }

    PatcherComponent *patcherComponent;
    t_object *line;

private:
    void paintShadow(juce::Graphics &g, const juce::AffineTransform &transform);
    bool paintsSelected() const;

    bool mouseIsOver = false;
    std::vector<std::unique_ptr<PatchlineHandleComponent>> handles;
    std::unique_ptr<PatchlineBadgeComponent> badge;
    std::unique_ptr<PatchlineInfoBadgeComponent> infoBadge;
    juce::Component::SafePointer<juce::Component> watchpointDisplay;
    std::unique_ptr<PatchlineMessageAnimation> messageAnimation;
};

/* The watchpoint of a line (its "wiretap"), or null. */
t_object *patchline_watchpoint(t_object *line);
/* The line's path as a toolkit path in canvas units; empty without one. */
juce::Path patchline_toolkit_path(t_object *line);

} // namespace vyl::editor

#endif
