/*
 * A box component's keys and focus: a key the canvas hands over goes to
 * the object as "key", and the keys held while the box has the focus get
 * their "keyup" when released or when the focus goes; the object hears
 * "focusgained" and "focuslost", and a text box that activates begins
 * its edit when it takes the focus.
 */
#include "box_component.h"
#include "patcher_component.h"
#include "vyl/attr_args.h"
#include "vyl/jbox.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// The keys pressed while a box had the focus whose release is not sent
// yet, and the box they were pressed in.
juce::Array<juce::KeyPress> s_current_box_keys_down;
const BoxComponent *s_keys_down_box = nullptr;

} // namespace

bool BoxComponent::keyPressed(const juce::KeyPress &key)
{
    static t_symbol *const keysel = gensym("key");
    if (!canvas->keyPressed(key, this)) {
        // The typing's Escape, which the text took no part in, ends it: the
        // keyboard goes back to the canvas.
        if (key.getKeyCode() != juce::KeyPress::escapeKey || !isEditing())
            return false;
        canvas->grabKeyboardFocus();
        return true;
    }
    if (!s_current_box_keys_down.contains(key))
        s_current_box_keys_down.add(key);
    s_keys_down_box = this;
    juce::Component::SafePointer<BoxComponent> alive(this);
    PatcherComponent *owner = canvas;
    if (owner->sendKeyMessageToObject(this, key, keysel))
        return true;
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
        owner->grabKeyboardFocus();
    return false;
}

void BoxComponent::sendKeyUps(bool allKeys)
{
    static t_symbol *const keyup = gensym("keyup");
    juce::Component::SafePointer<BoxComponent> alive(this);
    for (int k = s_current_box_keys_down.size(); --k >= 0 && alive;) {
        if (k >= s_current_box_keys_down.size())
            continue;
        juce::KeyPress key = s_current_box_keys_down[k];
        if (!allKeys && key.isCurrentlyDown())
            continue;
        s_current_box_keys_down.remove(k);
        canvas->sendKeyMessageToObject(this, key, keyup);
    }
}

void BoxComponent::forgetKeysDown()
{
    if (s_keys_down_box != this)
        return;
    s_current_box_keys_down.clear();
    s_keys_down_box = nullptr;
}

bool BoxComponent::keyStateChanged(bool)
{
    sendKeyUps(false);
    return false;
}

// The toolkit tells a component that takes the focus both of its own gain
// and, after it, of the change among itself and its children: the box's
// own gain is handled in focusGained, so it is not handled twice.
void BoxComponent::focusGained(FocusChangeType cause)
{
    handleFocusGained(cause);
}

void BoxComponent::focusOfChildComponentChanged(FocusChangeType cause)
{
    if (!hasKeyboardFocus(true))
        handleFocusLost();
    else if (!hasKeyboardFocus(false))
        handleFocusGained(cause);
}

void BoxComponent::handleFocusGained(FocusChangeType cause)
{
    static t_symbol *const focusgained = gensym("focusgained");
    if (!canvas->focusGained(cause, this)) {
        repaint();
        return;
    }
    juce::Component::SafePointer<BoxComponent> alive(this);
    t_object *object = jbox_get_object(box);
    if (object && zgetfn(object, focusgained))
        object_method(object, focusgained, canvas->getPatcherView());
    if (!alive)
        return;
    focusNotified = true;
    if (t_object *field = jbox_get_textfield(box); field && !doesDisplayPatcherView()) {
        bool noactivate = object_attr_getchar(field, gensym("noactivate")) != 0;
        bool whenUnlocked = object_attr_getchar(field, gensym("editwhenunlocked")) != 0;
        if (!noactivate && !whenUnlocked && !isEditing())
            beginEdit(nullptr);
    }
}

void BoxComponent::handleFocusLost()
{
    static t_symbol *const focuslost = gensym("focuslost");
    if (mouseDownChild) {
        if (contained && !canvas->getLocked())
            contained->setInterceptsMouseClicks(false, false);
        mouseDownChild = nullptr;
        if (t_object *view = canvas->getPatcherView())
            object_attr_setlong(view, gensym("unlockedinteraction"), 0);
        canvas->setCurrentUseBox(nullptr);
    }
    repaint();
    if (focusNotified) {
        focusNotified = false;
        t_object *object = jbox_get_object(box);
        if (object && zgetfn(object, focuslost))
            object_method(object, focuslost, canvas->getPatcherView());
    }
}

void BoxComponent::focusLost(FocusChangeType)
{
    sendKeyUps(true);
}

void BoxComponent::focusFollowsSelection(bool selected)
{
    static t_symbol *const focusgained = gensym("focusgained");
    static t_symbol *const focuslost = gensym("focuslost");
    t_object *object = jbox_get_object(box);
    if (!object)
        return;
    if (selected && focusNotified) {
        if (zgetfn(object, focuslost))
            object_method(object, focuslost, canvas->getPatcherView());
    } else if (!selected && canvas->getAutoLockUnselected(this) && hasKeyboardFocus(false)) {
        focusNotified = true;
        if (zgetfn(object, focusgained))
            object_method(object, focusgained, canvas->getPatcherView());
    }
}

} // namespace vyl::editor
