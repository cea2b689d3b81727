/*
 * The four edges a positioner can tie, each either moving the target or
 * resizing it up to the reference's edge.
 */
#include "component_positioner.h"

#include <algorithm>

namespace vyl::editor {

// Ties one edge of a target component to the facing edge of a reference component, plus an offset,
// and reapplies the tie whenever the reference moves or is resized. Construction only starts the
// listening, so the target stays put until the first such change or a direct updateBounds call.
// The reference may be deleted first, but the target is held by plain reference and must outlive
// the positioner.
ComponentPositioner::ComponentPositioner(juce::Component &reference, juce::Component &target, int edge, bool moveOnly,
                                         int offset)
    : reference(&reference), target(target), edge(edge), moveOnly(moveOnly), offset(offset)
{
    reference.addComponentListener(this);
}

ComponentPositioner::~ComponentPositioner()
{
    if (reference)
        reference->removeComponentListener(this);
}

void ComponentPositioner::updateBounds()
{
    if (!reference)
        return;
    juce::Rectangle<int> r = target.getBounds();
    switch (edge) {
    case leftOf: {
        int e = reference->getX() + offset;
        // With the edge at 100, a target 30 wide lands at x 70.
        if (moveOnly)
            r.setX(e - r.getWidth());
        else
            r = r.withX(std::min(r.getX(), e)).withRight(e);
        break;
    }
    case rightOf: {
        int e = reference->getRight() + offset;
        if (moveOnly)
            r.setX(e);
        else
            r = {e, r.getY(), std::max(0, r.getRight() - e), r.getHeight()};
        break;
    }
    case above: {
        int e = reference->getY() + offset;
        if (moveOnly)
            r.setY(e - r.getHeight());
        else
            r = r.withY(std::min(r.getY(), e)).withBottom(e);
        break;
    }
    case below: {
        int e = reference->getBottom() + offset;
        if (moveOnly)
            r.setY(e);
        else
            r = {r.getX(), e, r.getWidth(), std::max(0, r.getBottom() - e)};
        break;
    }
    default: return;
    }
    target.setBounds(r);
}

} // namespace vyl::editor
