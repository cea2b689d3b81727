/*
 * The drop target mixin: item, file and text drags turned into the drag
 * object, the receiver's messages for each step of a drag, and the hover
 * timer that asks again while a drag rests over a target offering nothing.
 */
#include "vyl/internal/drag_recipient.h"

#include <vector>

#include "vyl/internal/jclue.h"
#include "vyl/internal/jdrag.h"
#include "vyl/jmouse.h"
#include "vyl/linklist.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// Forwards each step of a drag to a receiver object as a named message, after turning the dragged
// item, files or text into a drag object. Each entry point first goes through receiverKnown, which
// sets the receiver and reference that the messages use. Text is interpreted into a description
// string and then follows the item path. Moves of all kinds, and the hover timer's ticks, meet in
// dragMoveInternal. The drag's action count steers the rest: none on entering starts the timer,
// and none on dropping turns the drop into dragfail.
constexpr int kHoverPeriodMs = 500;

// Integers travel through object_method as pointer-sized arguments; as_long undoes this for the
// answers.
void *as_arg(long v)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(v));
}

long as_long(void *v)
{
    return static_cast<long>(reinterpret_cast<intptr_t>(v));
}

void clear_clue()
{
    jclue_writetext(0, "", "");
}

} // namespace

DragRecipient::DragRecipient(juce::Component *recipient) : recipientComponent(recipient) {}

// Stopped here so that no tick reaches an object whose members are already being destroyed.
DragRecipient::~DragRecipient()
{
    stopTimer();
}

// The receiver is kept once found, while a null answer is asked for again at the next event. The
// reference is fetched anew each time, so it can change during a drag.
bool DragRecipient::receiverKnown()
{
    if (!receiver)
        receiver = getDragReceiver();
    if (!receiver)
        return false;
    reference = getDragReference();
    return true;
}

// A non-null result also tells the caller that receiver and reference are set, which is why the
// item methods test only the drag.
t_object *DragRecipient::getDrag(const juce::var &description)
{
    if (!receiverKnown())
        return nullptr;
    return jdrag_fromstring(description.toString().toRawUTF8());
}

// A receiver without the method gives 0, the same as a refusal. The receiver must already be
// known.
long DragRecipient::ask(const char *message, t_object *drag)
{
    if (!zgetfn(receiver, gensym(message)))
        return 0;
    return as_long(object_method(receiver, gensym(message), drag, reference));
}

bool DragRecipient::globalPointOf(int x, int y, juce::Point<int> &global) const
{
    if (!recipientComponent)
        return false;
    global = recipientComponent->localPointToGlobal(juce::Point<int>(x, y));
    return true;
}

void DragRecipient::startHovering(t_object *drag, juce::Component *source)
{
    pendingDrag = drag;
    sourceComponent = source;
    startTimer(kHoverPeriodMs);
}

bool DragRecipient::isInterestedInDragSource(const SourceDetails &details)
{
    t_object *drag = getDrag(details.description);
    if (!drag || !zgetfn(receiver, gensym("acceptsdrag")))
        return false;
    // Old actions are cleared so that those present afterwards come from this question.
    // couldacceptdrag is asked only when acceptsdrag answers 0.
    jdrag_clearactions(drag);
    return ask("acceptsdrag", drag) != 0 || ask("couldacceptdrag", drag) != 0;
}

void DragRecipient::itemDragEnter(const SourceDetails &details)
{
    t_object *drag = getDrag(details.description);
    if (!drag)
        return;
    juce::Component *source = details.sourceComponent.get();
    object_method(receiver, gensym("dragenter"), drag, reference, source, as_arg(details.localPosition.x),
                  as_arg(details.localPosition.y));
    if (jdrag_actioncount(drag) == 0)
        startHovering(drag, source);
}

void DragRecipient::itemDragMove(const SourceDetails &details)
{
    if (t_object *drag = getDrag(details.description))
        dragMoveInternal(drag, details.sourceComponent.get(), details.localPosition.x, details.localPosition.y);
}

// The receiver can set changed during dragmove to say its offer is out of date. The actions are
// then rebuilt through acceptsdrag, and that answer replaces dragmove's. Without a dragmove
// method, changed stays 0 and so does the result.
long DragRecipient::dragMoveInternal(t_object *drag, juce::Component *source, int x, int y)
{
    long changed = 0;
    long answer = 0;
    if (zgetfn(receiver, gensym("dragmove")))
        answer = as_long(
            object_method(receiver, gensym("dragmove"), drag, reference, source, as_arg(x), as_arg(y), &changed));
    if (!changed)
        return answer;
    jdrag_clearactions(drag);
    return ask("acceptsdrag", drag);
}

void DragRecipient::timerCallback()
{
    if (!pendingDrag || !receiver)
        return;
    // A tick carries no mouse event, so the pointer's screen position is read and converted to the
    // component's coordinates, as a real move would supply them.
    int sx = 0, sy = 0;
    jmouse_getposition_global(&sx, &sy);
    juce::Point<int> local(sx, sy);
    if (recipientComponent)
        local = recipientComponent->getLocalPoint(nullptr, local);
    dragMoveInternal(pendingDrag, sourceComponent.get(), local.x, local.y);
}

