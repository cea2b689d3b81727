/*
 * A box component's mouse: it asks its canvas whether an event is an
 * editing gesture and otherwise calls the object's method for it, with
 * the pointer in box coordinates and the modifier bits.  It pairs every
 * "mousedown" with its "mouseup" per pointer, opens the user gesture for
 * the first pointer, hands clicks to a component shown inside the box,
 * and tells the patcher's box listeners of the mouse on it.  Its keys and
 * focus: box_component_keys.cpp.
 */
#include <algorithm>

#include "box_component_mouse.h"
#include "hit_parts.h"
#include "mouse_modifiers.h"
#include "patcher_component.h"
#include "post_circular_menu.h"
#include "vyl/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/usergesture.h"
#include "vyl/jbox.h"
#include "vyl/multitouch.h"
#include "vyl/preferences.h"
#include "vyl/textfield.h"

namespace vyl::editor {

namespace {

// Names a pointer by kind and index together, since the index alone is ambiguous: mouse 0 and
// touch 0 must count as two pointers in mouseDownSources.
std::pair<int, int> pointer_of(const juce::MouseEvent &e)
{
    return {static_cast<int>(e.source.getType()), e.source.getIndex()};
}

// beginMouseDown asks for and opens the gesture by this one symbol, so a gesture already open
// under it is found whichever box opened it.
t_symbol *gesture_name()
{
    static t_symbol *const s = gensym("boxmouse");
    return s;
}

/* The multi-touch selector for a mouse selector, null for one without. */
t_symbol *multitouch_selector(t_symbol *selector)
{
    // Selectors outside this list, such as "mousedoubleclick" or "boxcontextmenu", yield null, and
    // sendMouseMessage then sends them in their plain form even to a multi-touch object.
    // "mousedrag" becomes "mt_mousedrag".
    static const char *const plain[] = {"mouseenter", "mousemove", "mousedown", "mousedrag", "mouseup", "mouseleave"};
    for (const char *p : plain)
        if (selector == gensym(p))
            return gensym((std::string("mt_") + p).c_str());
    return nullptr;
}

} // namespace

// ---- The object's mouse messages ----

void BoxComponent::getMouseCoordinatesAndModifiers(const juce::MouseEvent &e, t_pt &point, long &modifiers)
{
    // Subtracts the box's corner from the canvas point: with the box at (100, 50) and the pointer
    // at (112, 58) the object gets (12, 8). A drag past the left or top edge gives negative
    // values.
    point = canvas->canvasPointOf(e);
    t_rect r = rectForView();
    point.x -= r.x;
    point.y -= r.y;
    modifiers = modifiers_of(e.mods);
}

// True from beginMouseDown until endMouseDown for this event's pointer. Drags and releases depend
// on it, so a press that the canvas or a child took gives the object no "mouseup".
bool BoxComponent::boxWasSentMouseDownForEvent(const juce::MouseEvent &e) const
{
    return std::find(mouseDownSources.begin(), mouseDownSources.end(), pointer_of(e)) != mouseDownSources.end();
}

// Records the pointer as holding the box. A second call for the same pointer does nothing, so
// mouseDownSources holds no duplicates and endMouseDown need erase only one entry.
void BoxComponent::beginMouseDown(const juce::MouseEvent &e)
{
    if (boxWasSentMouseDownForEvent(e))
        return;
    // Only the first pointer opens the gesture, and only if none of this name is open.
    // gestureOpened remembers that this box did so, which keeps endMouseDown from closing a
    // gesture begun elsewhere.
    if (mouseDownSources.empty() && !usergesture_isopen(gesture_name())) {
        usergesture_begin(gesture_name());
        gestureOpened = true;
    }
    mouseDownSources.push_back(pointer_of(e));
}

void BoxComponent::endMouseDown(const juce::MouseEvent &e)
{
    auto found = std::find(mouseDownSources.begin(), mouseDownSources.end(), pointer_of(e));
    if (found != mouseDownSources.end())
        mouseDownSources.erase(found);
    // With two fingers down, lifting the first leaves one entry and the gesture open; lifting the
    // second empties the list and closes it.
    if (mouseDownSources.empty() && gestureOpened) {
        usergesture_end();
        gestureOpened = false;
    }
}

// Returns the method's result as an integer, which the probes and the context menu read as yes or
// no. It is 0 when there is no object or method, when the pointer is refused, and for messages
// sent in multi-touch form. The method may delete the box, so callers check a SafePointer before
// touching it again.
t_atom_long BoxComponent::sendMouseMessage(const juce::MouseEvent &e, t_symbol *selector)
{
    static t_symbol *const mousedown = gensym("mousedown");
    static t_symbol *const mousedrag = gensym("mousedrag");
    static t_symbol *const mouseup = gensym("mouseup");
    t_object *object = jbox_get_object(box);
    if (!object)
        return 0;
    bool multitouch = class_is_multitouch(object_class(object)) != 0;
    // Read before beginMouseDown adds the pointer. For a first press it is false with an empty
    // list, which passes both tests below; a press by a second finger finds the list filled and is
    // refused.
    bool sent = boxWasSentMouseDownForEvent(e);
    if (!multitouch) {
        // One pointer holds a box at a time; drags and releases reach the
        // object only from the pointer it was sent the press of.
        if (!mouseDownSources.empty() && !sent)
            return 0;
        if ((selector == mousedrag || selector == mouseup) && !sent)
            return 0;
    }
    // Recorded before the method is looked up, so the press counts as sent, and the gesture opens,
    // even if the object has no "mousedown".
    if (selector == mousedown)
        beginMouseDown(e);
    if (multitouch)
        if (t_symbol *mt = multitouch_selector(selector))
            return sendMultitouchMouseMessage(e, mt);
    t_pt point = {0, 0};
    long modifiers = 0;
    getMouseCoordinatesAndModifiers(e, point, modifiers);
    // The pointer is let go before the object's method runs, because that method may delete the
    // box and nothing of it is touched afterwards. During "mouseup" the pointer therefore no
    // longer counts as down.
    if (selector == mouseup)
        endMouseDown(e);
    method fn = object_method_direct_getmethod(object, selector);
    if (!fn)
        return 0;
    // The receiver is looked up by selector just as the method is, so the two belong together;
    // don't pass the object in its place.
    void *receiver = object_method_direct_getobject(object, selector);
    return reinterpret_cast<t_atom_long>(
        native::call_as<void *>(fn, receiver, static_cast<void *>(canvas->getPatcherView()), point, modifiers));
}

// Sends one record by address in place of the point and modifiers. The caller has checked that the
// box has an object. The result is always 0, so a multi-touch object can't answer through these
// messages.
t_atom_long BoxComponent::sendMultitouchMouseMessage(const juce::MouseEvent &e, t_symbol *selector)
{
    // Lives on this stack frame, so the object must copy what it wants to keep after its method
    // returns.
    t_multitouch_event record = {};
    auto type = e.source.getType();
    record.type = type == juce::MouseInputSource::InputSourceType::mouse   ? MULTITOUCH_POINTER_MOUSE
                  : type == juce::MouseInputSource::InputSourceType::touch ? MULTITOUCH_POINTER_TOUCH
                                                                           : MULTITOUCH_POINTER_OTHER;
    record.index = e.source.getIndex();
    t_pt point = {0, 0};
    long modifiers = 0;
    getMouseCoordinatesAndModifiers(e, point, modifiers);
    record.x = point.x;
    record.y = point.y;
    record.modifiers = static_cast<int32_t>(modifiers);
    record.pressure = e.pressure;
    record.orientation = e.orientation;
    record.rotation = e.rotation;
    record.tiltx = e.tiltX;
    record.tilty = e.tiltY;
    t_object *object = jbox_get_object(box);
    juce::Component::SafePointer<BoxComponent> alive(this);
    if (method fn = object_method_direct_getmethod(object, selector))
        native::call_as<void *>(fn, object_method_direct_getobject(object, selector),
                                static_cast<void *>(canvas->getPatcherView()), static_cast<void *>(&record));
    // Unlike the plain path, the pointer is let go after the method, so it still counts as down
    // while the object handles "mt_mouseup". This runs even if the object has no such method, or
    // the pointer would stay in the list.
    if (alive && selector == gensym("mt_mouseup"))
        endMouseDown(e);
    return 0;
}

// Looks the method up itself and doesn't go through sendMouseMessage, so the wheel still reaches
// the object while another pointer holds the box.
void BoxComponent::sendMouseWheelMessage(const juce::MouseEvent &e, double dx, double dy)
{
    static t_symbol *const mousewheel = gensym("mousewheel");
    t_object *object = jbox_get_object(box);
    method fn = object ? zgetfn(object, mousewheel) : nullptr;
    if (!fn)
        return;
    t_pt point = {0, 0};
    long modifiers = 0;
    getMouseCoordinatesAndModifiers(e, point, modifiers);
    native::call_as<void *>(fn, static_cast<void *>(object), static_cast<void *>(canvas->getPatcherView()), point,
                            modifiers, dx, dy);
}

// Where the box's own hit test finds nothing, the toolkit is told the component isn't there, and
// the mouse goes to whatever lies behind it.
bool BoxComponent::hitTest(int x, int y)
{
    if (!juce::Component::hitTest(x, y))
        return false;
    // x and y are relative to this component; adding its position gives the parent's coordinates,
    // which worldToCanvas takes. At getX() 40, a local x of 5 goes in as 45.
    double cx = 0, cy = 0;
    canvas->worldToCanvas(x + getX(), y + getY(), cx, cy);
    // The toolkit passes no event to a hit test, so the modifiers are read from their current
    // state.
    long mods = modifiers_of(juce::ModifierKeys::currentModifiers);
    long code = HITTEST_NONE, index = 0;
    jbox_hittest(reinterpret_cast<t_jbox *>(box), canvas->getPatcherView(), (mods & MODIFIER_OPTION) ? 8 : 0, &code,
                 &index, cx, cy);
    return code != HITTEST_NONE;
}

// ---- Mouse ----

bool BoxComponent::wantsUnlockedInteraction(const juce::MouseEvent &e, t_hittestresult hit)
{
    static t_symbol *const probe = gensym("wantsunlockedinteraction");
    // The order matters: the object is asked only in an unlocked view, with no cord being made and
    // the pointer off the inlets and outlets. An object without the method answers 0, which leaves
    // the press to editing.
    return !canvas->getLocked() && !canvas->getGestures().cordMaking.isActive() && !is_inlet_or_outlet(hit) &&
           sendMouseMessage(e, probe) != 0;
}

// Offers a press in turn to the canvas, a contained child, the object's context menu and its
// "mousedown"; the first to take it ends the chain. Each step can run code that deletes the box,
// hence the repeated checks of alive.
void BoxComponent::mouseDown(const juce::MouseEvent &e)
{
    static t_symbol *const mousedown = gensym("mousedown");
    static t_symbol *const boxcontextmenu = gensym("boxcontextmenu");
    juce::Component::SafePointer<BoxComponent> alive(this);
    t_pt p = canvas->canvasPointOf(e);
    long code = HITTEST_NONE, index = 0;
    jbox_hittest(reinterpret_cast<t_jbox *>(box), canvas->getPatcherView(), modifiers_of(e.mods), &code, &index, p.x,
                 p.y);
    auto hit = static_cast<t_hittestresult>(code);
    bool use = wantsUnlockedInteraction(e, hit);
    if (!alive)
        return;
    // The press is for using the box, not editing it, so the selection is dropped, the contained
    // component gets the keyboard and the canvas notes the box in use, all before the canvas sees
    // the press.
    if (use) {
        canvas->setSelectedBoxes(0, nullptr);
        canvas->setSelectedLines(0, nullptr);
        if (contained && contained->getWantsKeyboardFocus())
            contained->grabKeyboardFocus();
        canvas->setCurrentUseBox(this);
    }
    if (!canvas->mouseDown(e, this, hit, index, true, use) || !alive)
        return;
    // If the box already had the focus, the toolkit reports no change on a click, so the gain is
    // handled from here.
    if (use && hasKeyboardFocus(true))
        handleFocusGained(focusChangedByMouseClick);
    if (!alive)
        return;
    if (!canvas->getLocked() && pressChild(e, use))
        return;
    long mods = modifiers_of(e.mods);
    if (canvas->getLocked()) {
        // With the preference on, an Option click in a locked view skips the context menu even if
        // Control is also down, and goes on as an ordinary press.
        bool helpInstead = (mods & MODIFIER_OPTION) && preferences_getlong("helpinlockedpatchers");
        // A nonzero answer means the object dealt with the menu and gets no "mousedown"; on 0 the
        // same press continues below.
        if (!helpInstead && (mods & (MODIFIER_CONTEXTUAL | MODIFIER_CONTROL | MODIFIER_RIGHTBUTTON)))
            if (sendMouseMessage(e, boxcontextmenu) != 0 || !alive)
                return;
    }
    savedCursor = getMouseCursor();
    sendMouseMessage(e, mousedown);
    if (!alive)
        return;
    // For objects that take movement rather than position, the pointer is hidden and freed from
    // the screen's edges. This needs a recorded press, since mouseUp undoes it only for such a
    // pointer.
    if (jbox_get_mousedragdelta(box) && boxWasSentMouseDownForEvent(e)) {
        e.source.enableUnboundedMouseMovement(true, false);
        dragDeltaAnchor = e.source.getScreenPosition().roundToInt();
    }
}

// Hands the press to the component under the pointer inside the box. True means a child took it:
// the object then gets no "mousedown", and mouseDownChild receives the drags and the release.
bool BoxComponent::pressChild(const juce::MouseEvent &e, bool use)
{
    if (!contained || (!containedClicksSelf && !containedClicksChildren))
        return false;
    // A press with Shift and Command held stays with the box, even over a child.
    if (e.mods.isShiftDown() && e.mods.isCommandDown())
        return false;
    // Contained components ignore clicks in an unlocked view, and getComponentAt would then find
    // only the box. Clicks are let through for the lookup and stay so until mouseUp or
    // handleFocusLost ends the child's press.
    contained->setInterceptsMouseClicks(containedClicksSelf, containedClicksChildren);
    juce::Component *child = getComponentAt(e.getPosition());
    if (!child || child == this) {
        if (!canvas->getLocked())
            contained->setInterceptsMouseClicks(false, false);
        return false;
    }
    // Set before the focus moves and the child runs, because handleFocusLost clears it to end the
    // interaction. That is why it is tested again after the child's mouseDown.
    mouseDownChild = child;
    if (use) {
        child->toFront(false);
        // The press reaches the child from here, not from the toolkit,
        // which would have given it the keyboard first (a code editor
        // inside its box's frame).
        if (child->getWantsKeyboardFocus() && !child->hasKeyboardFocus(false))
            child->grabKeyboardFocus();
    }
    child->mouseDown(e.getEventRelativeTo(child));
    // Kept so that mouseUp can put the box's cursor back after the child's has been shown.
    savedCursor = getMouseCursor();
    if (mouseDownChild)
        setMouseCursor(mouseDownChild->getMouseCursor());
    return true;
}

void BoxComponent::mouseDrag(const juce::MouseEvent &e)
{
    static t_symbol *const mousedrag = gensym("mousedrag");
    static t_symbol *const mousedragdelta = gensym("mousedragdelta");
    // Until the toolkit counts the movement as a drag, the jitter of a click reaches neither
    // child, canvas nor object.
    if (!e.mouseWasDraggedSinceMouseDown())
        return;
    // A child that took the press gets the drag without the canvas being asked. If it has been
    // deleted meanwhile, the pointer is null and the drag goes on as the box's own.
    if (juce::Component *child = mouseDownChild.getComponent()) {
        child->mouseDrag(e.getEventRelativeTo(child));
        if (mouseDownChild)
            setMouseCursor(mouseDownChild->getMouseCursor());
        return;
    }
    juce::Component::SafePointer<BoxComponent> alive(this);
    if (!canvas->mouseDrag(e, this) || !alive)
        return;
    if (!jbox_get_mousedragdelta(box)) {
        sendMouseMessage(e, mousedrag);
        return;
    }
    if (!boxWasSentMouseDownForEvent(e))
        return;
    // Rounds each position, not each difference, so no movement is lost over a slow drag: 10.0,
    // 10.4 and 10.8 round to 10, 10 and 11, giving steps of 0, which isn't sent, and 1.
    juce::Point<int> now = e.source.getScreenPosition().roundToInt();
    juce::Point<int> d = now - dragDeltaAnchor;
    dragDeltaAnchor = now;
    if (d.isOrigin())
        return;
    t_object *object = jbox_get_object(box);
    // Holds the movement since the last message, not a place in the box: from (200, 100) to (203,
    // 98) it is (3, -2).
    t_pt delta = {static_cast<double>(d.x), static_cast<double>(d.y)};
    if (method fn = object_method_direct_getmethod(object, mousedragdelta))
        native::call_as<void *>(fn, object_method_direct_getobject(object, mousedragdelta),
                                static_cast<void *>(canvas->getPatcherView()), delta, modifiers_of(e.mods));
}

void BoxComponent::mouseUp(const juce::MouseEvent &e)
{
    static t_symbol *const mouseup = gensym("mouseup");
    static t_symbol *const continuousfocus = gensym("unlockedinteraction_continuousfocus");
    juce::Component::SafePointer<BoxComponent> alive(this);
    if (juce::Component *child = mouseDownChild.getComponent()) {
        child->mouseUp(e.getEventRelativeTo(child));
        t_object *object = jbox_get_object(box);
        // An object can answer nonzero here to keep its child in use after the release.
        // mouseDownChild then stays set until the focus leaves, when handleFocusLost does the
        // clearing up.
        bool keeps = alive && object && zgetfn(object, continuousfocus) && object_method(object, continuousfocus);
        if (!alive)
            return;
        // Undoes what the press set up: the child, the view's interaction flag, the box in use,
        // the click interception and the cursor.
        if (!keeps) {
            mouseDownChild = nullptr;
            if (t_object *view = canvas->getPatcherView())
                object_attr_setlong(view, gensym("unlockedinteraction"), 0);
            canvas->setCurrentUseBox(nullptr);
            if (contained && !canvas->getLocked())
                contained->setInterceptsMouseClicks(false, false);
            setMouseCursor(savedCursor);
            canvas->mouseUp(e, this);
            return;
        }
    }
    canvas->mouseUp(e, this);
    // The canvas hears of every release, but the object only of one whose press it was sent.
    if (!alive || !boxWasSentMouseDownForEvent(e))
        return;
    if (!jbox_get_mousedragdelta(box)) {
        sendMouseMessage(e, mouseup);
        return;
    }
    // The pointer comes back to where the drag began, as though it had
    // never left.
    e.source.enableUnboundedMouseMovement(false, true);
    juce::Point<float> pressed = e.getMouseDownScreenPosition().toFloat();
    juce::Desktop::setMousePosition(pressed.roundToInt());
    // The object sees the release at the point of the press: pressed at (12, 8) and dragged far
    // away, it still gets (12, 8).
    sendMouseMessage(e.withNewPosition(e.mouseDownPosition), mouseup);
}

void BoxComponent::mouseEnter(const juce::MouseEvent &e)
{
    static t_symbol *const mouseenter = gensym("mouseenter");
    juce::Component::SafePointer<BoxComponent> alive(this);
    // The annotation is shown even if the canvas then keeps the event from the object.
    showAnnotation();
    if (canvas->mouseEnter(e, this) && alive)
        sendMouseMessage(e, mouseenter);
}

void BoxComponent::mouseExit(const juce::MouseEvent &e)
{
    static t_symbol *const mouseleave = gensym("mouseleave");
    juce::Component::SafePointer<BoxComponent> alive(this);
    clearAnnotation();
    if (canvas->mouseExit(e, this) && alive)
        sendMouseMessage(e, mouseleave);
    // Cleared whether or not the canvas let the event through, or the hover outline would stay
    // after the pointer has left.
    if (alive && frameHover) {
        frameHover = false;
        repaint();
    }
}

void BoxComponent::mouseMove(const juce::MouseEvent &e)
{
    static t_symbol *const mousemove = gensym("mousemove");
    juce::Component::SafePointer<BoxComponent> alive(this);
    if (canvas->mouseMove(e, this) && alive)
        sendMouseMessage(e, mousemove);
    if (!alive || canvas->getLocked())
        return;
    // Hovering counts on the frame, or anywhere in the box with Shift held, but not while a child
    // holds the press. The box is repainted only when this changes, since moves come in quick
    // succession.
    bool hover = !mouseDownChild && (canvas->mouseNearHit == HITTEST_FRAME || e.mods.isShiftDown());
    if (hover != frameHover) {
        frameHover = hover;
        repaint();
    }
}

/* An object that only opens something ("dblclick", no mouse handler of
   its own or of its box) is told so directly: the mouse message would
   find no method in it. */
void BoxComponent::mouseDoubleClick(const juce::MouseEvent &e)
{
    static t_symbol *const mousedoubleclick = gensym("mousedoubleclick");
    static t_symbol *const dblclick = gensym("dblclick");
    juce::Component::SafePointer<BoxComponent> alive(this);
    if (!canvas->mouseDoubleClick(e, this) || !alive)
        return;
    t_object *object = jbox_get_object(box);
    // An object with both methods gets "mousedoubleclick", with point and modifiers; "dblclick" is
    // called without arguments.
    if (object && !zgetfn(object, mousedoubleclick) && zgetfn(object, dblclick))
        object_method(object, dblclick);
    else
        sendMouseMessage(e, mousedoubleclick);
}

void BoxComponent::mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel)
{
    static t_symbol *const mousewheel = gensym("mousewheel");
    static t_symbol *const mousewheeldirect = gensym("mousewheeldirect");
    t_object *object = jbox_get_object(box);
    // When the canvas grants the wheel, the object gets "mousewheel" with the deltas. When it
    // refuses, an object that wants unlocked interaction can still take "mousewheeldirect".
    if (canvas->mouseWheelMoveOverBox(e, wheel, this)) {
        if (object && zgetfn(object, mousewheel)) {
            sendMouseWheelMessage(e, wheel.deltaX, wheel.deltaY);
            return;
        }
    } else if (!canvas->getGestures().cordMaking.isActive() &&
               sendMouseMessage(e, gensym("wantsunlockedinteraction")) != 0) {
        if (method fn = object ? zgetfn(object, mousewheeldirect) : nullptr) {
            // The toolkit's own event and wheel details go by address and are valid only during
            // the call.
            native::call_as<void *>(fn, static_cast<void *>(object), static_cast<void *>(canvas->getPatcherView()),
                                    static_cast<const void *>(&e), static_cast<const void *>(&wheel));
            return;
        }
    }
    // The toolkit's default passes the wheel on to the parent component, so a wheel the object has
    // no use for can still scroll what encloses the box.
    juce::Component::mouseWheelMove(e, wheel);
}

