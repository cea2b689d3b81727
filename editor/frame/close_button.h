/*
 * The small round close button of the find bar, the completion list and
 * the "closebutton" box: a disc with a cross that never takes the keyboard
 * focus.  An owning box gives its colours ("bgcolor" the disc, "color" the
 * cross) and hears its clicks as "click"; without one it paints in the
 * interface's default colours.
 */
#ifndef VYL_EDITOR_FRAME_CLOSE_BUTTON_H
#define VYL_EDITOR_FRAME_CLOSE_BUTTON_H

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/types.h"

namespace vyl::editor {

/* Sends "click" to the box that owns the button. */
class CloseButtonBoxListener : public juce::Button::Listener {
public:
    explicit CloseButtonBoxListener(t_object *box) : box(box) {}
    void buttonClicked(juce::Button *) override;

private:
    t_object *box;
};

class CloseButton : public juce::Button {
public:
    explicit CloseButton(const juce::String &name);
    ~CloseButton() override;

    /* The owning box (null: none, the default colours). */
    void setOwner(t_object *box);

    /* Only repaints: the colours come from the owning box or the defaults. */
    void setColours(juce::Colour, juce::Colour, juce::Colour)
    {
        repaint();
    }
    void paintButton(juce::Graphics &g, bool over, bool down) override;

private:
    t_object *owner = nullptr;
    std::unique_ptr<CloseButtonBoxListener> listener;
};

} // namespace vyl::editor

#endif
