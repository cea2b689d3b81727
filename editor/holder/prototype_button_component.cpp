/*
 * The prototype button (prototype_button_component.h).  A click (a press
 * and release without a drag) goes back to the click screen, which deletes
 * the button.
 */
#include "prototype_button_component.h"

#include <cstdio>

#include "../canvas/box_component.h"
#include "patcher_click_screen.h"

#include "vyl/internal/jclue.h"
#include "vyl/jbox.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {
constexpr float k_label_size = 14.0f;
constexpr float k_wider = 14.0f, k_higher = 6.0f;
} // namespace

juce::Font PrototypeButtonComponent::labelFont()
{
    return juce::Font("Arial", k_label_size, juce::Font::bold);
}

PrototypeButtonComponent::PrototypeButtonComponent(PatcherClickScreen &clickScreen, BoxComponent &boxComponent,
                                                   long shown)
    : ZoomableComponent(clickScreen.getZoomController()), screen(clickScreen), count(shown), box(&boxComponent)
{
    const juce::Font font = labelFont();
    textWidth = font.getStringWidthFloat(juce::String(count));
    textHeight = font.getHeight();
    shadow.setShadowProperties(juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 2, {0, 0}));
    setComponentEffect(&shadow);
    boxComponent.addComponentListener(this);
    screen.addAndMakeVisible(this);
    updateComponentBounds();
}

PrototypeButtonComponent::~PrototypeButtonComponent()
{
    if (box)
        box->removeComponentListener(this);
    setComponentEffect(nullptr);
}

BoxComponent *PrototypeButtonComponent::getBoxComponent() const
{
    return dynamic_cast<BoxComponent *>(box.getComponent());
}

void PrototypeButtonComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    t_rect r = {};
    if (BoxComponent *c = getBoxComponent())
        jbox_get_patching_rect(c->getObject(), &r);
    width = textWidth + k_wider;
    height = textHeight + k_higher;
    x = r.x + (r.width - width) / 2;
    y = r.y - height / 2;
}

void PrototypeButtonComponent::paint(juce::Graphics &g, const juce::AffineTransform &)
{
    juce::Rectangle<float> oval = getLocalBounds().toFloat();
    if (pressed)
        oval = oval.translated(1, 1);
    g.setColour(hover ? colour.darker(0.4f) : colour);
    g.fillEllipse(oval);
    const float zoom = static_cast<float>(zoomController->zoomFactor);
    g.setColour(juce::Colours::white);
    g.setFont(labelFont().withHeight(k_label_size * zoom));
    g.drawText(juce::String(count), oval, juce::Justification::centred, false);
}

void PrototypeButtonComponent::mouseEnter(const juce::MouseEvent &)
{
    hover = true;
    jclue_writemessage(gensym("objectpalette"), gensym("protobutton"));
    repaint();
}

void PrototypeButtonComponent::mouseExit(const juce::MouseEvent &)
{
    hover = false;
    jclue_clear();
    repaint();
}

void PrototypeButtonComponent::mouseDown(const juce::MouseEvent &)
{
    pressed = true;
    repaint();
}

void PrototypeButtonComponent::mouseUp(const juce::MouseEvent &e)
{
    pressed = false;
    repaint();
    if (!e.mouseWasDraggedSinceMouseDown())
        screen.prototypeButtonClicked(*this); // deletes this
}

void PrototypeButtonComponent::componentMovedOrResized(juce::Component &, bool, bool)
{
    updateComponentBounds();
}

} // namespace vyl::editor
