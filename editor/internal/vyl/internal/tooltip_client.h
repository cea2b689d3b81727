/*
 * What the editor's tooltip clients add to the toolkit's: how long the
 * mouse must rest before the tip shows (0: the tooltip window's own
 * delay) and a last say on where the tip goes.  The tooltip window and the
 * look and feel ask the component under the mouse for both.
 */
#ifndef VYL_INTERNAL_TOOLTIP_CLIENT_H
#define VYL_INTERNAL_TOOLTIP_CLIENT_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class VylTooltipClient : public juce::TooltipClient {
public:
    virtual int getDelayBeforeTipAppears() = 0;
    /* May change the tip's screen bounds; true when it did. */
    virtual bool updateTooltipBounds(const juce::String &text, juce::Point<int> position,
                                     juce::Rectangle<int> parentArea, juce::Rectangle<int> &bounds) = 0;
};

/* The tooltip window of the editor: it takes the delay of the client
   under the mouse before the toolkit measures the rest. */
class VylTooltipWindow : public juce::TooltipWindow {
public:
    static constexpr int defaultDelay = 700;
    VylTooltipWindow() : juce::TooltipWindow(nullptr, defaultDelay) {}
    juce::String getTipFor(juce::Component &c) override
    {
        int delay = 0;
        if (auto *client = dynamic_cast<VylTooltipClient *>(&c))
            delay = client->getDelayBeforeTipAppears();
        setMillisecondsBeforeTipAppears(delay > 0 ? delay : defaultDelay);
        return juce::TooltipWindow::getTipFor(c);
    }
};

} // namespace vyl::editor

#endif
