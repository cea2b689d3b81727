/*
 * The view-holder box component: its outline, and the clicks it lets
 * through to what lies behind it.
 */
#include "view_holder_box_component.h"

#include "patcher_component.h"
#include "vyl/internal/jboxview.h"
#include "vyl/attr_args.h"
#include "vyl/jbox.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// Outlines a box that contains another view and decides, point by point, whether the mouse meets
// the box or falls through it. In a locked canvas hitTest tries the drag-scroll keys first, then
// asks clickPassesThroughContents, and last the base class. The switches are read from the box's
// attributes at each call, so a change counts from the next click or paint.
bool box_flag(t_object *box, const char *name)
{
    return object_attr_getlong(box, gensym(name)) != 0;
}

} // namespace

ViewHolderBoxComponent::ViewHolderBoxComponent(PatcherComponent *c, t_object *b) : BoxComponent(c, b)
{
    object_attr_setlong(box, gensym("growboth"), 1);
    setInterceptsMouseClicks(false, true); // the contained view takes the clicks, the holder not
    if (TextfieldComponent *text = getTextfieldComponent())
        text->setVisible(false);
}

bool ViewHolderBoxComponent::lockedDragScroll() const
{
    return box_flag(box, "lockeddragscroll");
}

void ViewHolderBoxComponent::forgetContainedComponent()
{
    setContainedComponent(nullptr, true);
}

void ViewHolderBoxComponent::paintOverChildren(juce::Graphics &g, const juce::AffineTransform &transform)
{
    if (getCanvas()->getPatcherView() && box) {
        const int m = getMarginForScreen();
        const bool framed = box_flag(box, "viewvisibility") && box_flag(box, "border");
        // A framed box keeps its black outline locked or not; the light blue one shows only while
        // unlocked.
        if (framed || !getCanvas()->getLocked()) {
            g.setColour(framed ? juce::Colours::black : juce::Colours::lightblue);
            g.drawRect(m, m, getWidth() - 2 * m, getHeight() - 2 * m, 1);
        }
    }
    BoxComponent::paintOverChildren(g, transform);
}

bool ViewHolderBoxComponent::clickPassesThroughContents(double cx, double cy)
{
    if (!getContainedComponent() || !box_flag(box, "clickthrough"))
        return false;
    t_object *view = getCanvas()->getPatcherView();
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(box, view, &r);
    long part = 0, index = 0;
    t_object *hit = nullptr;
    // The hit test gets the point relative to the box's corner in this view: for a box at (50,
    // 20), canvas point (60, 25) is tested as (10, 5).
    jboxview_hittest(box, view, &part, &hit, &index, cx - r.x, cy - r.y);
    return hit == nullptr;
}

bool ViewHolderBoxComponent::hitTest(int x, int y)
{
    if (!getCanvas()->getLocked())
        return BoxComponent::hitTest(x, y);
    const juce::ModifierKeys mods = juce::ModifierKeys::currentModifiers;
    // The plain component test skips both the click-through and the base class's rules, so a drag
    // can also start over an empty spot of the contents.
    if (mods.isCommandDown() && mods.isShiftDown() && lockedDragScroll())
        return juce::Component::hitTest(x, y);
    double cx = 0, cy = 0;
    getCanvas()->worldToCanvas(x + getX(), y + getY(), cx, cy);
    if (clickPassesThroughContents(cx, cy))
        return false;
    return BoxComponent::hitTest(x, y);
}

} // namespace vyl::editor
