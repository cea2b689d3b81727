/*
 * The click screen of a patcher holder: a transparent component over the
 * holder's canvas that keeps the patcher from being edited.  It tracks the
 * box under the mouse, asks the holder's handler what each box means,
 * outlines the tracked box with a caption, shows a prototype button on a
 * box the handler counts as special, and reports clicks, double-clicks,
 * keys and resizes to the handler as typed messages.
 */
#ifndef VYL_EDITOR_PATCHER_CLICK_SCREEN_H
#define VYL_EDITOR_PATCHER_CLICK_SCREEN_H

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/types.h"

namespace vyl::editor {

class BoxComponent;
class JPatcherHolderComponent;
class PatcherComponent;
class PrototypeButtonComponent;
class ZoomController;

class PatcherClickScreen : public juce::Component, public juce::ComponentListener {
public:
    /* Moves closer than this after a key press leave the tracked box alone. */
    static constexpr juce::uint32 k_key_quiet_ms = 100;

    PatcherClickScreen(t_object *context, JPatcherHolderComponent &holder, t_object *handler, t_object *view,
                       PatcherComponent &canvas);
    ~PatcherClickScreen() override;

    /* Forgets the tracked box, its caption and the forwarded box, and the
       prototype button. */
    void resetTracking();
    /* The handler's answer to a message about a box (0 without a handler). */
    t_atom callHandler(const char *message, t_object *box);
    /* Called by the prototype button once clicked; deletes it. */
    void prototypeButtonClicked(PrototypeButtonComponent &button);

    ZoomController *getZoomController() const;
    t_object *getTrackedBox() const
    {
        return tracked;
    }
    t_symbol *getCaption() const
    {
        return caption;
    }
    PrototypeButtonComponent *getPrototypeButton() const
    {
        return button.get();
    }

    void paint(juce::Graphics &g) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    bool keyPressed(const juce::KeyPress &key) override;
    void componentMovedOrResized(juce::Component &c, bool moved, bool resized) override;

private:
    /* A typed message to the handler: the context, the view, then up to
       two atoms more. */
    t_atom send(const char *message, long count, t_atom *after);
    BoxComponent *boxUnderMouse(const juce::MouseEvent &e);
    void assignTrackedBox(t_object *box);
    /* A press or double-click on a box: the handler's answer forwards it or
       dismisses the holder (then "showtarget" goes to target). */
    void pressBox(BoxComponent &box, const juce::MouseEvent &e, const char *message, bool twice, t_object *target);
    void forgetForwardedBox(const juce::MouseEvent &e);
    void coverCanvas();

    t_object *context;
    JPatcherHolderComponent &holder;
    t_object *handler;
    t_object *view;
    juce::ComponentDragger dragger;
    bool dragging = false;
    t_object *tracked = nullptr;
    t_symbol *caption = nullptr;
    juce::Component::SafePointer<juce::Component> forwarded;     // gets the moves
    juce::Component::SafePointer<juce::Component> forwardedDrag; // gets the drags and the release
    std::unique_ptr<PrototypeButtonComponent> button;
    juce::uint32 lastKeyTime = 0;
    bool keyPressedOnce = false;
    juce::Point<float> lastMousePosition{-1.0e9f, -1.0e9f};
    juce::Component::SafePointer<PatcherComponent> canvas;
};

} // namespace vyl::editor

#endif
