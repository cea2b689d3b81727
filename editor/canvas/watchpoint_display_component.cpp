/*
 * Showing a watchpoint's last message beside its cord's badge.
 */
#include "watchpoint_display_component.h"

#include "patchline_badge_component.h"
#include "patchline_component.h"
#include "vyl/internal/attribute_text.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

// Reads the text of a cord's watchpoint and points a bubble with it at the cord's badge. Each show
// fetches the "lastmessage" attribute anew; without a watchpoint, or with an empty text, no bubble
// appears. The step onto the desktop goes through a replaceable static function.
std::function<void(juce::Component *, int)> WatchpointDisplayComponent::addBubbleToDesktop =
    [](juce::Component *bubble, int styleFlags) { bubble->addToDesktop(styleFlags); };

WatchpointDisplayComponent::WatchpointDisplayComponent(PatchlineComponent *cord) : patchlineComponent(cord)
{
    setInterceptsMouseClicks(true, true);
    setUseActivityIndicator(true, juce::Colour(255, 230, 128), juce::Colour(153, 153, 153), false);
    setFadeTimes(0, 250);
    setDuration(1500);
}

WatchpointDisplayComponent::~WatchpointDisplayComponent() = default;

void WatchpointDisplayComponent::show()
{
    t_object *watchpoint = patchline_watchpoint(patchlineComponent->line);
    if (!watchpoint)
        return;
    static t_symbol *const lastmessage = gensym("lastmessage");
    long size = 0;
    char *text = nullptr;
    object_attr_gettext(watchpoint, lastmessage, &size, &text);
    if (text && *text) {
        // A second show while the bubble is still up reuses its window and only changes text and
        // place.
        if (!isOnDesktop())
            addBubbleToDesktop(this,
                               juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
        showAt(patchlineComponent->getBadge(), juce::String::fromUTF8(text));
    }
    // The buffer is freed here even when it was empty; the bubble has its own String copy.
    if (text)
        sysmem_freeptr(text);
}

} // namespace vyl::editor
