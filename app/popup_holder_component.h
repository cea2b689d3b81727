/*
 * The popup of a popup holder: a borderless desktop window that shows a
 * patcher view's canvas inside a rounded frame, optionally with an arrow
 * pointing at the toolbar button it belongs to.  It places itself beside
 * that button and on the display, may grow in and shrink out, may be
 * dragged by its frame, closes on a click elsewhere while modal, and
 * follows its owner view's window (WindowFollower).
 */
#ifndef VYL_APP_POPUP_HOLDER_COMPONENT_H
#define VYL_APP_POPUP_HOLDER_COMPONENT_H

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "window_follower.h"

#include "vyl/internal/jpopupholder.h"

namespace vyl::app {

class JPopupHolderComponent : public juce::Component, public vyl::windows::Popup {
public:
    JPopupHolderComponent(t_object *view, vyl::windows::PopupSettings &settings);
    ~JPopupHolderComponent() override;

    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &) override {}
    void paint(juce::Graphics &g) override;
    void focusGained(FocusChangeType) override {}
    void focusLost(FocusChangeType) override {}
    void focusOfChildComponentChanged(FocusChangeType) override {}
    void resized() override;
    void inputAttemptWhenModal() override;

    // The popup holder's seam.
    void changed(vyl::windows::PopupChange what, float old) override;
    void show(bool modal) override;
    void hide() override;
    vyl::windows::Box bounds() override;
    vyl::windows::Box canvasBounds() override;
    void setCanvasBounds(vyl::windows::Box canvas) override;
    void positionNearToolbarButton() override;
    void addFollower() override;
    void dropFollower() override;
    void *focusComponent() override;
    void *peer() override;

    /* The component laid over the canvas while clicks are to be blocked
       (null until first asked for), and the follower (null: none). */
    juce::Component *clickScreen() const
    {
        return clickscreen.get();
    }
    WindowFollower *windowFollower() const
    {
        return follower.get();
    }

private:
    vyl::windows::Border border() const;
    juce::Component *ownerComponent() const;
    void setupClickScreen();
    void keepOnScreen();
    void growFrom(juce::Rectangle<int> strip);
    juce::Colour background() const;
    juce::Path borderPath() const;

    t_object *view;
    vyl::windows::PopupSettings &settings;
    std::unique_ptr<WindowFollower> follower;
    juce::Component::SafePointer<juce::Component> canvas;
    juce::Component::SafePointer<juce::Component> content;
    std::unique_ptr<juce::Component> clickscreen;
    bool dismissing = false;
    bool hiding = false;
    bool modal = false;
    juce::Point<int> downPosition, downPointer;
    int direction = vyl::windows::arrow_below;
    juce::Point<int> anchor; // on the screen
    vyl::windows::Box button;
    juce::Component::SafePointer<juce::Component> shrinking; // the image of the popup shrinking away
};

} // namespace vyl::app

#endif