// ---- Editing ----

bool BoxComponent::boxWantsDoubleClick()
{
    static t_symbol *const mousedoubleclick = gensym("mousedoubleclick");
    static t_symbol *const dblclick = gensym("dblclick");
    static t_symbol *const newobj = gensym("newobj");
    // A "newobj" box answers for the object inside it, by either method; any other box is asked
    // itself, and only for "mousedoubleclick".
    if (object_classname(box) == newobj) {
        t_object *object = jbox_get_object(box);
        return object && (zgetfn(object, dblclick) || zgetfn(object, mousedoubleclick));
    }
    return zgetfn(box, mousedoubleclick) != nullptr;
}

// ---- Box listeners and the movement watcher ----

void BoxComponent::attachMouseWatchers()
{
    // A null component means the box itself, and true adds the components nested in it, so
    // listeners also hear of the mouse over its children.
    boxListenerForwarder = std::make_unique<MouseListener>(this, nullptr, true);
    // Only an object that follows its box on the screen gets a watcher:
    // each one listens to every enclosing component, so a watcher per box
    // would make adding a patcher's boxes cost the square of their number.
    static t_symbol *const boxscreenrectchanged = gensym("boxscreenrectchanged");
    static t_symbol *const boxvisibilitychanged = gensym("boxvisibilitychanged");
    // The object is examined only here, so it must be in the box before this is called; without
    // either method movementWatcher stays empty.
    t_object *object = jbox_get_object(box);
    if (object && (zgetfn(object, boxscreenrectchanged) || zgetfn(object, boxvisibilitychanged)))
        movementWatcher = std::make_unique<MovementWatcher>(this);
}

