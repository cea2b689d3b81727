/*
 * The small oval button a patcher holder's click screen shows on the top
 * edge of a box its handler counts as special, carrying that count.  It
 * lies on the click screen, in canvas coordinates, and follows its box.
 */
#ifndef VYL_EDITOR_PROTOTYPE_BUTTON_COMPONENT_H
#define VYL_EDITOR_PROTOTYPE_BUTTON_COMPONENT_H

#include "vyl/internal/zoom_controller.h"

namespace vyl::editor {

class BoxComponent;
class PatcherClickScreen;

class PrototypeButtonComponent : public ZoomableComponent, public juce::ComponentListener {
public:
    PrototypeButtonComponent(PatcherClickScreen &screen, BoxComponent &box, long count);
    ~PrototypeButtonComponent() override;

    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;
    void mouseEnter(const juce::MouseEvent &) override;
    void mouseExit(const juce::MouseEvent &) override;
    void mouseDown(const juce::MouseEvent &) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void componentMovedOrResized(juce::Component &, bool, bool) override;

    long getCount() const
    {
        return count;
    }
    BoxComponent *getBoxComponent() const;

private:
    static juce::Font labelFont();

    float textWidth = 0, textHeight = 0;
    juce::Colour colour{juce::Colour::fromRGB(102, 124, 46)};
    bool hover = false, pressed = false;
    juce::DropShadowEffect shadow;
    PatcherClickScreen &screen;
    long count;
    juce::Component::SafePointer<juce::Component> box;
};

} // namespace vyl::editor

#endif
