/*
 * The inspector button's place beside its box, its look and its mouse.
 */
#include "inspector_button_component.h"

#include "box_component.h"
#include "patcher_component.h"
#include "post_circular_menu.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

namespace {

// Keeps a round button on the left edge of one box and asks the canvas for the box's circular menu
// when it is pressed. The constructor registers as a listener of the box and flags the box as
// having a button, and the destructor undoes both. A move or resize of the box leads to
// updateComponentBounds, with the place worked out in getBoundsCanvasRelative.
constexpr double k_size = 18.0; // screen pixels, at every zoom

} // namespace

InspectorButtonComponent::InspectorButtonComponent(BoxComponent *box)
    : ZoomableComponent(box->zoomController), boxComponent(box)
{
    shadow.setShadowProperties(juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 2, {0, 0}));
    setComponentEffect(&shadow);
    box->addComponentListener(this);
    setInterceptsMouseClicks(true, true);
    box->hasInspectorButton = true;
    box->repaint();
}

InspectorButtonComponent::~InspectorButtonComponent()
{
    // The box may be deleted before its button. The pointer then reads null and there is no
    // listener or flag left to undo.
    if (BoxComponent *box = boxComponent.getComponent()) {
        box->removeComponentListener(this);
        box->hasInspectorButton = false;
        box->repaint();
    }
}

void InspectorButtonComponent::getBoundsCanvasRelativeForBox(BoxComponent *box, double &w, double &h, double &centreY,
                                                             double &left)
{
    double x = 0, y = 0, bw = 0, bh = 0;
    box->getBoundsCanvasRelative(x, y, bw, bh);
    w = h = k_size;
    centreY = y + bh / 2;
    left = x + BoxComponent::getMargin();
}

void InspectorButtonComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    x = y = width = height = 0;
    BoxComponent *box = boxComponent.getComponent();
    if (!box)
        return;
    double centreY = 0, left = 0;
    getBoundsCanvasRelativeForBox(box, width, height, centreY, left);
    // A zoom of zero or less counts as 1, so the divisions below stay defined.
    double zoom = zoomController->zoomFactor > 0 ? zoomController->zoomFactor : 1.0;
    // The size arrives as 18 screen pixels and becomes canvas units here: at zoom 2 it is 9, x
    // lies 7.2 left of the given edge and y 4.5 above the centre.
    width /= zoom;
    height /= zoom;
    x = left - 0.8 * width;
    y = centreY - 0.5 * height;
}

void InspectorButtonComponent::componentMovedOrResized(juce::Component &, bool, bool)
{
    updateComponentBounds();
}

void InspectorButtonComponent::paint(juce::Graphics &g, const juce::AffineTransform &)
{
    // In screen pixels: the button does not grow with the zoom.
    PostCircularMenu::paintLogoCircle(g, 2, 14, isMouseOver(), pressed);
}

void InspectorButtonComponent::mouseEnter(const juce::MouseEvent &)
{
    repaint();
    t_symbol *headline = nullptr, *text = nullptr;
    jclue_getmessage(gensym("jpatcher"), gensym("inspectorbutton"), &headline, &text);
    if (headline && text)
        jclue_writetext(0, headline->s_name, text->s_name);
}

void InspectorButtonComponent::mouseExit(const juce::MouseEvent &)
{
    repaint();
    jclue_clear();
}

void InspectorButtonComponent::mouseDown(const juce::MouseEvent &)
{
    pressed = true;
    repaint();
    // The pressed state is set before this point because showCircleMenuFor deletes the button: no
    // member may be touched after that call.
    BoxComponent *box = boxComponent.getComponent();
    if (box && jpatcher_is_box_namespace(box->getCanvas()->getPatcher()))
        box->getCanvas()->showCircleMenuFor(box); // deletes this button
}

void InspectorButtonComponent::mouseDrag(const juce::MouseEvent &e)
{
    // Dragging off the button releases its pressed look and dragging back restores it; repainting
    // happens only on a change.
    bool over = contains(e.getPosition());
    if (over != pressed) {
        pressed = over;
        repaint();
    }
}

void InspectorButtonComponent::mouseUp(const juce::MouseEvent &)
{
    pressed = false;
    repaint();
}

} // namespace vyl::editor
