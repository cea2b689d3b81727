/*
 * When the assistance bubble is due, and the clue window's words about
 * making a cord from or to the inlet or outlet under the mouse.
 */
#include "assistance_patcher_component_listener.h"

#include "../patcher_component.h"
#include "listened_parts.h"
#include "vyl/internal/jclue.h"
#include "vyl/systime.h"
#include "vyl/translation.h"

namespace vyl::editor {

// Delays the assistance bubble after the mouse enters an inlet or outlet, and writes the clue text
// at once. entered() picks the delay and starts the timer, whose callback builds the
// AssistanceComponent. Leaving the area or starting or ending a cord destroys that component, and
// the connecting flag set in between selects the clue's wording.
uint32_t (*AssistancePatcherComponentListener::now)() = systime_ms;

AssistancePatcherComponentListener::~AssistancePatcherComponentListener()
{
    assistanceComponent.reset();
}

void AssistancePatcherComponentListener::entered(PatcherComponent *canvas, bool outlet)
{
    if (command_held())
        return;
    const juce::Component *box = canvas->getMouseNearBox();
    const uint32_t at = now();
    const uint32_t along = outlet ? outletsAlongTheBox : inletsAlongTheBox;
    // The short wait needs the same box and a recent entry. Re-entering after 1500 ms waits 750 ms
    // for an outlet, whose limit is 1000, but 200 ms for an inlet, whose limit is 2000. The
    // unsigned subtraction stays right when the clock wraps. lastBox and lastEnterTime must be
    // updated only after this test.
    const int delay = box && box == lastBox && at - lastEnterTime < along ? alongTheBoxDelay : firstDelay;
    pendingCanvas = canvas;
    startTimer(delay);
    lastBox = box;
    lastEnterTime = at;
    writeClue(outlet);
}

void AssistancePatcherComponentListener::writeClue(bool outlet) const
{
    static const char *const texts[2][3] = {
        {"Click to connect to highlighted inlet", "Release mouse button to connect to highlighted inlet",
         "Drag to connect from this inlet"},
        {"Click and drag to connect to highlighted outlet", "Release mouse button to connect to highlighted outlet",
         "Click and drag to connect from the outlet"}};
    const bool down = juce::Desktop::getInstance().getMainMouseSource().isDragging() ||
                      juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    // Column 2 is for starting a cord, 1 for a cord made with the button down, and 0 for one made
    // with it up.
    const int column = !connecting ? 2 : down ? 1 : 0;
    jclue_writetext(0, "connect", str_tr(texts[outlet ? 1 : 0][column]));
}

void AssistancePatcherComponentListener::mouseExitOutletArea(PatcherComponent *)
{
    assistanceComponent.reset();
    jclue_clear();
}

void AssistancePatcherComponentListener::mouseExitInletArea(PatcherComponent *)
{
    pendingCanvas = nullptr;
    assistanceComponent.reset();
    jclue_clear();
}

void AssistancePatcherComponentListener::mouseConnectBegin(PatcherComponent *)
{
    connecting = true;
    assistanceComponent.reset();
}

void AssistancePatcherComponentListener::mouseConnectEnd(PatcherComponent *)
{
    connecting = false;
    assistanceComponent.reset();
}

void AssistancePatcherComponentListener::timerCallback()
{
    if (pendingCanvas)
        makeAssistanceComponent(pendingCanvas);
    // A juce timer repeats until stopped, so this makes it fire once per entry.
    stopTimer();
}

void AssistancePatcherComponentListener::makeAssistanceComponent(PatcherComponent *canvas)
{
    // The old component goes first, even in a presentation, where no new one follows.
    assistanceComponent.reset();
    if (canvas->getPresentation())
        return;
    assistanceComponent = std::make_unique<AssistanceComponent>(canvas);
    assistanceComponent->setInterceptsMouseClicks(false, false);
    canvas->addChildComponent(assistanceComponent.get());
    assistanceComponent->show();
}

} // namespace vyl::editor
