/*
 * The inlet or outlet a pending cord's loose end would take (see
 * cord_making_gesture.h): over a box, only that box's; over nothing, the
 * nearest of the boxes near the mouse, ahead of its motion, on the far
 * side of the cord's fixed box, and able to take every pending cord.
 */
#include <algorithm>
#include <cmath>

#include "cord_making_gesture.h"
#include "keep_boxes.h"
#include "patcher_component.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/jpatchline.h"

namespace vyl::editor {

namespace {

constexpr double dragged_square = 200; // the search square while a cord is dragged
constexpr double laid_square = 2;      // ... and while it is laid click by click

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

void CordMakingGesture::highlightAt(double x, double y)
{
    if (cords.empty())
        return;
    const LooseEndSearch search(cords);
    long part = 0, extra = 0;
    t_object *under = boxUnderLooseEnd(x, y, part, extra);
    refusingBox = nullptr;
    refusingIndex = -1;
    if (under) {
        highlightOnBox(under, part, extra, search, x, y);
        return;
    }
    IoEnd end = nearest_io(boxesNearLooseEnd(search, x, y), canvas.getPatcher(), canvas.getPatcherView(), search, x, y);
    // Every cord must land on an inlet (outlet) that exists and takes it.
    if (end.box && canEndOn(end.box, end.index))
        canvas.updateMouseNearParameters(search.wanted(), canvas.boxComponentFromBox(end.box), end.index);
    else
        canvas.updateMouseNearParameters(static_cast<t_hittestresult>(part), nullptr, -1);
}

t_object *CordMakingGesture::boxUnderLooseEnd(double x, double y, long &part, long &extra)
{
    t_object *under = nullptr;
    t_object *patcher = canvas.getPatcher(), *view = canvas.getPatcherView();
    // The grid knows the patching rectangles only; presentation asks all boxes.
    constexpr double reach = 16; // beyond a box's rectangle its inlets and outlets still take a click
    if (canvas.getPresentation()) {
        jpatcher_hittest(patcher, view, &part, &under, &extra, x, y);
    } else {
        Boxes around = canvas.nearBoxes(x, y, reach);
        jpatcher_hittest_among(patcher, view, static_cast<long>(around.size()), around.data(), &part, &under,
                               &extra, x, y);
    }
    return under;
}

void CordMakingGesture::highlightOnBox(t_object *under, long part, long extra, const LooseEndSearch &search, double x,
                                       double y)
{
    // Over the cord's own fixed box nothing is highlighted.
    if (under == search.first().box) {
        canvas.updateMouseNearParameters(HITTEST_CONTENT, canvas.boxComponentFromBox(under), 0);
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
        jpatcher_nearestconnectableio(canvas.getPatcher(), canvas.getPatcherView(), fixed.box, fixed.index, !search.inletSearch,
                                      search.inletSearch, 1, &one, &end.box, &end.index, nullptr, x, y);
    }
    if (end.box && !fixedToo && canEndOn(end.box, end.index)) {
        canvas.updateMouseNearParameters(search.wanted(), canvas.boxComponentFromBox(end.box), end.index);
        return;
    }
    refusingBox = under;
    refusingIndex = onIo ? extra : -1;
    canvas.updateMouseNearParameters(static_cast<t_hittestresult>(part), nullptr, -1);
}

std::vector<t_atom> CordMakingGesture::boxesNearLooseEnd(const LooseEndSearch &search, double x, double y)
{
    Boxes candidates = canvas.nearBoxes(x, y, laid ? laid_square : dragged_square);
    t_object *patcher = canvas.getPatcher(), *view = canvas.getPatcherView();
    juce::Line<float> motion;
    if (!candidates.empty() && canvas.getMouseDragLine(motion))
        keep_ahead_of_motion(candidates, patcher, view, search, motion);
    keep_boxes_taking_every_cord(candidates, patcher, search);
    keep_far_side_of_fixed_box(candidates, patcher, view, search, y);
    return candidates;
}

bool CordMakingGesture::canEndOn(t_object *box, t_atom_long index) const
{
    for (t_object *cord : cords) {
        t_atom_long n = spreadIndex(cord, index);
        bool allowed =
            n >= 0 &&
            (fromOutlet ? jbox_outletcanconnecttoinlet(reinterpret_cast<t_jbox *>(box),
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
