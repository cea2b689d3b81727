/*
 * The canvas listener of the event probe: with event probing on, resting
 * on a message cord of an ordinary patcher shows the last message that
 * passed through it in a bubble, brought up to date as new messages
 * pass; with the option key held the message also goes to the console.
 */
#ifndef VYL_EDITOR_EVENT_PROBE_PATCHER_COMPONENT_LISTENER_H
#define VYL_EDITOR_EVENT_PROBE_PATCHER_COMPONENT_LISTENER_H

#include "../patcher_component_listener.h"
#include "vyl/types.h"

namespace vyl::editor {

class BubbleMessageComponent;

class EventProbePatcherComponentListener : public PatcherComponentListener, public juce::Timer {
public:
    static constexpr int showDelay = 100; // ms
    static constexpr long mostAtomsShown = 10;

    explicit EventProbePatcherComponentListener(PatcherComponent *canvas);
    ~EventProbePatcherComponentListener() override;
    void mouseEnterLine(PatcherComponent *canvas) override { entered(canvas); }
    void mouseEnterLineLocked(PatcherComponent *canvas) override { entered(canvas); }
    void mouseExitLine(PatcherComponent *) override { left(); }
    void mouseExitLineLocked(PatcherComponent *) override { left(); }
    void freeingLine(PatcherComponent *canvas, juce::Component *cord) override;
    void lineWatchpointGotMessage(PatcherComponent *canvas, juce::Component *cord) override;
    /* Shows the probed cord's last message. */
    void timerCallback() override;
    /* The cord's last message as text: "no data" when none passed, the
       first ten atoms and " ..." when more did. */
    static juce::String getProbeValues(t_object *line);
    /* Posts the text in the name of the cord's source. */
    static void print(t_object *line, const juce::String &text);
    BubbleMessageComponent *getEventBubble() const;
    juce::Component *getProbedLine() const { return probedLine.getComponent(); }

private:
    void entered(PatcherComponent *canvas);
    void left();
    void fadeOutBubble();

    juce::Component::SafePointer<BubbleMessageComponent> eventBubble;
    juce::Component::SafePointer<juce::Component> probedLine;
    PatcherComponent *patcherComponent;
    juce::Rectangle<int> probeRect;
    t_symbol *patcherClassKind = nullptr;
};

} // namespace vyl::editor

#endif
