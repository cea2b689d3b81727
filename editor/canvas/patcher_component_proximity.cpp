/*
 * What the mouse is near on the canvas (a box, an inlet or outlet, a
 * cord) and the listeners told as that changes; the short history of
 * mouse positions behind the direction of motion; and the proximity rules
 * that pick the inlet or outlet a pending cord's loose end would take:
 * the boxes near the mouse, ahead of its motion, on the far side of the
 * cord's fixed box, and able to take the connection.
 */
#include <algorithm>
#include <cmath>

#include "cell_index.h"
#include "patcher_component.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/jpatchline.h"

namespace vyl::editor {

namespace {

constexpr size_t history_kept = 10;
constexpr double still_squared = 16;    // under 4 units of motion: no direction
constexpr double direction_reach = 200; // how far ahead the motion looks
constexpr double dragged_square = 200;  // the search square while a cord is dragged
constexpr double laid_square = 2;       // ... and while it is laid click by click

using Boxes = std::vector<t_atom>;

// Runs a filter of the patcher's that keeps boxes in place and shortens the count.
template <typename F>
void keep(Boxes &boxes, F &&filter)
{
    auto n = static_cast<long>(boxes.size());
    if (n == 0)
        return;
    filter(&n, boxes.data());
    boxes.resize(static_cast<size_t>(std::max(0L, n)));
}

// The fixed end of a pending cord: its box and number.
struct FixedEnd {
    t_object *box;
    long index;
};

FixedEnd fixed_end_of(t_object *cord, bool inletSearch)
{
    if (inletSearch)
        return {jpatchline_get_box1(cord), jpatchline_get_outletnum(cord)};
    return {jpatchline_get_box2(cord), jpatchline_get_inletnum(cord)};
}

} // namespace

void PatcherComponent::updateMouseNearParameters(t_hittestresult hit, juce::Component *near, t_atom_long index)
{
    if (hit == mouseNearHit && near == mouseNearComponent.getComponent() && index == mouseNearIndex)
        return;
    using Call = void (PatcherComponentListener::*)(PatcherComponent *);
    auto tell = [this](Call call) {
        if (call)
            for (auto k = listeners.size(); k-- > 0;)
                (listeners[k].get()->*call)(this);
    };
    auto exit_of = [](t_hittestresult h) -> Call {
        switch (h) {
        case HITTEST_CONTENT: return &PatcherComponentListener::mouseExitBox;
        case HITTEST_INLET: return &PatcherComponentListener::mouseExitInletArea;
        case HITTEST_OUTLET: return &PatcherComponentListener::mouseExitOutletArea;
        case HITTEST_LINE: return &PatcherComponentListener::mouseExitLine;
        case HITTEST_LINE_LOCKED: return &PatcherComponentListener::mouseExitLineLocked;
        default: return nullptr;
        }
    };
    auto enter_of = [](t_hittestresult h) -> Call {
        switch (h) {
        case HITTEST_CONTENT: return &PatcherComponentListener::mouseEnterBox;
        case HITTEST_INLET: return &PatcherComponentListener::mouseEnterInletArea;
        case HITTEST_OUTLET: return &PatcherComponentListener::mouseEnterOutletArea;
        case HITTEST_LINE: return &PatcherComponentListener::mouseEnterLine;
        case HITTEST_LINE_LOCKED: return &PatcherComponentListener::mouseEnterLineLocked;
        default: return nullptr;
        }
    };
    tell(exit_of(mouseNearHit));
    mouseNearHit = hit;
    mouseNearComponent = near;
    mouseNearIndex = index;
    tell(enter_of(hit));
    if (hit == HITTEST_CONTENT)
        if (auto *box = dynamic_cast<BoxComponent *>(mouseNearComponent.getComponent()))
            box->showAnnotation();
}

void PatcherComponent::mouseEnter(const juce::MouseEvent &e)
{
    if (insideMouseDown || !e.source.canHover() || mouseOverCanvas)
        return;
    mouseOverCanvas = true;
    tellEnclosingBox(e, true);
}

void PatcherComponent::mouseExit(const juce::MouseEvent &e)
{
    if (insideMouseDown)
        return;
    // The toolkit says "exit" for a move from the content onto a box too:
    // only a pointer off the canvas has left it.
    bool left = !getScreenBounds().contains(e.getScreenPosition());
    if (e.source.canHover() && left && mouseOverCanvas) {
        mouseOverCanvas = false;
        tellEnclosingBox(e, false);
    }
    if (left || !e.source.canHover())
        updateMouseNearParameters(HITTEST_NONE, nullptr, 0);
}

void PatcherComponent::tellEnclosingBox(const juce::MouseEvent &e, bool entering)
{
    auto *box = findParentComponentOfClass<BoxComponent>();
    auto *outer = box ? box->findParentComponentOfClass<PatcherComponent>() : nullptr;
    if (!outer)
        return;
    juce::Component::SafePointer<BoxComponent> alive(box);
    box->tellBoxListeners(entering ? "boxmouseenter" : "boxmouseleave", e.getEventRelativeTo(box));
    if (!alive)
        return;
    if (!entering)
        box->clearAnnotation();
    else if (outer->getLocked())
        box->showAnnotation();
}

void PatcherComponent::addMousePositionToHistory(const juce::MouseEvent &e)
{
    mouseHistory.insert(mouseHistory.begin(), canvasPointOf(e));
    if (mouseHistory.size() > history_kept)
        mouseHistory.pop_back();
}

bool PatcherComponent::getMouseDragLine(juce::Line<float> &line) const
{
    if (mouseHistory.size() < 2)
        return false;
    t_pt newest = mouseHistory.front(), oldest = mouseHistory.back();
    double dx = newest.x - oldest.x, dy = newest.y - oldest.y;
    double squared = dx * dx + dy * dy;
    if (squared < still_squared)
        return false;
    double length = std::sqrt(squared);
    line = {float(newest.x), float(newest.y), float(newest.x + dx / length * direction_reach),
            float(newest.y + dy / length * direction_reach)};
    return true;
}

// The boxes by the square cells of the canvas their patching rectangle
// covers, so that a search near the mouse visits only nearby boxes.  Made
// when first asked after the boxes changed.
struct BoxGrid {
    std::vector<t_object *> order; // the patcher's box order
    CellIndex cells{128};

