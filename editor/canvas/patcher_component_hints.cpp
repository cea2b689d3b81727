/*
 * Hints as tooltips: in a locked view the canvas answers the toolkit's
 * tooltip questions for the box under the mouse that has a hint, so hints
 * show even where boxes do not take the mouse themselves.  Boxes without a
 * hint are looked through; background boxes come after the others.
 */
#include "patcher_component.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

namespace {

BoxComponent *hinted_box_at(juce::Component &layer, juce::Point<float> screen)
{
    for (int k = layer.getNumChildComponents(); --k >= 0;) {
        juce::Component *child = layer.getChildComponent(k);
        juce::Point<int> local = child->getLocalPoint(nullptr, screen).toInt();
        if (local.x < 0 || local.y < 0 || local.x >= child->getWidth() || local.y >= child->getHeight())
            continue;
        auto *box = dynamic_cast<BoxComponent *>(child);
        t_symbol *hint = box ? jbox_get_hint(box->box) : nullptr;
        if (hint && hint != gensym(""))
            return box;
    }
    return nullptr;
}

} // namespace

VylTooltipClient *PatcherComponent::getTooltipClientForHintObjectUnderMouse()
{
    if (!getLocked())
        return nullptr;
    juce::Point<float> screen = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    BoxComponent *found = hinted_box_at(boxLayer, screen);
    if (!found)
        found = hinted_box_at(backgroundBoxLayer, screen);
    return found;
}

juce::String PatcherComponent::getTooltip()
{
    VylTooltipClient *client = getTooltipClientForHintObjectUnderMouse();
    return client ? client->getTooltip() : juce::String();
}

int PatcherComponent::getDelayBeforeTipAppears()
{
    VylTooltipClient *client = getTooltipClientForHintObjectUnderMouse();
    return client ? client->getDelayBeforeTipAppears() : 0;
}

bool PatcherComponent::updateTooltipBounds(const juce::String &text, juce::Point<int> pos,
                                           juce::Rectangle<int> parentArea, juce::Rectangle<int> &bounds)
{
    VylTooltipClient *client = getTooltipClientForHintObjectUnderMouse();
    return client && client->updateTooltipBounds(text, pos, parentArea, bounds);
}

} // namespace vyl::editor
