/*
 * The sidebar drawer on the right of a patcher window frame, and the
 * 3-pixel divider between it and the canvas that the user drags to change
 * the drawer's width.
 */
#ifndef VYL_EDITOR_FRAME_DRAWER_COMPONENT_H
#define VYL_EDITOR_FRAME_DRAWER_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/types.h"

namespace vyl::editor {

class PatcherFrameComponent;

class DrawerComponent : public juce::Component {
public:
    DrawerComponent(PatcherFrameComponent &frame, t_object *drawerController);

    void setContentComponent(juce::Component *content);
    juce::Component *getContentComponent() const
    {
        return content.getComponent();
    }
    /* Remembers the width as the one to open with, also in the
       controller's "drawerwidth". */
    void keepWidthAsPreferred();
    void resized() override;

    int preferredWidth;

private:
    PatcherFrameComponent &frame;
    juce::Component::SafePointer<juce::Component> content;
    t_object *drawerController;
};

class DividerComponentListener {
public:
    virtual ~DividerComponentListener() = default;
    virtual void dividerBarDragStart() = 0;
    virtual void dividerBarDragged(int width, int height) = 0;
    virtual void dividerBarDragStop(const juce::Rectangle<int> &startBounds) = 0;
};

class DividerComponent : public juce::Component {
public:
    static constexpr int dividerWidth = 3;

    DividerComponent(DrawerComponent &drawer, DividerComponentListener &listener);

    void mouseEnter(const juce::MouseEvent &) override;
    void mouseExit(const juce::MouseEvent &) override;
    void mouseDown(const juce::MouseEvent &) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &) override;
    void paint(juce::Graphics &g) override;

private:
    juce::Rectangle<int> dragStartBounds;
    DrawerComponent &drawer;
    DividerComponentListener &listener;
};

} // namespace vyl::editor

#endif
