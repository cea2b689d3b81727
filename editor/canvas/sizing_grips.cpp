/*
 * The sizing grips of selected boxes, made only where they can be seen
 * (see sizing_grips.h).
 */
#include "sizing_grips.h"

#include <cmath>

#include "patcher_component.h"

namespace vyl::editor {

void SizingGrips::add(BoxComponent *box, SizingMode mode, SizingMode position)
{
    BoxGrips &g = grips[box];
    g.asked.push_back({mode, position});
    // Whether the box is seen changes only as it or the view moves, which
    // is followed: its first grip decides for the rest.
    if (g.asked.size() == 1 ? Sight(canvas).sees(box) : !g.made.empty())
        make(box, g.asked.back(), g);
}

void SizingGrips::remove(BoxComponent *box)
{
    grips.erase(box);
}

void SizingGrips::removeAll()
{
    // Off the layer from its last child down, so that no grip searches the
    // layer's children when it goes.
    if (PatcherLayerComponent *layer = canvas.getHideWhenDraggingLayer())
        for (int k = layer->getNumChildComponents(); --k >= 0;)
            if (dynamic_cast<BoxSizingComponent *>(layer->getChildComponent(k)))
                layer->removeChildComponent(k);
    grips.clear();
}

std::vector<BoxSizingComponent *> SizingGrips::componentsOf(BoxComponent *box) const
{
    std::vector<BoxSizingComponent *> out;
    auto found = grips.find(box);
    if (found != grips.end())
        for (auto &g : found->second.made)
            out.push_back(g.get());
    return out;
}

void SizingGrips::followBox(BoxComponent *box)
{
    if (grips.empty())
        return;
    auto found = grips.find(box);
    if (found != grips.end())
        show(box, found->second, Sight(canvas).sees(box));
}

void SizingGrips::followView()
{
    Sight sight(canvas);
    for (auto &[box, g] : grips)
        show(box, g, sight.sees(box));
}

/* Whether the box with its grips meets the viewport's view; a box in no
   layer or a canvas without a view shows its grips as before. */
bool SizingGrips::Sight::sees(BoxComponent *box)
{
    juce::Component *parent = box->getParentComponent();
    if (!known || parent != layer) {
        known = true;
        layer = parent;
        PatcherViewport *viewport = canvas.getViewport();
        juce::Component *content = viewport ? viewport->getViewedComponent() : nullptr;
        everything = !layer || !content;
        if (!everything)
            area = layer->getLocalArea(content, viewport->getViewArea());
    }
    if (everything)
        return true;
    auto side = static_cast<int>(std::ceil(BoxSizingComponent::getSquareSizeForBox(box) * canvas.getZoomFactor()));
    return box->getBounds().expanded(side).intersects(area);
}

void SizingGrips::show(BoxComponent *box, BoxGrips &g, bool seen)
{
    if (!seen)
        g.made.clear();
    else if (g.made.empty())
        for (const Grip &grip : g.asked)
            make(box, grip, g);
}

void SizingGrips::make(BoxComponent *box, const Grip &grip, BoxGrips &g)
{
    g.made.push_back(std::make_unique<BoxSizingComponent>(box, grip.mode, grip.position));
    // The grips hide while boxes are moved or sized, and show at the end.
    if (canvas.movingOrSizingBoxes())
        g.made.back()->setVisible(false);
}

} // namespace vyl::editor
