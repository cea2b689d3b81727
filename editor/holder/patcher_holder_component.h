/*
 * The window of a patcher holder: an always-on-top rounded window that
 * shows a patcher view's canvas under a click screen, modal while shown.
 * A click outside, a dismissing answer of the handler or the keyboard
 * focus leaving it makes the view invisible and the window go.
 */
#ifndef VYL_EDITOR_PATCHER_HOLDER_COMPONENT_H
#define VYL_EDITOR_PATCHER_HOLDER_COMPONENT_H

#include <memory>

#include "rounded_resizable_window.h"

#include "vyl/types.h"

namespace vyl::editor {

class PatcherClickScreen;

class JPatcherHolderComponent : public RoundedResizableWindow {
public:
    /* Bits of the handler's "holderoptions". */
    enum { option_resizable = 1, option_constrainer = 4 };

    JPatcherHolderComponent(t_object *view, t_object *context, t_object *handler);
    ~JPatcherHolderComponent() override;

    bool keyPressed(const juce::KeyPress &key) override;
    void focusGained(FocusChangeType) override {}
    void focusLost(FocusChangeType) override {}
    void focusOfChildComponentChanged(FocusChangeType) override;
    void inputAttemptWhenModal() override;
    int getDesktopWindowStyleFlags() const override;
    juce::Colour getBackgroundColor() override;

    /* Shows it afresh (no tracked box), takes the keyboard and goes modal. */
    void vis();
    /* Leaves the screen: the handler hears "invisaction", the view becomes
       invisible and target (when there is one) gets "showtarget". */
    void dismiss(t_object *target);
    /* Hides it without telling anyone ("invis"). */
    void hideHolder();

    /* The canvas's part of the window, on the screen. */
    juce::Rectangle<int> getCanvasArea();
    void setCanvasArea(juce::Rectangle<int> area);
    /* Its own constrainer keeps this width to height (a zero height keeps
       the ratio it had). */
    void fixAspectRatio(int width, int height);

    PatcherClickScreen *getClickScreen() const
    {
        return clickscreen.get();
    }
    juce::ComponentBoundsConstrainer *getHolderConstrainer() const
    {
        return holderConstrainer.get();
    }

private:
    void askHandler();

    t_object *view;
    t_object *context;
    t_object *handler;
    std::unique_ptr<PatcherClickScreen> clickscreen;
    std::unique_ptr<juce::ComponentBoundsConstrainer> holderConstrainer;
    bool dismissing = false;
};

} // namespace vyl::editor

#endif
