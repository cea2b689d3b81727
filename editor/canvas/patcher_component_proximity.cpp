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

bool holds(const Boxes &boxes, t_object *box)
{
    return std::any_of(boxes.begin(), boxes.end(), [box](const t_atom &a) { return atom_getobj(&a) == box; });
}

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

void PatcherComponent::updateHighlightedInletOrOutlet(double x, double y)
{
    if (pendingLines.empty())
        return;
    t_object *first = pendingLines.front();
    const bool inletSearch = jpatchline_get_box1(first) != nullptr;
    const FixedEnd fixed = fixed_end_of(first, inletSearch);
    // 1. Over the cord's own fixed box nothing is highlighted.
    long part = 0, extra = 0;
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
    refusingBox = nullptr;
    refusingIndex = -1;
    if (under && under == fixed.box) {
        updateMouseNearParameters(HITTEST_CONTENT, boxComponentFromBox(under), 0);
        return;
    }
    std::vector<t_object *> fixedBoxes;
    for (t_object *cord : pendingLines)
        fixedBoxes.push_back(fixed_end_of(cord, inletSearch).box);
    // The box under the pointer is the one meant: its inlet (outlet) under
    // the pointer, or over its body its nearest one that may take the
    // cord; never another box, however near, and nothing when it refuses.
    if (under) {
        const bool onIo = part == (inletSearch ? HITTEST_INLET : HITTEST_OUTLET);
        t_object *target = onIo ? under : nullptr;
        long index = onIo ? extra : -1;
        const bool fixedToo = std::find(fixedBoxes.begin(), fixedBoxes.end(), under) != fixedBoxes.end();
        if (!onIo && !fixedToo) {
            t_atom one;
            atom_setobj(&one, under);
            jpatcher_nearestconnectableio(patcher, patcherView, fixed.box, fixed.index, !inletSearch, inletSearch, 1,
                                          &one, &target, &index, nullptr, x, y);
        }
        if (target && !fixedToo && pendingCordsCanEndOn(target, index)) {
            updateMouseNearParameters(inletSearch ? HITTEST_INLET : HITTEST_OUTLET, boxComponentFromBox(target), index);
            return;
        }
        refusingBox = under;
        refusingIndex = onIo ? extra : -1;
        updateMouseNearParameters(static_cast<t_hittestresult>(part), nullptr, -1);
        return;
    }
    // 2-3. The boxes near the mouse.
    Boxes candidates = nearBoxes(x, y, segmentedCordMode ? laid_square : dragged_square);
    // 4. Ahead of the motion, in a wedge around its direction.
    juce::Line<float> motion;
    if (!candidates.empty() && getMouseDragLine(motion)) {
        double len = motion.getLength();
        double sx = (motion.getEndX() - motion.getStartX()) / len, sy = (motion.getEndY() - motion.getStartY()) / len;
        double back = 50 * sx * sx + 30 * sy * sy;
        double px = motion.getStartX() - sx * back, py = motion.getStartY() - sy * back;
        double ax = px + sx * 20 - sy * 200, ay = py + sy * 20 + sx * 200;
        double bx = px + sx * 20 + sy * 200, by = py + sy * 20 - sx * 200;
        double qx = px + sx * 200, qy = py + sy * 200;
        keep(candidates, [&](long *n, t_atom *boxes) {
            return inletSearch
                       ? jpatcher_hasconnectableinletbetweenlines(patcher, patcherView, fixed.box, fixed.index, n,
                                                                  boxes, qx, qy, px, py, ax, ay, px, py, bx, by)
                       : jpatcher_hasconnectableoutletbetweenlines(patcher, patcherView, fixed.box, fixed.index, n,
                                                                   boxes, qx, qy, px, py, ax, ay, px, py, bx, by);
        });
    }
    // 5. Not the fixed boxes, not the background when it is locked, only
    //    boxes each cord may connect to, and on the far side of the fixed box.
    if (!candidates.empty()) {
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](const t_atom &a) {
                                            auto *b = static_cast<t_object *>(atom_getobj(&a));
                                            return std::find(fixedBoxes.begin(), fixedBoxes.end(), b) !=
                                                       fixedBoxes.end() ||
                                                   (jpatcher_get_bglocked(patcher) && jbox_get_background(b));
                                        }),
                         candidates.end());
        for (t_object *cord : pendingLines) {
            FixedEnd end = fixed_end_of(cord, inletSearch);
            keep(candidates, [&](long *n, t_atom *boxes) {
                return inletSearch ? jpatcher_outletcanconnect(patcher, end.box, end.index, n, boxes)
                                   : jpatcher_inletcanconnect(patcher, end.box, end.index, n, boxes);
            });
        }
        t_rect f = {0, 0, 0, 0};
        if (!candidates.empty() && fixed.box && jbox_get_rect_for_view(fixed.box, patcherView, &f) == KERNEL_ERR_NONE) {
            double edge = inletSearch ? f.y + f.height : f.y;
            long above = edge > y;
            bool underWasCandidate = under && holds(candidates, under);
            keep(candidates, [&](long *n, t_atom *boxes) {
                return jpatcher_boxverticalposition(patcher, above, inletSearch, n, boxes, edge);
            });
            if (underWasCandidate && !holds(candidates, under)) {
                candidates.emplace_back();
                atom_setobj(&candidates.back(), under);
            }
        }
    }
    // 6. The nearest inlet (outlet) of what is left.
    t_object *target = nullptr;
    long index = -1;
    if (!candidates.empty()) {
        auto n = static_cast<long>(candidates.size());
        if (inletSearch)
            jpatcher_nearestinlet(patcher, patcherView, n, candidates.data(), &target, &index, x, y);
        else
            jpatcher_nearestoutlet(patcher, patcherView, n, candidates.data(), &target, &index, x, y);
    }
    // 7. Every cord must land on an inlet (outlet) that exists and takes it.
    if (target && !pendingCordsCanEndOn(target, index)) {
        target = nullptr;
        index = -1;
    }
    // 8.
    if (target)
        updateMouseNearParameters(inletSearch ? HITTEST_INLET : HITTEST_OUTLET, boxComponentFromBox(target), index);
    else
        updateMouseNearParameters(static_cast<t_hittestresult>(part), nullptr, -1);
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
