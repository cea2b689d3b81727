/*
 * Object popups: the bubble at an object's box and the exported calls
 * that ask for it from any thread.
 */
#include "vyl/internal/object_popup.h"

#include "../canvas/box_component.h"
#include "../canvas/patcher_component.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/popup.h"
#include "vyl/symbol.h"

namespace vyl::editor {

PopupComponent::PopupComponent(BoxComponent *box) : boxComponent(box)
{
    setInterceptsMouseClicks(true, true); // hovering keeps it open
    setUseActivityIndicator(true, juce::Colour(255, 230, 128), juce::Colour(153, 153, 153), false);
    setFadeTimes(0, 250);
    setDuration(1500);
    setShowArrow(true);
    distance = 1;
}

void PopupComponent::show(const juce::String &newText)
{
    if (!isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
    showAt(boxComponent, newText);
}

Popper::~Popper()
{
    cancelPendingUpdate();
    delete popup.getComponent();
}

void Popper::show(t_object *owner, const char *newText)
{
    {
        const juce::ScopedLock held(lock);
        object = owner;
        text = juce::String::fromUTF8(newText ? newText : "");
    }
    triggerAsyncUpdate();
}

void Popper::handleAsyncUpdate()
{
    t_object *owner;
    juce::String shown;
    {
        const juce::ScopedLock held(lock);
        owner = object;
        shown = text;
    }
    if (!popup && owner)
        popup = makePopup(owner);
    PopupComponent *p = popup.getComponent();
    if (!p)
        return;
    p->show(shown);
    // A box that does not show whole on the screen gets no bubble; the
    // next request tries again rather than keep one that never shows.
    if (!p->isVisible())
        delete p;
}

/* The bubble at the owner's box on its patcher's first view; none when a
   link is missing. */
PopupComponent *Popper::makePopup(t_object *owner)
{
    t_object *box = nullptr;
    object_obex_lookup(owner, gensym("#B"), &box);
    t_object *patcher = box ? jbox_get_patcher(box) : nullptr;
    t_object *view = patcher ? jpatcher_get_firstview(patcher) : nullptr;
    if (!view)
        return nullptr;
    void *answer = nullptr; // views answer their canvas through an out argument
    object_method(view, gensym("patchercomponent"), &answer);
    auto *canvas = static_cast<PatcherComponent *>(answer);
    BoxComponent *boxComponent = canvas ? canvas->boxComponentFromBox(box) : nullptr;
    return boxComponent ? new PopupComponent(boxComponent) : nullptr;
}

} // namespace vyl::editor

void *popup_new(void)
{
    return new vyl::editor::Popper;
}

void popup_show(void *handle, t_object *owner, const char *text)
{
    if (handle)
        static_cast<vyl::editor::Popper *>(handle)->show(owner, text);
}

void popup_free(void *handle)
{
    delete static_cast<vyl::editor::Popper *>(handle);
}