    explicit BoxGrid(t_object *patcher)
    {
        static t_symbol *const patching_rect = gensym("patching_rect");
        long n = 0;
        t_atom *all = nullptr;
        if (jpatcher_getboxes(patcher, &n, &all) != KERNEL_ERR_NONE)
            return;
        for (long k = 0; k < n; ++k) {
            auto *box = static_cast<t_object *>(atom_getobj(all + k));
            t_rect r;
            if (!box || jbox_get_rect_for_sym(box, patching_rect, &r) != KERNEL_ERR_NONE)
                continue;
            order.push_back(box);
            cells.add(r.x, r.y, r.width, r.height, order.size() - 1);
        }
        sysmem_freeptr(all);
    }
};

std::vector<t_atom> PatcherComponent::nearBoxes(double x, double y, double side)
{
    if (!boxGrid)
        boxGrid = std::make_shared<BoxGrid>(patcher);
    t_rect square = {x - side / 2, y - side / 2, side, side};
    std::vector<size_t> found = boxGrid->cells.near(square.x, square.y, side, side);
    Boxes out(found.size());
    for (size_t k = 0; k < found.size(); ++k)
        atom_setobj(&out[k], boxGrid->order[found[k]]);
    // The patcher's own test decides, as for any rectangle.
    static t_symbol *const patching_rect = gensym("patching_rect");
    keep(out, [&](long *n, t_atom *boxes) {
        return jpatcher_rectintersectsboxrect(patcher, &square, patching_rect, n, boxes);
    });
    return out;
}

// What the pending cords' loose end looks for: inlets when the cords
// hang from outlets, outlets when they hang from inlets.
struct LooseEndSearch {
    bool inletSearch;
    std::vector<FixedEnd> fixedEnds; // each cord's, the first cord's first

