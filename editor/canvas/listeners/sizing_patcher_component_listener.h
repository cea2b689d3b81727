/*
 * The canvas listener behind moving and sizing boxes and dragging the
 * patcher's window-size corner: it snaps the moved or sized boxes to the
 * edges and centres of other boxes, to cords that would run straight and
 * to the grid, draws the alignment guides of what lined up, and reports
 * the change in a layout bubble beside the boxes or, with layout bubbles
 * off, in the clue window.  The canvas moves or sizes the boxes first;
 * this listener then corrects them.  Main thread only.
 */
#ifndef VYL_EDITOR_SIZING_PATCHER_COMPONENT_LISTENER_H
#define VYL_EDITOR_SIZING_PATCHER_COMPONENT_LISTENER_H

#include <memory>
#include <vector>

#include "../patcher_component_listener.h"
#include "vyl/jgeometry.h"
#include "vyl/types.h"

namespace vyl::editor {

class AlignmentGuideComponent;
class BubbleMessageComponent;

class SizingPatcherComponentListener : public PatcherComponentListener, public juce::Timer {
public:
    /* Which edges of the reference box take part in a snap, and whether
       the boxes move rather than change size. */
    enum SnapFlags : long { SNAP_LEFT = 1, SNAP_TOP = 2, SNAP_RIGHT = 4, SNAP_BOTTOM = 8, SNAP_MOVE = 16 };
    static constexpr int guideFadeDelay = 950; // ms the guides stay after a move by keys

    explicit SizingPatcherComponentListener(PatcherComponent *canvas) : patcherComponent(canvas) {}
    ~SizingPatcherComponentListener() override;

    void moveBoxBegin(PatcherComponent *canvas, bool withMouse) override;
    void movedBox(PatcherComponent *canvas) override;
    void moveBoxEnd(PatcherComponent *canvas) override;
    void sizeBoxBegin(PatcherComponent *canvas, bool withMouse) override;
    void sizedBox(PatcherComponent *canvas) override;
    void sizeBoxEnd(PatcherComponent *canvas) override;
    void sizeOpenRectBegin(PatcherComponent *canvas) override;
    void sizedOpenRect(PatcherComponent *canvas) override;
    void sizeOpenRectEnd(PatcherComponent *canvas) override;
    /* The guides of a move by keys fade out. */
    void timerCallback() override;

    /* Snaps the boxes by the reference box's edges named in flags, draws
       the guides and, after a mouse drag, applies the correction. */
    void snapBoxes(PatcherComponent *canvas, const std::vector<t_object *> &boxes, t_object *reference, long flags);
    /* Shows the text in the layout bubble beside a canvas rectangle. */
    void showAt(PatcherComponent *canvas, const t_rect &rect, const juce::String &text);
    /* The boxes whose rectangle meets the box's grown by 10 on every side. */
    static std::vector<t_object *> getNearBoxes(t_object *patcher, bool presentation, t_object *box);
    /* The snap flags of a sizing handle. */
    static long flagsForSizingMode(int mode);

    AlignmentGuideComponent *getVerticalGuide() const { return verticalGuide.get(); }
    AlignmentGuideComponent *getHorizontalGuide() const { return horizontalGuide.get(); }
    BubbleMessageComponent *getBubble() const;

private:
    /* What a snap lined up with: a box along x and along y with the
       shared coordinate, and a cord's two ends (io -1 when none). */
    struct Lineup {
        t_object *xBox;
        double guideX;
        t_object *yBox;
        double guideY;
        long io;
        bool atInlet;
        double ioY, otherX, otherY;
    };
    void showGuides(PatcherComponent *canvas, const t_rect &r0, double dx, double dy, double dw, double dh,
                    const Lineup &lineup, t_symbol *rectname);
    void begin(bool withMouse);
    void end();
    void makeAssistanceComponent();
    void freeAssistanceComponent();
    void freeAlignmentGuides(bool fade);
    /* The layout bubble, or with layout bubbles off the clue window. */
    void report(PatcherComponent *canvas, const t_rect &span, const char *headline, const juce::String &text);

    juce::Component::SafePointer<BubbleMessageComponent> bubble;
    PatcherComponent *patcherComponent;
    bool withMouse = false;
    std::unique_ptr<AlignmentGuideComponent> verticalGuide;
    std::unique_ptr<AlignmentGuideComponent> horizontalGuide;
};

} // namespace vyl::editor

#endif
