/*
 * The canvas's coordinate conversions, zooming around a point, the
 * selection or the view's centre, and scrolling a point or a rectangle
 * into view.
 */
#include "patcher_component.h"

#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

void PatcherComponent::componentPositionToCanvas(juce::Component *c, int x, int y, double &cx, double &cy) const
{
    zoomController.componentPositionToCanvas(c, x, y, cx, cy);
}

void PatcherComponent::canvasToComponentPosition(juce::Component *c, double cx, double cy, int &x, int &y) const
{
    zoomController.canvasToComponentPosition(c, cx, cy, x, y);
}

void PatcherComponent::worldToCanvas(int wx, int wy, double &cx, double &cy) const
{
    zoomController.worldToCanvas(wx, wy, cx, cy);
}

// Goes by way of the box layer: the screen point is first made local to boxLayer, and those
// whole-pixel coordinates are what the zoom controller takes as world coordinates.
void PatcherComponent::screenToCanvas(int sx, int sy, double &cx, double &cy) const
{
    juce::Point<int> w = boxLayer.getLocalPoint(nullptr, juce::Point<int>(sx, sy));
    worldToCanvas(w.x, w.y, cx, cy);
}

// The inverse of screenToCanvas, through the same layer. The result is in whole pixels, so a
// canvas position taken there and back can lose its fraction.
void PatcherComponent::canvasToScreen(double cx, double cy, int &sx, int &sy) const
{
    juce::Point<int> w;
    zoomController.canvasToWorld(cx, cy, w.x, w.y);
    juce::Point<int> s = boxLayer.localPointToGlobal(w);
    sx = s.x;
    sy = s.y;
}

// Picks an anchor A in canvas units, changes the zoom, then scrolls so that A lands where it
// should. The anchor is the given point, else the middle of the selection's span, else the middle
// of the view.
void PatcherComponent::ZoomTo(double zoom, bool aroundPoint, t_pt point)
{
    // Values close to 1 snap to it: 1.004 becomes 1.0, while 0.995 itself stays.
    double z = zoom > 0.995 && zoom < 1.005 ? 1.0 : zoom;
    if (std::abs(getZoomFactor() - z) < 0.001)
        return;
    // Read before the zoom changes, as the view is moved to 0, 0 further down.
    int vx = viewport->getViewPositionX(), vy = viewport->getViewPositionY();
    int visibleWidth = viewport->getViewWidth(), visibleHeight = viewport->getViewHeight();
    t_pt A = point;
    int ax = 0, ay = 0;
    if (aroundPoint) {
        canvasToComponentPosition(&contentComponent, A.x, A.y, ax, ay);
    } else if (selectedBoxes.getNumSelected() > 0) {
        std::vector<t_object *> boxes;
        for (SelectableComponent *c : selectedBoxes.getItemArray())
            boxes.push_back(c->getObject());
        t_rect span = {0, 0, 0, 0};
        jpatcher_boxspan(patcher, patcherView, static_cast<long>(boxes.size()), boxes.data(), &span);
        A = {span.x + span.width / 2, span.y + span.height / 2};
    } else {
        componentPositionToCanvas(&contentComponent, vx + accurate_round(visibleWidth / 2.0),
                                  vy + accurate_round(visibleHeight / 2.0), A.x, A.y);
    }
    zoomController.ZoomTo(z);
    viewport->setViewPosition(0, 0, 0);
    doUpdateBounds();
    // A is converted again only now, with the new zoom and bounds in place; ax and ay hold its
    // pixel position under the old ones.
    int nx = 0, ny = 0;
    canvasToComponentPosition(&contentComponent, A.x, A.y, nx, ny);
    // Around a point, A keeps its place in the view: with vx 100, ax 300 and nx 600 the view moves
    // to 400, and A is 200 pixels in, as before. Otherwise A is centred: nx 600 in a view 800 wide
    // gives 200.
    if (aroundPoint)
        viewport->setViewPosition(vx + nx - ax, vy + ny - ay, 0);
    else
        viewport->setViewPosition(accurate_round(nx - visibleWidth / 2.0), accurate_round(ny - visibleHeight / 2.0), 0);
    viewport->constrainVisibleArea();
    for (auto &c : boxComponents)
        c->invalidateAllLayers();
    repaint();
    static t_symbol *const attr_modified = gensym("attr_modified");
    static t_symbol *const zoomfactor = gensym("zoomfactor");
    static t_symbol *const commandupdate = gensym("commandupdate");
    // Told last, so that whoever reads the zoom or the view position in response finds the new
    // ones.
    if (patcherView) {
        object_notify(patcherView, attr_modified, object_attr_get(patcherView, zoomfactor));
        object_method(patcherView, commandupdate);
    }
}

// Puts the point at the view's top left corner, not its middle. A null point does nothing.
void PatcherComponent::scrollViewportTo(const t_pt *p, bool animate)
{
    if (!p || !viewport)
        return;
    int x = 0, y = 0;
    canvasToComponentPosition(viewport->getViewedComponent(), p->x, p->y, x, y);
    viewport->setViewPosition(x, y, animate ? s_scrollanimatetime : 0);
    viewport->constrainVisibleArea();
}

// Scrolls each axis on its own, and only as far as needed.
void PatcherComponent::scrollViewportToShow(const t_rect *r, bool animate)
{
    if (!viewport || !r)
        return;
    doUpdateBounds();
    int vx = viewport->getViewPositionX(), vy = viewport->getViewPositionY();
    double tlx = 0, tly = 0, brx = 0, bry = 0;
    componentPositionToCanvas(&contentComponent, vx, vy, tlx, tly);
    componentPositionToCanvas(&contentComponent, vx + viewport->getViewWidth(), vy + viewport->getViewHeight(), brx,
                              bry);
    // Gives the canvas coordinate for the view's near edge. With 100 to 500 visible, a start of 50
    // gives 50, a start of 450 with length 100 gives 150, and 200 with length 100 leaves 100. The
    // start is tested first, so a rectangle overhanging both edges is shown from its start.
    auto axis = [](double start, double length, double low, double high) {
        if (start < low)
            return start;
        if (start + length > high)
            return start + length - (high - low);
        return low;
    };
    double left = axis(r->x, r->width, tlx, brx), top = axis(r->y, r->height, tly, bry);
    int x = 0, y = 0;
    canvasToComponentPosition(&contentComponent, left, top, x, y);
    if (x != vx || y != vy)
        viewport->setViewPosition(x, y, animate ? s_scrollanimatetime : 0);
    viewport->constrainVisibleArea();
}

void PatcherComponent::scrollSelectedObjectsIntoView(bool animate)
{
    std::vector<t_object *> boxes;
    for (SelectableComponent *c : selectedBoxes.getItemArray())
        boxes.push_back(c->getObject());
    t_rect span = {0, 0, 0, 0};
    if (boxes.empty() ||
        jpatcher_boxspan(patcher, patcherView, static_cast<long>(boxes.size()), boxes.data(), &span) != KERNEL_ERR_NONE)
        return;
    // In canvas units, so the strip left around the selection widens on screen as the zoom grows.
    constexpr double margin = 20;
    t_rect grown = {span.x - margin, span.y - margin, span.width + 2 * margin, span.height + 2 * margin};
    scrollViewportToShow(&grown, animate);
}

} // namespace vyl::editor