    explicit LooseEndSearch(const std::vector<t_object *> &cords)
        : inletSearch(jpatchline_get_box1(cords.front()) != nullptr)
    {
        for (t_object *cord : cords)
            fixedEnds.push_back(fixed_end_of(cord, inletSearch));
    }
    const FixedEnd &first() const
    {
        return fixedEnds.front();
    }
    t_hittestresult wanted() const
    {
        return inletSearch ? HITTEST_INLET : HITTEST_OUTLET;
    }
    bool isFixed(t_object *box) const
    {
        return std::any_of(fixedEnds.begin(), fixedEnds.end(), [box](const FixedEnd &f) { return f.box == box; });
    }
};

namespace {

// An inlet (outlet) of a box; no box: none.
struct IoEnd {
    t_object *box = nullptr;
    long index = -1;
};

// Keeps the boxes with an inlet (outlet) the first cord may take in a
// wedge around the direction of motion, a little behind its start.
void keep_ahead_of_motion(Boxes &candidates, t_object *patcher, t_object *view, const LooseEndSearch &search,
                          const juce::Line<float> &motion)
{
    double len = motion.getLength();
    double sx = (motion.getEndX() - motion.getStartX()) / len, sy = (motion.getEndY() - motion.getStartY()) / len;
    double back = 50 * sx * sx + 30 * sy * sy;
    double px = motion.getStartX() - sx * back, py = motion.getStartY() - sy * back;
    double ax = px + sx * 20 - sy * 200, ay = py + sy * 20 + sx * 200;
    double bx = px + sx * 20 + sy * 200, by = py + sy * 20 - sx * 200;
    double qx = px + sx * 200, qy = py + sy * 200;
    const FixedEnd &fixed = search.first();
    keep(candidates, [&](long *n, t_atom *boxes) {
        return search.inletSearch
                   ? jpatcher_hasconnectableinletbetweenlines(patcher, view, fixed.box, fixed.index, n, boxes, qx, qy,
                                                              px, py, ax, ay, px, py, bx, by)
                   : jpatcher_hasconnectableoutletbetweenlines(patcher, view, fixed.box, fixed.index, n, boxes, qx, qy,
                                                               px, py, ax, ay, px, py, bx, by);
    });
}

// Keeps the boxes every cord may connect to: none of their fixed boxes,
// no background box while the background is locked.
void keep_boxes_taking_every_cord(Boxes &candidates, t_object *patcher, const LooseEndSearch &search)
{
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](const t_atom &a) {
                                        auto *b = static_cast<t_object *>(atom_getobj(&a));
                                        return search.isFixed(b) ||
                                               (jpatcher_get_bglocked(patcher) && jbox_get_background(b));
                                    }),
                     candidates.end());
    for (const FixedEnd &end : search.fixedEnds)
        keep(candidates, [&](long *n, t_atom *boxes) {
            return search.inletSearch ? jpatcher_outletcanconnect(patcher, end.box, end.index, n, boxes)
                                      : jpatcher_inletcanconnect(patcher, end.box, end.index, n, boxes);
        });
}

// Keeps the boxes on the pointer's side of the first cord's fixed box:
// below its bottom edge for inlets, above its top edge for outlets.
void keep_far_side_of_fixed_box(Boxes &candidates, t_object *patcher, t_object *view, const LooseEndSearch &search,
                                double y)
{
    const FixedEnd &fixed = search.first();
    t_rect f = {0, 0, 0, 0};
    if (candidates.empty() || !fixed.box || jbox_get_rect_for_view(fixed.box, view, &f) != KERNEL_ERR_NONE)
        return;
    double edge = search.inletSearch ? f.y + f.height : f.y;
    long above = edge > y;
    keep(candidates, [&](long *n, t_atom *boxes) {
        return jpatcher_boxverticalposition(patcher, above, search.inletSearch, n, boxes, edge);
    });
}

IoEnd nearest_io(Boxes candidates, t_object *patcher, t_object *view, const LooseEndSearch &search, double x, double y)
{
    IoEnd end;
    if (candidates.empty())
        return end;
    auto n = static_cast<long>(candidates.size());
    t_atom *boxes = candidates.data();
    if (search.inletSearch)
        jpatcher_nearestinlet(patcher, view, n, boxes, &end.box, &end.index, x, y);
    else
        jpatcher_nearestoutlet(patcher, view, n, boxes, &end.box, &end.index, x, y);
    return end;
}

} // namespace

