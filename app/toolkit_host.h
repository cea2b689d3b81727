/*
 * The event pump on the toolkit's message loop: a pass is posted as a
 * toolkit message, a longer wait runs on a toolkit timer, and the nested
 * loops of the kernel object slice the toolkit's dispatch loop.
 */
#ifndef VYL_APP_TOOLKIT_HOST_H
#define VYL_APP_TOOLKIT_HOST_H

#include <juce_events/juce_events.h>

#include "vyl/internal/vylapplication.h"

namespace vyl::app {

class ToolkitPumpHost : private juce::MessageListener, private juce::Timer {
public:
    ToolkitPumpHost() = default;
    ~ToolkitPumpHost() override;

    /* The sinks and loop of the kernel object "vylapplication". */
    vyl::appshell::AppHost host();

private:
    void handleMessage(const juce::Message &message) override;
    void timerCallback() override;
    void startTimerFromAnyThread(int ms);
};

} // namespace vyl::app

#endif
