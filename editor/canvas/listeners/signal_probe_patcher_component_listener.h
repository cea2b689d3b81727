/*
 * The canvas listener of the signal probe: resting on a signal cord asks
 * its source for the values it carries and shows them in a bubble, fresh
 * every 300 ms, whose keys page through the channels; a message cord is
 * only asked to start probing, so that leaving it with probing off can ask
 * it to draw itself plain again.
 */
#ifndef VYL_EDITOR_SIGNAL_PROBE_PATCHER_COMPONENT_LISTENER_H
#define VYL_EDITOR_SIGNAL_PROBE_PATCHER_COMPONENT_LISTENER_H

#include "../patcher_component_listener.h"

namespace vyl::editor {

class SignalBubbleComponent;

class SignalProbePatcherComponentListener : public PatcherComponentListener, public juce::Timer {
public:
    static constexpr int refreshInterval = 100; // ms; the values every third tick

    explicit SignalProbePatcherComponentListener(PatcherComponent *canvas) : patcherComponent(canvas) {}
    ~SignalProbePatcherComponentListener() override;
    void mouseEnterLine(PatcherComponent *canvas) override { entered(canvas); }
    void mouseEnterLineLocked(PatcherComponent *canvas) override { entered(canvas); }
    void mouseExitLine(PatcherComponent *canvas) override { left(canvas); }
    void mouseExitLineLocked(PatcherComponent *canvas) override { left(canvas); }
    void freeingLine(PatcherComponent *canvas, juce::Component *cord) override;
    void timerCallback() override;
    SignalBubbleComponent *getSignalBubble() const;
    juce::Component *getProbedLine() const { return probedLine.getComponent(); }

private:
    void entered(PatcherComponent *canvas);
    void left(PatcherComponent *canvas);
    void showBubble(PatcherComponent *canvas, long channels);
    void fadeOutBubble();

    juce::Component::SafePointer<juce::Component> signalBubble;
    juce::Component::SafePointer<juce::Component> probedLine;
    bool messageProbeStarted = false;
    PatcherComponent *patcherComponent;
    juce::Component::SafePointer<juce::Component> keyTarget;
    // The cord told "startprobe", which alone is told "endprobe".
    juce::Component::SafePointer<juce::Component> startedLine;
};

} // namespace vyl::editor

#endif
