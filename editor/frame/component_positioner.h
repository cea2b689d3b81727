/*
 * Keeps one edge of a component attached to an edge of another: the bars
 * of a patcher window frame follow the toolbars and the bar above them
 * this way while either moves or slides.
 */
#ifndef VYL_EDITOR_FRAME_COMPONENT_POSITIONER_H
#define VYL_EDITOR_FRAME_COMPONENT_POSITIONER_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class ComponentPositioner : public juce::ComponentListener {
public:
    /* Which edge of the reference the target's edge is tied to. */
    enum Edge { leftOf = 0, rightOf = 1, above = 2, below = 3 };

    /* moveOnly: the target keeps its size and moves; otherwise its far
       edge stays and it is resized. */
    ComponentPositioner(juce::Component &reference, juce::Component &target, int edge, bool moveOnly, int offset);
    ~ComponentPositioner() override;

    void setOffset(int pixels)
    {
        offset = pixels;
    }
    int getOffset() const
    {
        return offset;
    }
    void updateBounds();

    void componentMovedOrResized(juce::Component &, bool, bool) override
    {
        updateBounds();
    }

private:
    juce::Component::SafePointer<juce::Component> reference;
    juce::Component &target;
    int edge;
    bool moveOnly;
    int offset;
};

} // namespace vyl::editor

#endif