void PatcherComponent::updateHighlightedInletOrOutlet(double x, double y)
{
    if (pendingLines.empty())
        return;
    const LooseEndSearch search(pendingLines);
    long part = 0, extra = 0;
    t_object *under = boxUnderLooseEnd(x, y, part, extra);
    refusingBox = nullptr;
    refusingIndex = -1;
    if (under) {
        highlightOnBoxUnderLooseEnd(under, part, extra, search, x, y);
        return;
    }
    IoEnd end = nearest_io(boxesNearLooseEnd(search, x, y), patcher, patcherView, search, x, y);
    // Every cord must land on an inlet (outlet) that exists and takes it.
    if (end.box && pendingCordsCanEndOn(end.box, end.index))
        updateMouseNearParameters(search.wanted(), boxComponentFromBox(end.box), end.index);
    else
        updateMouseNearParameters(static_cast<t_hittestresult>(part), nullptr, -1);
}

t_object *PatcherComponent::boxUnderLooseEnd(double x, double y, long &part, long &extra)
{
    t_object *under = nullptr;
    // The grid knows the patching rectangles only; presentation asks all boxes.
    constexpr double reach = 16; // beyond a box's rectangle its inlets and outlets still take a click
    if (getPresentation()) {
        jpatcher_hittest(patcher, patcherView, &part, &under, &extra, x, y);
    } else {
        Boxes around = nearBoxes(x, y, reach);
        jpatcher_hittest_among(patcher, patcherView, static_cast<long>(around.size()), around.data(), &part, &under,
                               &extra, x, y);
    }
    return under;
}

void PatcherComponent::highlightOnBoxUnderLooseEnd(t_object *under, long part, long extra, const LooseEndSearch &search,
                                                   double x, double y)
{
    // Over the cord's own fixed box nothing is highlighted.
    if (under == search.first().box) {
        updateMouseNearParameters(HITTEST_CONTENT, boxComponentFromBox(under), 0);
        return;
    }
    // The box under the pointer is the one meant: its inlet (outlet) under
    // the pointer, or over its body its nearest one that may take the
    // cord; never another box, however near, and nothing when it refuses.
    const bool onIo = part == search.wanted();
    const bool fixedToo = search.isFixed(under);
    IoEnd end = onIo ? IoEnd{under, extra} : IoEnd{};
    if (!onIo && !fixedToo) {
        t_atom one;
        atom_setobj(&one, under);
        const FixedEnd &fixed = search.first();
        jpatcher_nearestconnectableio(patcher, patcherView, fixed.box, fixed.index, !search.inletSearch,
                                      search.inletSearch, 1, &one, &end.box, &end.index, nullptr, x, y);
    }
    if (end.box && !fixedToo && pendingCordsCanEndOn(end.box, end.index)) {
        updateMouseNearParameters(search.wanted(), boxComponentFromBox(end.box), end.index);
        return;
    }
    refusingBox = under;
    refusingIndex = onIo ? extra : -1;
    updateMouseNearParameters(static_cast<t_hittestresult>(part), nullptr, -1);
}

std::vector<t_atom> PatcherComponent::boxesNearLooseEnd(const LooseEndSearch &search, double x, double y)
{
    Boxes candidates = nearBoxes(x, y, segmentedCordMode ? laid_square : dragged_square);
    juce::Line<float> motion;
    if (!candidates.empty() && getMouseDragLine(motion))
        keep_ahead_of_motion(candidates, patcher, patcherView, search, motion);
    keep_boxes_taking_every_cord(candidates, patcher, search);
    keep_far_side_of_fixed_box(candidates, patcher, patcherView, search, y);
    return candidates;
}

bool PatcherComponent::pendingCordsCanEndOn(t_object *box, t_atom_long index) const
{
    for (t_object *cord : pendingLines) {
        t_atom_long n = index + (reconnectMode ? looseEndIndexOf(cord) - draggedHandleIndex : 0);
        bool allowed =
            n >= 0 &&
            (pendingFromOutlet ? jbox_outletcanconnecttoinlet(reinterpret_cast<t_jbox *>(box),
                                                              reinterpret_cast<t_jbox *>(jpatchline_get_box1(cord)),
                                                              jpatchline_get_outletnum(cord), static_cast<long>(n))
                               : jbox_outletcanconnecttoinlet(reinterpret_cast<t_jbox *>(jpatchline_get_box2(cord)),
                                                              reinterpret_cast<t_jbox *>(box), static_cast<long>(n),
                                                              jpatchline_get_inletnum(cord)));
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace vyl::editor
