/*
 * Sizing the initial window rectangle (see open_rect_sizing_gesture.h).
 */
#include "open_rect_sizing_gesture.h"

#include <cmath>

#include "patcher_component.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

namespace {

// How far from the rectangle's edges a press sizes it.
constexpr double grab_distance = 2.0;

} // namespace

// The owner's limits are asked first, then the press point is compared with the width and height
// in force. With a width of 600 and a height of 400, a point at x 598 to 602 takes the right edge
// if its y is below 402.
OpenRectSizingGesture::Edges OpenRectSizingGesture::edgesAt(t_pt at) const
{
    static t_symbol *const cansizeopenrect = gensym("cansizeopenrect");
    t_object *patcher = canvas.getPatcher(), *view = canvas.getPatcherView();
    t_atom_long canRight = 1, canBottom = 1;
    t_object *owner = view ? object_attr_getobj(view, gensym("owner")) : nullptr;
    // Both flags start at 1, so an owner without this method, or a view with no owner, leaves both
    // edges free.
    if (owner && zgetfn(owner, cansizeopenrect))
        object_method(owner, cansizeopenrect, &canRight, &canBottom);
    Edges edges;
    // This is set wherever the point lies, even far from an edge, so callers must test any() to
    // learn whether an edge was hit.
    edges.deviceWidth = !canBottom;
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(patcher, gensym("openrect"), 4, r);
    double W = r[2], H = r[3];
    if (edges.deviceWidth) {
        W = object_attr_getfloat(patcher, gensym("devicewidth"));
        H = object_attr_getfloat(patcher, gensym("deviceheight"));
    }
    // The edges are measured from the canvas origin, where the window's
    // content begins.
    edges.right = canRight && W > 0 && std::abs(at.x - W) <= grab_distance && (H < 1.0 || at.y < H + grab_distance);
    // A height of 0 offers no bottom edge, and a width under 1 puts no sideways limit on the grab.
    edges.bottom = canBottom && H != 0 && std::abs(at.y - H) <= grab_distance && (W < 1.0 || at.x < W + grab_distance);
    return edges;
}

juce::MouseCursor OpenRectSizingGesture::cursorAt(t_pt at) const
{
    Edges e = edgesAt(at);
    return e.right && e.bottom ? juce::MouseCursor::BottomRightCornerResizeCursor
           : e.right           ? juce::MouseCursor::RightEdgeResizeCursor
           : e.bottom          ? juce::MouseCursor::BottomEdgeResizeCursor
                               : juce::MouseCursor::NormalCursor;
}

bool OpenRectSizingGesture::claimPress(const juce::MouseEvent &e, long)
{
    return begin(canvas.canvasPointOf(e));
}

void OpenRectSizingGesture::dragStep(const juce::MouseEvent &e)
{
    drag(canvas.canvasDistanceFromPress(e));
}

bool OpenRectSizingGesture::begin(t_pt at)
{
    Edges edges = edgesAt(at);
    if (!edges.any())
        return false;
    sizing = edges;
    t_object *patcher = canvas.getPatcher();
    // Fills x, y, width and height in one call, which relies on t_rect holding four doubles in
    // that order.
    object_attr_getdouble_array(patcher, gensym("openrect"), 4, &start.x);
    if (sizing.deviceWidth)
        start.width = object_attr_getfloat(patcher, gensym("devicewidth"));
    // Opened before the first drag step changes an attribute, so that the whole drag undoes as one
    // step. end() does not close it; transactionOpen marks it as open on the canvas.
    jpatchercontroller_begintransaction_localized(
        jpatcher_get_controller(patcher),
        gensym(sizing.deviceWidth ? "Change Device Width" : "Change Initial Window Position"));
    canvas.transactionOpen = true;
    canvas.notifyListeners([this](PatcherComponentListener &l) { l.sizeOpenRectBegin(&canvas); });
    return true;
}

// The distance counts from the press, not from the last step, so it is added to the starting size:
// from 600, steps of 30 and then 50 give 630 and then 650.
void OpenRectSizingGesture::drag(juce::Point<double> moved)
{
    constexpr double smallest = 5.0;
    double width = start.width, height = start.height;
    if (sizing.right || sizing.deviceWidth)
        width += moved.x;
    if (sizing.bottom)
        height += moved.y;
    width = std::max(width, smallest);
    height = std::max(height, smallest);
    t_object *controller = jpatcher_get_controller(canvas.getPatcher());
    if (sizing.deviceWidth) {
        t_atom a;
        atom_setfloat(&a, width);
        jpatchercontroller_setpatcherattr(controller, gensym("devicewidth"), 1, &a);
    } else {
        // The attribute is set as a whole rectangle, so the position from the press is written
        // back unchanged.
        t_atom a[4];
        atom_setfloat(a, start.x);
        atom_setfloat(a + 1, start.y);
        atom_setfloat(a + 2, width);
        atom_setfloat(a + 3, height);
        jpatchercontroller_setpatcherattr(controller, gensym("openrect"), 4, a);
    }
    canvas.getContentComponent()->repaint();
    canvas.notifyListeners([this](PatcherComponentListener &l) { l.sizedOpenRect(&canvas); });
}

void OpenRectSizingGesture::end()
{
    if (!isActive())
        return;
    // Cleared before the listeners run, so isActive() is already false and getEdges() empty when
    // they are called.
    sizing = {};
    canvas.notifyListeners([this](PatcherComponentListener &l) { l.sizeOpenRectEnd(&canvas); });
}

} // namespace vyl::editor