void DragRecipient::itemDragExit(const SourceDetails &details)
{
    // Stopped before the drag is looked up, so the timer ends even when there is no receiver or
    // drag.
    stopTimer();
    if (t_object *drag = getDrag(details.description))
        object_method(receiver, gensym("dragexit"), drag, reference, details.sourceComponent.get());
    clear_clue();
}

void DragRecipient::itemDropped(const SourceDetails &details)
{
    stopTimer();
    t_object *drag = getDrag(details.description);
    if (!drag)
        return;
    if (jdrag_actioncount(drag) == 0) {
        object_method(receiver, gensym("dragfail"), drag, reference);
        return;
    }
    juce::Point<int> g;
    // Set before dragdrop is sent, so the receiver can already read the screen position from the
    // drag while handling the message.
    if (globalPointOf(details.localPosition.x, details.localPosition.y, g))
        jdrag_setglobalcoords(drag, g.x, g.y);
    object_method(receiver, gensym("dragdrop"), drag, reference, details.sourceComponent.get(),
                  as_arg(details.localPosition.x), as_arg(details.localPosition.y));
}

t_object *DragRecipient::fileDrag(const juce::StringArray &files)
{
    std::vector<std::string> names;
    for (const juce::String &f : files)
        names.push_back(f.toStdString());
    // The pointers are taken in a second pass, once names has stopped growing; a reallocation in
    // the first could move the strings and leave earlier pointers dangling. names must also
    // outlive the call that reads them.
    std::vector<const char *> pointers;
    for (const std::string &n : names)
        pointers.push_back(n.c_str());
    long isnew = 0;
    return jdrag_filedrag(static_cast<long>(pointers.size()), pointers.data(), &isnew);
}

bool DragRecipient::isInterestedInFileDrag(const juce::StringArray &files)
{
    if (!receiverKnown())
        return false;
    t_object *drag = fileDrag(files);
    if (!zgetfn(receiver, gensym("acceptsdrag")))
        return false;
    // Refused, the drag keeps the actions it offered before the question.
    t_linklist *previous = jdrag_swapactions(drag, linklist_new());
    bool interested = ask("acceptsdrag", drag) != 0 || ask("couldacceptdrag", drag) != 0;
    if (interested) {
        // The actions gathered by the question stay on the drag, so the list they replaced is
        // freed.
        object_free(previous);
    } else {
        // Swapping the earlier list back in returns the temporary one, which is what gets freed.
        // Either way exactly one of the two lists goes.
        object_free(jdrag_swapactions(drag, previous));
    }
    return interested;
}

void DragRecipient::fileDragEnter(const juce::StringArray &files, int x, int y)
{
    if (!receiverKnown())
        return;
    t_object *drag = fileDrag(files);
    object_method(receiver, gensym("dragenter"), drag, reference, nullptr, as_arg(x), as_arg(y));
    if (jdrag_actioncount(drag) == 0)
        startHovering(drag, nullptr);
}

void DragRecipient::fileDragMove(const juce::StringArray &files, int x, int y)
{
    if (receiverKnown())
        dragMoveInternal(fileDrag(files), nullptr, x, y);
}

void DragRecipient::fileDragExit(const juce::StringArray &files)
{
    stopTimer();
    if (receiverKnown())
        object_method(receiver, gensym("dragexit"), fileDrag(files), reference, nullptr);
    clear_clue();
}

void DragRecipient::filesDropped(const juce::StringArray &files, int x, int y)
{
    stopTimer();
    if (!receiverKnown())
        return;
    t_object *drag = fileDrag(files);
    if (jdrag_actioncount(drag) == 0) {
        object_method(receiver, gensym("dragfail"), drag, reference);
        return;
    }
    // Starts as the local point, which is what the drag gets when there is no component to convert
    // it.
    juce::Point<int> g(x, y);
    globalPointOf(x, y, g);
    jdrag_setglobalcoords(drag, g.x, g.y);
    for (long i = 0, n = jdrag_itemcount(drag); i < n; i++)
        jdrag_path_process_cb(jdrag_getobject(drag, i));
    object_method(receiver, gensym("dragdrop"), drag, reference, nullptr, as_arg(x), as_arg(y));
    // Ends with the exit step, so the receiver gets dragexit after dragdrop and the clue is
    // cleared.
    fileDragExit(files);
}

juce::String DragRecipient::interpretText(const juce::String &text)
{
    return juce::String::fromUTF8(jdrag_interpret_text(text.toRawUTF8()));
}

bool DragRecipient::isInterestedInTextDrag(const juce::String &text)
{
    // The position is a filler: the question never reads it, and there is no source component to
    // pass.
    return isInterestedInDragSource(SourceDetails(interpretText(text), nullptr, {0, 0}));
}

void DragRecipient::textDragEnter(const juce::String &text, int x, int y)
{
    itemDragEnter(SourceDetails(interpretText(text), nullptr, {x, y}));
}

void DragRecipient::textDragMove(const juce::String &text, int x, int y)
{
    itemDragMove(SourceDetails(interpretText(text), nullptr, {x, y}));
}

void DragRecipient::textDragExit(const juce::String &text)
{
    itemDragExit(SourceDetails(interpretText(text), nullptr, {0, 0}));
}

void DragRecipient::textDropped(const juce::String &text, int x, int y)
{
    itemDropped(SourceDetails(interpretText(text), nullptr, {x, y}));
}

} // namespace vyl::editor
