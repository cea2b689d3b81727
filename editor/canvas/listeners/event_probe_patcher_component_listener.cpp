/*
 * The event probe: when the bubble of a cord's last message shows, what
 * it says, and its copy in the console.
 */
#include "event_probe_patcher_component_listener.h"

#include "../patcher_component.h"
#include "../patchline_component.h"
#include "listened_parts.h"
#include "vyl/atom_format.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/bubble_component.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/jpatchline.h"
#include "vyl/post.h"
#include "vyl/preferences.h"
#include "vyl/translation.h"

namespace vyl::editor {
namespace {

// Shows the last message of the cord under the mouse in a bubble and keeps it current. entered()
// filters the cords and starts a short timer; its callback reads the data, tells the line to start
// probing and puts up the bubble. From then on lineWatchpointGotMessage replaces the text. left()
// undoes all of this, and probedLine ties the steps together by naming the one cord whose messages
// count.
bool option_held()
{
    return juce::ModifierKeys::currentModifiers.isAltDown();
}

juce::String text_of(long count, t_atom *atoms)
{
    long size = 0;
    char *text = nullptr;
    if (count <= 0 || atom_gettext(count, atoms, &size, &text, 0) != KERNEL_ERR_NONE || !text)
        return {};
    // The string takes its own copy, so the buffer from atom_gettext can be freed straight after.
    juce::String out = juce::String::fromUTF8(text);
    sysmem_freeptr(text);
    return out;
}

} // namespace

EventProbePatcherComponentListener::EventProbePatcherComponentListener(PatcherComponent *canvas)
    : patcherComponent(canvas)
{
    // The kind is read once. Without a canvas or patcher it stays null, and entered() then refuses
    // every cord.
    if (t_object *patcher = canvas ? canvas->getPatcher() : nullptr)
        patcherClassKind = object_attr_getsym(patcher, gensym("classnamespace"));
}

EventProbePatcherComponentListener::~EventProbePatcherComponentListener()
{
    stopTimer();
    fadeOutBubble();
}

BubbleMessageComponent *EventProbePatcherComponentListener::getEventBubble() const
{
    return eventBubble.getComponent();
}

void EventProbePatcherComponentListener::entered(PatcherComponent *canvas)
{
    if (!preferences_getchar("eventprobing"))
        return;
    PatchlineComponent *cord = canvas->getMouseNearLine();
    t_object *line = cord ? cord->getObject() : nullptr;
    // Signal cords, qiv_matrix cords and patchers of another kind are left out. Symbols are
    // compared by pointer.
    if (!line || patcherClassKind != gensym("box") || jpatchline_issignaltype(line) ||
        jpatchline_gettype(line) == gensym("qiv_matrix"))
        return;
    // A cord that is already being probed skips the delay and gets a fresh bubble at once.
    if (cord == probedLine.getComponent()) {
        timerCallback();
        return;
    }
    probedLine = cord;
    startTimer(showDelay);
}

void EventProbePatcherComponentListener::left()
{
    stopTimer();
    // The line has to be told to stop before probedLine is cleared, since it is found through that
    // pointer.
    if (t_object *line = line_of(probedLine.getComponent()))
        object_method(line, gensym("eventprobe_stop"));
    fadeOutBubble();
    probedLine = nullptr;
}

void EventProbePatcherComponentListener::freeingLine(PatcherComponent *, juce::Component *cord)
{
    // A cord being freed gets the same treatment as one the mouse leaves, while its line can still
    // be told to stop.
    if (cord && cord == probedLine.getComponent())
        left();
}

void EventProbePatcherComponentListener::fadeOutBubble()
{
    if (BubbleMessageComponent *going = eventBubble.getComponent())
        going->fadeOutAndDelete();
    eventBubble = nullptr;
}

void EventProbePatcherComponentListener::timerCallback()
{
    t_object *line = line_of(probedLine.getComponent());
    if (!line)
        return;
    stopTimer();
    const juce::String text = getProbeValues(line);
    object_method(line, gensym("eventprobe_start"));
    // Each showing uses a new bubble, so the previous one is faded out before eventBubble is
    // overwritten.
    fadeOutBubble();
    auto *bubble = new BubbleMessageComponent();
    eventBubble = bubble;
    bubble->setFadeTimes(250, 250);
    bubble->setRound(6.0);
    bubble->setMargins(7, 7, 0);
    bubble->setMinimumWidth(20);
    if (patcherComponent->isShowing())
        bubble->addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks |
                             juce::ComponentPeer::windowIgnoresKeyPresses);
    const juce::Point<int> mouse = juce::Desktop::getMousePosition();
    // The bubble is placed off an 8 by 8 square centred on the mouse: at 100, 200 it starts at 96,
    // 196.
    probeRect = {mouse.x - 4, mouse.y - 4, 8, 8};
    bubble->showAt(probeRect, text);
    if (option_held())
        print(line, text);
}

void EventProbePatcherComponentListener::lineWatchpointGotMessage(PatcherComponent *, juce::Component *cord)
{
    BubbleMessageComponent *bubble = eventBubble.getComponent();
    t_object *line = line_of(cord);
    // Nothing is updated during the initial delay, when there is no bubble yet, nor for other
    // cords.
    if (!bubble || !line || cord != probedLine.getComponent())
        return;
    const juce::String text = getProbeValues(line);
    // An empty text leaves the previous message standing in the bubble.
    if (text.isEmpty())
        return;
    bubble->setText(text);
    if (option_held())
        print(line, text);
}

juce::String EventProbePatcherComponentListener::getProbeValues(t_object *line)
{
    t_symbol *selector = nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    // The atoms belong to this function after the call, so both ways out free them.
    const bool truncated = jpatchline_eventprobe_getdata(line, &selector, &count, &atoms) != 0;
    if (!selector) {
        sysmem_freeptr(atoms);
        return juce::String::fromUTF8(str_tr("no data"));
    }
    // The dots appear if the data was already cut short or holds over ten atoms: twelve atoms show
    // the first ten and then " ...".
    const bool more = truncated || count > mostAtomsShown;
    const long shown = std::min(count, mostAtomsShown);
    juce::String values = text_of(shown, atoms), text;
    sysmem_freeptr(atoms);
    // These three selectors are implied by their values, so an int 5 reads "5", while the selector
    // foo with 1 2 reads "foo 1 2" and a selector without atoms stands alone.
    if (selector == gensym("int") || selector == gensym("float") || selector == gensym("list"))
        text = values;
    else
        text = juce::String::fromUTF8(selector->s_name) + (values.isEmpty() ? "" : " " + values);
    return more ? text + " ..." : text;
}

void EventProbePatcherComponentListener::print(t_object *line, const juce::String &text)
{
    t_object *box = line ? jpatchline_get_box1(line) : nullptr;
    if (!box)
        return;
    t_object *object = jbox_get_object(box);
    // The text goes through "%s" so that a percent sign in a message is not read as a format. A
    // box without an object posts in its own name.
    object_post(object ? object : box, "%s", text.toRawUTF8());
}

} // namespace vyl::editor
