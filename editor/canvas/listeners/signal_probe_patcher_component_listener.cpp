/*
 * Probing the cord under the mouse: starting and ending the probe, the
 * bubble of a signal cord's values with its keys, and the refresh.
 */
#include "signal_probe_patcher_component_listener.h"

#include "../patcher_component.h"
#include "../patchline_component.h"
#include "listened_parts.h"
#include "signal_bubble_component.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/preferences.h"

namespace vyl::editor {
namespace {

bool probing_on()
{
    return preferences_getchar("probeenable") != 0;
}

// Symbols are interned, so the callers below compare types by pointer. A null line yields null,
// which equals no gensym result, and so counts as neither signal nor multichannel.
t_symbol *type_of(t_object *line)
{
    return line ? jpatchline_gettype(line) : nullptr;
}

bool is_multichannel(t_object *line)
{
    return type_of(line) == gensym("multichannelsignal");
}

bool is_signal(t_object *line)
{
    return type_of(line) == gensym("signal") || is_multichannel(line);
}

// Every canvas's refresh shares one count: the values move on every
// third tick, wherever the mouse rests.
int s_tick = 0;

} // namespace

// The timer stops first so that no tick follows, then the bubble is taken off its key target and
// sent to delete itself; the listener holds it only through a SafePointer.
SignalProbePatcherComponentListener::~SignalProbePatcherComponentListener()
{
    stopTimer();
    fadeOutBubble();
}

SignalBubbleComponent *SignalProbePatcherComponentListener::getSignalBubble() const
{
    return dynamic_cast<SignalBubbleComponent *>(signalBubble.getComponent());
}

// Handles both locked and unlocked entry. Only the signal branch depends on the probe preference:
// a message cord is told to start either way, and the badge of a locked multichannel cord appears
// even with probing off.
void SignalProbePatcherComponentListener::entered(PatcherComponent *canvas)
{
    PatchlineComponent *cord = canvas->getMouseNearLine();
    t_object *line = cord ? cord->getObject() : nullptr;
    if (!line)
        return;
    if (canvas->getLocked() && is_multichannel(line))
        cord->updateTemporaryBadge(true);
    if (!is_signal(line)) {
        // Set before the cord answers, so that left() sends "endprobe" even if the index comes
        // back as -1.
        messageProbeStarted = true;
        startedLine = cord;
        signalBubble = nullptr;
        long index = -1;
        object_method(line, gensym("startprobe"), &index);
        if (index == -1)
            return;
        long count = 0;
        t_atom *atoms = nullptr;
        // The index travels by value inside a pointer-sized argument, while count and atoms are
        // filled through their addresses. The atoms are not displayed: getting an array at all is
        // what marks the cord as probed, and the array is freed here.
        object_method(line, gensym("getprobevalue"), reinterpret_cast<void *>(static_cast<intptr_t>(index)), &count,
                      &atoms);
        if (atoms) {
            sysmem_freeptr(atoms);
            probedLine = cord;
        }
        return;
    }
    if (!probing_on())
        return;
    long channels = 0;
    object_method(line, gensym("startprobe"), &channels);
    // A source that reports no channels leaves both line pointers and the bubble unset, so left()
    // sends it no "endprobe".
    if (channels == 0)
        return;
    probedLine = startedLine = cord;
    showBubble(canvas, channels);
}

void SignalProbePatcherComponentListener::showBubble(PatcherComponent *canvas, long channels)
{
    auto *bubble = new SignalBubbleComponent();
    signalBubble = bubble;
    bubble->totalChannels = static_cast<int>(channels);
    // Caps the page at 16 rows: 24 channels give 16 shown, 4 give 4.
    bubble->shownChannels = static_cast<int>(std::min<long>(channels, SignalBubbleComponent::mostChannelsShown));
    bubble->refreshValues = true;
    bubble->firstChannel = 0;
    // The channel counts must be set before this call, which passes the visible range to the
    // visualizer; showContentAt comes later still, once margins and width are in place.
    bubble->activateVisualizer();
    bubble->setFadeTimes(250, 250);
    bubble->setRound(6.0);
    bubble->setMargins(7, 7, 0);
    bubble->setMinimumWidth(90);
    if (canvas->isShowing())
        bubble->addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks |
                             juce::ComponentPeer::windowIgnoresKeyPresses);
    const juce::Point<int> mouse = juce::Desktop::getMousePosition();
    bubble->showContentAt(mouse.x, mouse.y, juce::Rectangle<int>(mouse.x - 4, mouse.y - 4, 8, 8));
    juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
    // The bubble's window ignores key presses, so its keys are taken from whichever component has
    // the focus now, or the canvas if none has. The target is remembered because the focus may
    // have moved by the time the listener is removed.
    keyTarget = focused ? focused : canvas;
    keyTarget->addKeyListener(bubble);
    startTimer(refreshInterval);
}

void SignalProbePatcherComponentListener::fadeOutBubble()
{
    SignalBubbleComponent *bubble = getSignalBubble();
    if (!bubble)
        return;
    // The bubble must be off the target's listener list before it is deleted, as that list holds a
    // plain pointer. If the target has gone first, the SafePointer is null and there is nothing to
    // remove.
    if (juce::Component *target = keyTarget.getComponent())
        target->removeKeyListener(bubble);
    bubble->fadeOutAndDelete();
    signalBubble = nullptr;
}

// Ends a probe in a fixed order: ticks stop, the cords are sent their messages, the bubble goes,
// and only then are the line pointers cleared, since both messages are addressed through them. A
// cord already deleted reads as null and is skipped.
void SignalProbePatcherComponentListener::left(PatcherComponent *canvas)
{
    stopTimer();
    t_object *line = line_of(probedLine.getComponent());
    if (!probing_on() && line) {
        // The cord answers through redraw whether it needs painting again; line being non-null
        // shows that probedLine still points to a component.
        long redraw = 0;
        object_method(line, gensym("exitprobe"), &redraw);
        if (redraw)
            probedLine->repaint();
    }
    // The flag goes with the probe: a later exit from a cord never told
    // to start would otherwise end a probe that never began.
    if (signalBubble || messageProbeStarted) {
        if (t_object *started = line_of(startedLine.getComponent()))
            object_method(started, gensym("endprobe"));
        fadeOutBubble();
        messageProbeStarted = false;
    }
    if (PatchlineComponent *under = canvas->getMouseNearLine())
        if (canvas->getLocked() && is_multichannel(under->getObject()))
            under->updateTemporaryBadge(false);
    probedLine = startedLine = nullptr;
}

// Either pointer may name the cord, because a message cord that gave no value is held in
// startedLine alone. Other cords leave the probe running.
void SignalProbePatcherComponentListener::freeingLine(PatcherComponent *canvas, juce::Component *cord)
{
    if (!cord || (cord != probedLine.getComponent() && cord != startedLine.getComponent()))
        return;
    left(canvas);
    probedLine = nullptr;
}

void SignalProbePatcherComponentListener::timerCallback()
{
    SignalBubbleComponent *bubble = getSignalBubble();
    if (!probing_on() || !bubble)
        return;
    // The bubble is repainted on every 100 ms tick, but asked for new values only when the count
    // wraps to 0.
    s_tick = (s_tick + 1) % 3;
    if (s_tick == 0)
        bubble->refreshValues = true;
    bubble->repaint();
}

} // namespace vyl::editor
