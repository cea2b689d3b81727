/*
 * A sizing grip: its size and place on the box's border, its look, and
 * the press it hands to the canvas.
 */
#include "box_sizing_component.h"

#include "patcher_component.h"
#include "sizing_edges.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/symbol.h"
#include "vyl/preferences.h"

namespace vyl::editor {
namespace {

juce::MouseCursor cursor_for(SizingMode mode)
{
    switch (mode) {
    case SIZING_TOPLEFT:
    case SIZING_BOTTOMRIGHT:
        return juce::MouseCursor::BottomRightCornerResizeCursor;
    case SIZING_TOP:
    case SIZING_BOTTOM:
        return juce::MouseCursor::UpDownResizeCursor;
    case SIZING_TOPRIGHT:
    case SIZING_BOTTOMLEFT:
        return juce::MouseCursor::BottomLeftCornerResizeCursor;
    // Left and right sides end up here.
    default:
        return juce::MouseCursor::LeftRightResizeCursor;
    }
}

/* Where along an edge of length `length` a grip of side s sits. */
double along(double length, double s, double b, bool first, bool last)
{
    // b is half the border's thickness, so an end grip is centred on the middle of the border
    // line. With length 100, side 8 and b 1 it starts at -3 at the first end, at 95 at the last,
    // and at 46 in between.
    if (first)
        return b - s / 2;
    if (last)
        return length - b - s / 2;
    return length / 2 - s / 2;
}

} // namespace

// The cursor follows the sizing mode, not the position, since it shows what a drag will do.
// Listening to the box keeps the grip on its border when the box moves or is resized. A box
// without a canvas leaves the grip without a parent.
BoxSizingComponent::BoxSizingComponent(BoxComponent *box, SizingMode sizingMode, SizingMode position)
    : ZoomableComponent(box->zoomController), boxComponent(box), sizingMode(sizingMode), position(position)
{
    setMouseClickGrabsKeyboardFocus(false);
    setWantsKeyboardFocus(false);
    box->addComponentListener(this);
    setMouseCursor(cursor_for(sizingMode));
    if (box->canvas) {
        box->canvas->getHideWhenDraggingLayer()->addAndMakeVisible(this);
        updateComponentBounds();
    }
}

BoxSizingComponent::~BoxSizingComponent()
{
    // The box is held by a plain pointer, so its component must outlive the grip.
    boxComponent->removeComponentListener(this);
}

double BoxSizingComponent::getSquareSizeForBox(BoxComponent *box)
{
    double zoom = box->canvas->getZoomFactor();
    // At zoom 0.2 a side of 8 would cover 1.6 pixels, so it becomes 2 / 0.2 = 10 units, which is 2
    // pixels again. From zoom 0.25 up it stays 8.
    return static_cast<float>(zoom) * 8.0f < 2.0f ? 2.0 / zoom : 8.0;
}

// Converts the box component's corners to canvas units, takes its margin off each side to reach
// the visible box, and places the grip along each axis separately. A position that is neither left
// nor right is centred across, and one neither top nor bottom is centred down.
void BoxSizingComponent::getBoundsCanvasRelativeForBox(BoxComponent *box, SizingMode position, double &x, double &y,
                                                       double &width, double &height)
{
    PatcherComponent *canvas = box->canvas;
    juce::Rectangle<int> bounds = box->getBounds();
    double left = 0, top = 0, right = 0, bottom = 0;
    canvas->worldToCanvas(bounds.getX(), bounds.getY(), left, top);
    canvas->worldToCanvas(bounds.getRight(), bounds.getBottom(), right, bottom);
    double m = BoxComponent::getMargin();
    double L = left + m, T = top + m, W = right - left - 2 * m, H = bottom - top - 2 * m;
    double s = getSquareSizeForBox(box);
    t_jboxdrawparams params{};
    jbox_getdrawparams(reinterpret_cast<t_jbox *>(box->box), canvas->getPatcherView(), &params);
    double b = params.d_borderthickness / 2;
    x = L + along(W, s, b, is_left_handle(position), is_right_handle(position));
    y = T + along(H, s, b, is_top_handle(position), is_bottom_handle(position));
    width = height = s;
}

void BoxSizingComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    getBoundsCanvasRelativeForBox(boxComponent, position, x, y, width, height);
}

void BoxSizingComponent::paint(juce::Graphics &g, const juce::AffineTransform &transform)
{
    auto s = static_cast<float>(getSquareSizeForBox(boxComponent));
    // Inset by half a unit so that the outline, one unit wide and centred on this edge, ends
    // exactly at the grip's bounds instead of being clipped.
    juce::Rectangle<float> square(0.5f, 0.5f, s - 1, s - 1);
    g.addTransform(transform);
    g.setColour(juce::Colours::white.withAlpha(0.7f));
    g.fillRect(square);
    g.setColour(juce::Colours::black.withAlpha(boxComponent->canvas->getPresentation() ? 1.0f : 0.5f));
    juce::Path outline;
    outline.addRectangle(square);
    g.strokePath(outline, juce::PathStrokeType(1.0f)); // centred on the square's edge
}

void BoxSizingComponent::mouseEnter(const juce::MouseEvent &)
{
    // The hint appears only with this preference on. A missing headline becomes an empty one, and
    // without a text nothing is written.
    if (!preferences_getchar("layoutbubbles"))
        return;
    t_symbol *headline = nullptr, *text = nullptr;
    jclue_getmessage(gensym("jpatcher"), gensym("growbox"), &headline, &text);
    if (text)
        jclue_writetext(0, headline ? headline->s_name : "", text->s_name);
}

void BoxSizingComponent::mouseExit(const juce::MouseEvent &)
{
    jclue_clear();
}

void BoxSizingComponent::mouseDown(const juce::MouseEvent &e)
{
    // The canvas does the sizing; it is told the box and which edges to move. The drag and the
    // release must go to the same canvas with the same box to carry the press on.
    boxComponent->canvas->mouseDown(e, boxComponent, HITTEST_SIZER, sizingMode, false, false);
}

void BoxSizingComponent::mouseDrag(const juce::MouseEvent &e)
{
    boxComponent->canvas->mouseDrag(e, boxComponent);
}

void BoxSizingComponent::mouseUp(const juce::MouseEvent &e)
{
    boxComponent->canvas->mouseUp(e, boxComponent);
}

} // namespace vyl::editor
