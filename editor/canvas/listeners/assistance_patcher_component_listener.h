/*
 * The canvas listener behind the assistance bubble: resting on an inlet or
 * outlet of an unlocked box shows, after a short wait, what it takes or
 * gives (quicker along the inlets or outlets of one box), and the clue
 * window says how a cord is made from or to it.  The command key held
 * shows nothing.
 */
#ifndef VYL_EDITOR_ASSISTANCE_PATCHER_COMPONENT_LISTENER_H
#define VYL_EDITOR_ASSISTANCE_PATCHER_COMPONENT_LISTENER_H

#include <cstdint>
#include <memory>

#include "../patcher_component_listener.h"
#include "assistance_component.h"

namespace vyl::editor {

class AssistancePatcherComponentListener : public PatcherComponentListener, public juce::Timer {
public:
    static constexpr int firstDelay = 750, alongTheBoxDelay = 200; // ms
    static constexpr uint32_t outletsAlongTheBox = 1000, inletsAlongTheBox = 2000; // ms

    ~AssistancePatcherComponentListener() override;
    void mouseEnterOutletArea(PatcherComponent *canvas) override { entered(canvas, true); }
    void mouseExitOutletArea(PatcherComponent *canvas) override;
    void mouseEnterInletArea(PatcherComponent *canvas) override { entered(canvas, false); }
    void mouseExitInletArea(PatcherComponent *canvas) override;
    void mouseConnectBegin(PatcherComponent *canvas) override;
    void mouseConnectEnd(PatcherComponent *canvas) override;
    void timerCallback() override;
    /* Shows the assistance of what is under the mouse now; nothing in a
       presentation. */
    void makeAssistanceComponent(PatcherComponent *canvas);
    AssistanceComponent *getAssistanceComponent() const { return assistanceComponent.get(); }
    /* The clock the delays are measured by (ms); replaceable for tests. */
    static uint32_t (*now)();

private:
    void entered(PatcherComponent *canvas, bool outlet);
    void writeClue(bool outlet) const;

    std::unique_ptr<AssistanceComponent> assistanceComponent;
    bool connecting = false;
    PatcherComponent *pendingCanvas = nullptr;
    const juce::Component *lastBox = nullptr; // compared only
    uint32_t lastEnterTime = 0;
};

} // namespace vyl::editor

#endif
