/*
 * The canvas content component: the background for the view's mode, the
 * shading and outline of the patcher's window size, the grid drawn from a
 * tile of about 512 pixels that holds a whole number of grid cells, the
 * rubber band and the drag-over frame; the events it hands to the canvas;
 * and Tab and Shift-Tab between the boxes of a locked view.
 */
#include "patcher_content_component.h"

#include <cmath>

#include "patcher_component.h"
#include "vyl/internal/active_canvas.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatcher_bgcolor.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatcher.h"
#include "vyl/internal/zoom_controller.h"

namespace vyl::editor {

namespace {

// A tile about this many pixels wide holds a whole number of grid cells,
// so one image fill covers the view.
constexpr double grid_tile_target = 512.0;

// One axis of the grid tile: its length in whole pixels, and the error, which is that length less
// the exact length of its cells. A negative error means the tile is too short, so later tiles fall
// behind the exact grid.
struct TileAxis {
    int pixels;
    double error;
};

// Rounds the number of cells first and the pixels second. With a spacing of 13.3, 512 / 13.3 is
// 38.5 and rounds down to 38 cells, or 505.4 pixels, so the tile is 505 pixels with an error of
// -0.4.
TileAxis grid_tile_axis(double spacing)
{
    // A cell this large is a tile of its own. Without this case a spacing of 1100 would round to 0
    // cells and give a tile of no width.
    if (spacing >= grid_tile_target)
        return {accurate_round(spacing), accurate_round(spacing) - spacing};
    double cells = accurate_round(grid_tile_target / spacing) * spacing;
    return {accurate_round(cells), accurate_round(cells) - cells};
}

// Where the tile starts so that its cells stay on the exact grid: the
// origin's offset into a cell, less the drift whole-pixel tiles have
// gathered up to the view position.
int grid_anchor(int origin, double spacing, int viewPosition, const TileAxis &tile)
{
    // For an origin of 100, a spacing of 13.3 and a view at 2020: 100 is 7 cells and 6.9 pixels,
    // so the phase is 7. Four tiles of 505 pixels have drifted by -1.6, which rounds to -2, and
    // the anchor is 9. The tile at the view then starts at 2029, where the exact grid has 2028.5.
    double cells = origin / spacing;
    int phase = accurate_round((cells - std::trunc(cells)) * spacing);
    // Whole tiles before the view, by integer division. The tile must be at least one pixel long.
    int tiles = viewPosition / tile.pixels;
    return phase - accurate_round(tiles * tile.error);
}

} // namespace

PatcherContentComponent::PatcherContentComponent(PatcherComponent *canvas) : patcherComponent(canvas)
{
    setWantsKeyboardFocus(true);
    // As a focus container this component confines Tab to its own children, and the traverser made
    // below picks the order.
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
}

// This and the other mouse handlers pass the event on unconverted, so its position stays relative
// to this component and not to the canvas.
void PatcherContentComponent::mouseMove(const juce::MouseEvent &e)
{
    patcherComponent->mouseMove(e);
}

void PatcherContentComponent::mouseEnter(const juce::MouseEvent &e)
{
    patcherComponent->mouseEnter(e);
}

void PatcherContentComponent::mouseExit(const juce::MouseEvent &e)
{
    patcherComponent->mouseExit(e);
}

void PatcherContentComponent::mouseDown(const juce::MouseEvent &e)
{
    patcherComponent->mouseDown(e);
}

void PatcherContentComponent::mouseDrag(const juce::MouseEvent &e)
{
    patcherComponent->mouseDrag(e);
}

void PatcherContentComponent::mouseUp(const juce::MouseEvent &e)
{
    patcherComponent->mouseUp(e);
}

void PatcherContentComponent::mouseDoubleClick(const juce::MouseEvent &e)
{
    patcherComponent->mouseDoubleClick(e);
}

// The canvas's answer decides whether the key is used up here or offered to the parent components.
bool PatcherContentComponent::keyPressed(const juce::KeyPress &key)
{
    return patcherComponent->keyPressedFromContentComponent(key);
}

bool PatcherContentComponent::keyStateChanged(bool isKeyDown)
{
    patcherComponent->keyStateChangedFromContentComponent(isKeyDown);
    // The canvas is told, but the change is not claimed, so the parents hear of it too.
    return false;
}

juce::String PatcherContentComponent::getTooltip()
{
    return patcherComponent->getTooltip();
}

int PatcherContentComponent::getDelayBeforeTipAppears()
{
    return patcherComponent->getDelayBeforeTipAppears();
}

bool PatcherContentComponent::updateTooltipBounds(const juce::String &text, juce::Point<int> mousePosition,
                                                  juce::Rectangle<int> parentArea, juce::Rectangle<int> &bounds)
{
    return patcherComponent->updateTooltipBounds(text, mousePosition, parentArea, bounds);
}

// The caller owns the traverser, which keeps a plain pointer to the canvas and so must not outlive
// it.
std::unique_ptr<juce::ComponentTraverser> PatcherContentComponent::createKeyboardFocusTraverser()
{
    return std::make_unique<PatcherKeyboardFocusTraverser>(patcherComponent);
}

bool PatcherContentComponent::isActiveCanvas() const
{
    juce::Component *top = getTopLevelComponent();
    if (!top || !top->isOpaque())
        return false;
    // The nearest enclosing source decides; one further out is not asked, even when the nearest
    // names another canvas.
    for (juce::Component *c = getParentComponent(); c; c = c->getParentComponent())
        if (auto *frame = dynamic_cast<ActivePatcherComponentSource *>(c))
            return frame->getActivePatcherComponent() == patcherComponent;
    return false;
}

juce::Colour PatcherContentComponent::getEditingBackgroundColour() const
{
    t_jrgba rgba = {1, 1, 1, 1};
    if (jpatcher_get_editing_bgcolor(patcherComponent->getPatcher(), &rgba) != KERNEL_ERR_NONE)
        rgba = {1, 1, 1, 1};
    juce::Colour colour = juce_color_from_jrgba(&rgba);
    // The active canvas drops the colour's transparency; elsewhere it stays, so that what lies
    // behind can show through.
    return isActiveCanvas() ? colour.withAlpha(1.0f) : colour;
}

juce::Colour PatcherContentComponent::getLockedBackgroundColour() const
{
    // A view without a holder is shown inside a box, whose background
    // mode the patcher's colour then follows.
    static t_symbol *const getholder = gensym("getholder");
    t_jrgba rgba = {1, 1, 1, 1};
    jpatcher_get_bgcolor(patcherComponent->getPatcher(), &rgba);
    t_object *view = patcherComponent->getPatcherView();
    t_object *holder = nullptr;
    if (view)
        object_method(view, getholder, &holder);
    // Also reached when there is no view at all, as the holder then stays null.
    if (!holder)
        jpatcher_bgcolor_override(patcherComponent->getPatcher(), &rgba);
    juce::Colour colour = juce_color_from_jrgba(&rgba);
    return isActiveCanvas() ? colour.withAlpha(1.0f) : colour;
}

// The window size is shown only in the mode the patcher opens in: a patcher with
// "openinpresentation" set shows it in presentation and not in patching. A missing view counts as
// patching.
bool PatcherContentComponent::showsWindowRegion() const
{
    static t_symbol *const presentation = gensym("presentation");
    static t_symbol *const openinpresentation = gensym("openinpresentation");
    t_object *view = patcherComponent->getPatcherView();
    bool shown = view && object_attr_getlong(view, presentation) != 0;
    return shown == (object_attr_getlong(patcherComponent->getPatcher(), openinpresentation) != 0);
}

// From the component position of canvas 0, 0 to the corner the patcher's
// device size, else its "openrect" size, gives; the component's own edge
// where neither names one.
juce::Rectangle<int> PatcherContentComponent::windowRegion() const
{
    static t_symbol *const devicewidth = gensym("devicewidth");
    static t_symbol *const deviceheight = gensym("deviceheight");
    static t_symbol *const openrect = gensym("openrect");
    t_object *patcher = patcherComponent->getPatcher();
    auto *self = const_cast<PatcherContentComponent *>(this);
    juce::Point<int> origin, corner;
    patcherComponent->canvasToComponentPosition(self, 0, 0, origin.x, origin.y);
    double dw = object_attr_getfloat(patcher, devicewidth), dh = object_attr_getfloat(patcher, deviceheight);
    double rect[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(patcher, openrect, 4, rect);
    // Each axis chooses for itself. With a device size of 0 by 300 and an "openrect" size of 640
    // by 480, the corner is at canvas 640, 300.
    if (dw != 0 || dh != 0 || rect[2] > 0 || rect[3] > 0)
        patcherComponent->canvasToComponentPosition(self, dw != 0 ? dw : rect[2], dh != 0 ? dh : rect[3], corner.x,
                                                    corner.y);
    if (corner.x == 0)
        corner.x = getWidth();
    if (corner.y == 0)
        corner.y = getHeight();
    // Nothing here keeps the size from being negative; the outline clamps it before use.
    return {origin.x, origin.y, corner.x - origin.x, corner.y - origin.y};
}

// A patcher with boxes far out makes this component millions of pixels
// wide: what is painted is cut to the area being painted first, as the
// toolkit's edge tables overflow on rectangles that large.
void PatcherContentComponent::paintWindowRegion(juce::Graphics &g, juce::Colour background, bool outline)
{
    juce::Rectangle<int> region = windowRegion();
    juce::Rectangle<int> painted = g.getClipBounds();
    if (!outline) {
        // Cutting to the painted area comes before the subtraction, so the list never holds a
        // rectangle larger than the clip.
        juce::RectangleList<int> outside(getLocalBounds().getIntersection(painted));
        outside.subtract(region);
        g.setColour(background.contrasting(0.05f));
        g.fillRectList(outside);
        return;
    }
    g.setColour(background.contrasting(0.7f));
    // The frame lies one pixel outside the region on each side: a region of 640 by 480 at 0, 0
    // gives 642 by 482 at -1, -1, with the right edge at x 640.
    juce::Rectangle<int> frame(region.getX() - 1, region.getY() - 1, juce::jmax(0, region.getWidth()) + 2,
                               juce::jmax(0, region.getHeight()) + 2);
    // Each edge is cut by itself. Cutting the whole frame first would draw false lines along the
    // border of the painted area.
    for (auto edge : {frame.withHeight(1), frame.withTop(frame.getBottom() - 1), frame.withWidth(1),
                      frame.withLeft(frame.getRight() - 1)})
        g.fillRect(edge.getIntersection(painted));
}

void PatcherContentComponent::paint(juce::Graphics &g)
{
    if (patcherComponent->getLocked()) {
        g.fillAll(getLockedBackgroundColour());
        return;
    }
    juce::Colour background = getEditingBackgroundColour();
    g.fillAll(background);
    // The order matters: the shading goes under the grid, so the grid stays visible outside the
    // window size, and the outline goes over it.
    bool region = showsWindowRegion();
    if (region)
        paintWindowRegion(g, background, false);
    paintGridWithTiledImage(g);
    if (region)
        paintWindowRegion(g, background, true);
}

// Rebuilds the tile only when the zoomed spacing, the line or dot style or the colour has changed,
// so it is cheap to call at every paint.
void PatcherContentComponent::makeGridBrushImageCurrent()
{
    static t_symbol *const grid = gensym("grid");
    t_jrgba rgba = {1, 1, 1, 1};
    if (jpatcher_get_editing_bgcolor(patcherComponent->getPatcher(), &rgba) != KERNEL_ERR_NONE)
        rgba = {1, 1, 1, 1};
    juce::Colour colour = juce_color_from_jrgba(&rgba);
    double gx = 0, gy = 0;
    jpatcher_get_gridsize(patcherComponent->getPatcher(), &gx, &gy);
    if (gx == 0 || gy == 0) {
        // A spacing of zero is the mark for no grid, which paintGridWithTiledImage and
        // paintsAlikeWhenScrolled both test.
        gridSpacingX = gridSpacingY = 0;
        return;
    }
    double zoom = patcherComponent->getZoomFactor();
    double sx = gx * zoom, sy = gy * zoom;
    // Written as a negation so that NaN is turned away too. The last tile and its spacing stay as
    // they were.
    if (!(sx > 0) || !(sy > 0))
        return;
    t_object *view = patcherComponent->getPatcherView();
    bool lines = view && object_attr_getlong(view, grid) != 0;
    if (gridBrush.isValid() && sx == gridSpacingX && sy == gridSpacingY && lines == gridBrushLines &&
        colour == gridBrushColour)
        return;
    TileAxis ax = grid_tile_axis(sx), ay = grid_tile_axis(sy);
    // The image starts out clear, so the background and the shading show between the lines or
    // dots.
    gridBrush = juce::Image(juce::Image::ARGB, juce::jmax(1, ax.pixels), juce::jmax(1, ay.pixels), true);
    gridSpacingX = sx, gridSpacingY = sy;
    gridTileErrorX = ax.error, gridTileErrorY = ay.error;
    gridBrushLines = lines;
    gridBrushColour = colour;
    juce::Graphics tile(gridBrush);
    int w = gridBrush.getWidth(), h = gridBrush.getHeight();
    tile.setColour(colour.contrasting(lines ? 0.1f : 0.2f));
    // Each position is rounded from the exact product, not summed, so errors do not build up: 13.3
    // gives 0, 13, 27, 40. The line at the tile's far edge is left out, as it is the first line of
    // the next tile.
    for (int i = 0, x = 0; (x = accurate_round(i * sx)) < w; ++i) {
        if (lines) {
            tile.fillRect(x, 0, 1, h);
            continue;
        }
        for (int j = 0, y = 0; (y = accurate_round(j * sy)) < h; ++j)
            tile.fillRect(x, y, 1, 1);
    }
    // Rows span the whole tile, so they are drawn once, outside the column loop; for dots the
    // condition ends the loop at once.
    for (int j = 0, y = 0; lines && (y = accurate_round(j * sy)) < h; ++j)
        tile.fillRect(0, y, w, 1);
}

// Needs a tile already made, since grid_anchor divides by its size.
juce::Point<int> PatcherContentComponent::gridTileAnchor(juce::Point<int> viewPosition) const
{
    juce::Point<int> origin;
    patcherComponent->canvasToComponentPosition(const_cast<PatcherContentComponent *>(this), 0, 0, origin.x, origin.y);
    TileAxis ax = {gridBrush.getWidth(), gridTileErrorX}, ay = {gridBrush.getHeight(), gridTileErrorY};
    return {grid_anchor(origin.x, gridSpacingX, viewPosition.x, ax),
            grid_anchor(origin.y, gridSpacingY, viewPosition.y, ay)};
}

void PatcherContentComponent::paintGridWithTiledImage(juce::Graphics &g)
{
    PatcherViewport *viewport = patcherComponent->getViewport();
    juce::Point<int> at = viewport->getViewPosition();
    int w = viewport->getMaximumVisibleWidth(), h = viewport->getMaximumVisibleHeight();
    // Must come before the anchor is worked out, which uses the tile's size, spacing and error.
    makeGridBrushImageCurrent();
    if (!(gridSpacingX > 0) || !(gridSpacingY > 0))
        return;
    juce::Point<int> anchor = gridTileAnchor(at);
    g.setFillType(juce::FillType(gridBrush, juce::AffineTransform::translation(anchor.toFloat())));
    g.fillRect(at.x, at.y, w, h);
}

// The grid is drawn over the visible area only, from a tile whose whole
// pixels drift from the exact grid: it moves with the content while the
// tile's anchor stays.  The drop frame keeps to the view.
bool PatcherContentComponent::paintsAlikeWhenScrolled(juce::Point<int> from, juce::Point<int> to) const
{
    if (!patcherComponent->getCurrentBackgroundColour().isOpaque() || patcherComponent->getGestures().drop.isShowing())
        return false;
    bool grid = !patcherComponent->getLocked() && gridBrush.isValid() && gridSpacingX > 0 && gridSpacingY > 0;
    // With a 505 pixel tile and an error of -0.4, views at 0 and 505 share an anchor, as the drift
    // still rounds to 0. At 1010 it is -0.8 and rounds to -1, so the grid must be painted anew.
    return !grid || gridTileAnchor(from) == gridTileAnchor(to);
}

void PatcherContentComponent::paintOverChildren(juce::Graphics &g)
{
    static t_symbol *const getvisiblecanvasrect = gensym("getvisiblecanvasrect");
    patcherComponent->getGestures().rubberBand.paint(g, patcherComponent->getLayerContainer()->getPosition());
    t_object *view = patcherComponent->getPatcherView();
    if (patcherComponent->getGestures().drop.isShowing() && view) {
        t_rect seen = {0, 0, 0, 0};
        object_method(view, getvisiblecanvasrect, &seen);
        juce::Point<int> tl, br;
        patcherComponent->canvasToComponentPosition(this, seen.x, seen.y, tl.x, tl.y);
        // Both corners are converted, so the frame follows the zoom and the canvas offset.
        patcherComponent->canvasToComponentPosition(this, seen.x + seen.width, seen.y + seen.height, br.x, br.y);
        g.setColour(juce::Colours::mediumblue.withAlpha(0.25f));
        g.drawRect(juce::Rectangle<int>(tl, br), 6);
    }
}

juce::Component *PatcherKeyboardFocusTraverser::followFocusAttribute(juce::Component *current,
                                                                     t_symbol *attribute) const
{
    auto *boxComponent = dynamic_cast<BoxComponent *>(current);
    // Null here, as at each later check, makes the callers use their fallback; so in an unlocked
    // view Tab does not follow the attributes.
    if (!boxComponent || !boxComponent->box || !patcherComponent->getLocked())
        return nullptr;
    t_symbol *name = object_attr_getsym(boxComponent->box, attribute);
    if (!name || name == gensym(""))
        return nullptr;
    t_object *patcher = patcherComponent->getPatcher();
    // A box's name wins over an id of the same text.
    t_object *target = jpatcher_getnamedbox(patcher, name);
    if (!target)
        target = jpatcher_getboxfromid(patcher, name);
    BoxComponent *found = target ? patcherComponent->boxComponentFromBox(target) : nullptr;
    // A target that has no component here or takes no focus ends the search; its own attribute is
    // not followed further.
    return found && found->getWantsKeyboardFocus() ? found : nullptr;
}

juce::Component *PatcherKeyboardFocusTraverser::getNextComponent(juce::Component *current)
{
    static t_symbol *const nextfocus = gensym("nextfocus");
    juce::Component *next = followFocusAttribute(current, nextfocus);
    // With no box to go to, Tab gives the focus back to the content component, which receives the
    // canvas's keys.
    return next ? next : patcherComponent->getContentComponent();
}

juce::Component *PatcherKeyboardFocusTraverser::getPreviousComponent(juce::Component *current)
{
    static t_symbol *const prevfocus = gensym("prevfocus");
    juce::Component *previous = followFocusAttribute(current, prevfocus);
    // Going backwards, the fallback is the canvas itself, not its content component.
    return previous ? previous : patcherComponent;
}

} // namespace vyl::editor