BoxComponent::MouseListener::MouseListener(BoxComponent *box, juce::Component *watchedComponent,
                                           bool wantsNestedChildren)
    : box(box), watched(watchedComponent ? watchedComponent : box)
{
    watched->addMouseListener(this, wantsNestedChildren);
}

BoxComponent::MouseListener::~MouseListener()
{
    // The watched component may have been deleted first; the SafePointer is then null and there is
    // nothing to unregister from.
    if (watched)
        watched->removeMouseListener(this);
}

void BoxComponent::MouseListener::tell(const char *selector, const juce::MouseEvent &e)
{
    box->tellBoxListeners(selector, e);
}

// Runs from the toolkit's listener calls, apart from the box's own handlers, so the patcher's
// listeners also hear of events the canvas took for editing. Each gets the box too, to tell which
// one the mouse is on.
void BoxComponent::tellBoxListeners(const char *selector, const juce::MouseEvent &e)
{
    t_object *patcher = jbox_get_patcher(box);
    t_linklist *listeners = patcher ? jpatcher_get_boxlisteners(patcher) : nullptr;
    if (!listeners)
        return;
    t_pt point = {0, 0};
    long modifiers = 0;
    getMouseCoordinatesAndModifiers(e, point, modifiers);
    t_symbol *s = gensym(selector);
    t_object *view = canvas->getPatcherView();
    // The size is read again at each turn, because a listener's method may change the list.
    for (t_atom_long k = 0; k < linklist_getsize(listeners); ++k) {
        auto *listener = static_cast<t_object *>(linklist_getindex(listeners, k));
        if (method fn = listener ? zgetfn(listener, s) : nullptr)
            native::call_as<void *>(fn, static_cast<void *>(listener), static_cast<void *>(box),
                                    static_cast<void *>(view), static_cast<void *>(&point), modifiers);
    }
}

