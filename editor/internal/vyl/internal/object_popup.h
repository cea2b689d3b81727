/*
 * The bubble of an object popup and the request that makes it: the
 * request holds the last owner and text under a lock and hands them to
 * the main thread, where the bubble is made at the owner's box on the
 * canvas of its patcher's first view.
 */
#ifndef VYL_EDITOR_OBJECT_POPUP_H
#define VYL_EDITOR_OBJECT_POPUP_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/bubble_component.h"
#include "vyl/types.h"

namespace vyl::editor {

class BoxComponent;

/* Points at a box, shows the latest text for 1.5 s; hovering keeps it. */
class PopupComponent : public BubbleMessageComponent {
public:
    explicit PopupComponent(BoxComponent *boxComponent);
    void show(const juce::String &text);

private:
    BoxComponent *boxComponent;
};

class Popper : private juce::AsyncUpdater {
public:
    ~Popper() override;
    void show(t_object *owner, const char *text);
    PopupComponent *getPopup() const
    {
        return popup.getComponent();
    }

private:
    void handleAsyncUpdate() override;
    static PopupComponent *makePopup(t_object *owner);

    juce::CriticalSection lock;
    t_object *object = nullptr;
    juce::String text;
    juce::Component::SafePointer<PopupComponent> popup;
};

} // namespace vyl::editor

#endif