void BoxComponent::MovementWatcher::componentMovedOrResized(bool, bool)
{
    static t_symbol *const boxscreenrectchanged = gensym("boxscreenrectchanged");
    t_object *object = jbox_get_object(box->box);
    // The method is checked again because the watcher may exist only for "boxvisibilitychanged". A
    // change of the enclosing window arrives here too, through componentPeerChanged.
    if (object && zgetfn(object, boxscreenrectchanged))
        object_method(object, boxscreenrectchanged, box->canvas->getPatcherView());
}

void BoxComponent::MovementWatcher::componentVisibilityChanged()
{
    static t_symbol *const boxvisibilitychanged = gensym("boxvisibilitychanged");
    t_object *object = jbox_get_object(box->box);
    // Sends whether the box is really showing, which needs its parents visible too, as 1 or 0
    // widened to pointer size for the untyped call.
    if (object && zgetfn(object, boxvisibilitychanged))
        object_method(object, boxvisibilitychanged, box->canvas->getPatcherView(),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(box->isShowing() ? 1 : 0)));
}

void BoxComponent::showInletMenu(t_atom_long inlet, long)
{
    // The second argument is ignored, and the menu is given 0 in its place.
    PostCircularMenu::showInletMenu(this, getCanvas()->getPatcherView(), int(inlet), 0);
}

} // namespace vyl::editor
