/*
 * Snapping the boxes being moved or sized: the reference box's edges and
 * centres to those of other boxes (with the box snap margin between
 * neighbours), sideways onto a cord that would then run straight, and to
 * the grid; then one correction for every box and the guides of what
 * lined up.  After a move by keys only exact alignment counts and nothing
 * is corrected: the guides alone show it.
 */
#include <algorithm>
#include <cmath>

#include "../alignment_guide_component.h"
#include "../patcher_component.h"
#include "sizing_patcher_component_listener.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"

namespace vyl::editor {
namespace {

constexpr double mouse_snap_distance = 3.0;

std::vector<t_atom> atoms_of(const std::vector<t_object *> &boxes)
{
    std::vector<t_atom> out(boxes.size());
    for (size_t k = 0; k < boxes.size(); ++k)
        atom_setobj(&out[k], boxes[k]);
    return out;
}

t_rect rect_in(t_object *box, t_symbol *rectname)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_sym(box, rectname, &r);
    return r;
}

// One snap of a reference box: its edges as they move, what they lined up
// with, and the lists the object snapping looks among.
struct Snap {
    PatcherComponent *canvas;
    t_object *patcher, *view, *reference;
    t_symbol *rectname;
    long flags;
    double d, margin;
    std::vector<t_atom> moved;                   // never snapped to
    std::vector<t_atom> nearBoxes = {};          // made on first use
    bool nearMade = false;
    t_rect r0 = {0, 0, 0, 0};
    double left = 0, top = 0, right = 0, bottom = 0;
    t_object *xBox = nullptr, *yBox = nullptr;
    double guideX = 0, guideY = 0;
    long io = -1, atInlet = 0;
    double ioX = 0, ioY = 0, otherX = 0, otherY = 0;

    bool takes(long flag) const { return (flags & flag) != 0; }
    bool moving() const { return takes(SizingPatcherComponentListener::SNAP_MOVE); }

    std::vector<t_atom> &near()
    {
        if (!nearMade) {
            nearBoxes = atoms_of(SizingPatcherComponentListener::getNearBoxes(patcher, canvas->getPresentation(),
                                                                              reference));
            nearMade = true;
        }
        return nearBoxes;
    }
    // The box whose edge or centre (by mode) lies within d of the point,
    // the point moved onto it; among all boxes unless a list is given.
    t_object *P(long mode, double &x, double &y, std::vector<t_atom> *among)
    {
        long n = among ? static_cast<long>(among->size()) : 0;
        t_atom *list = among && n ? among->data() : nullptr;
        return jpatcher_snappointtoobject(patcher, view, &x, &y, n, list, static_cast<long>(moved.size()),
                                          moved.data(), mode, d);
    }

    void toConnection(long count, t_atom *boxes)
    {
        jpatcher_snapobjecttoconnection(patcher, reference, count, boxes,
                                        takes(SizingPatcherComponentListener::SNAP_RIGHT) ? 3 : 1, moving() ? 1 : 0,
                                        &io, &ioX, &ioY, &atInlet, &otherX, &otherY, d);
        if (io < 0)
            return;
        const double delta = otherX - ioX;
        if (moving()) {
            left += delta;
            return;
        }
        // Sizing stretches the box about its far edge: the end moves by the
        // part of the width it lies at.  An end on that edge cannot line up.
        auto *jb = reinterpret_cast<t_jbox *>(reference);
        const double n = static_cast<double>(atInlet ? jbox_numinlets(jb) : jbox_numoutlets(jb));
        const bool rightTakes = takes(SizingPatcherComponentListener::SNAP_RIGHT);
        const double divisor = rightTakes ? static_cast<double>(io) : (n - 1) - static_cast<double>(io);
        if (divisor == 0) {
            io = -1;
            return;
        }
        (rightTakes ? right : left) += delta * (n - 1) / divisor;
    }

    // One axis: its near edge (left or top), far edge (right or bottom),
    // the snap modes of those and of the centre, and what it lined up with.
    struct Axis {
        bool x;
        long nearMode, centreMode, farMode, nearFlag;
        double Snap::*nearEdge;
        double Snap::*farEdge;
        t_object *Snap::*box;
        double Snap::*guide;
    };
    static const Axis &xAxis()
    {
        static const Axis a{true, 1, 6, 3, SizingPatcherComponentListener::SNAP_LEFT, &Snap::left, &Snap::right,
                            &Snap::xBox, &Snap::guideX};
        return a;
    }
    static const Axis &yAxis()
    {
        static const Axis a{false, 2, 5, 4, SizingPatcherComponentListener::SNAP_TOP, &Snap::top, &Snap::bottom,
                            &Snap::yBox, &Snap::guideY};
        return a;
    }
    // The near edge onto an edge or, failing that, the centre onto a
    // centre; then the far edge onto an edge, the near edge a margin off a
    // neighbour's far edge, or the far edge a margin off a neighbour's near
    // edge.
    void along(const Axis &a)
    {
        double &lo = this->*a.nearEdge, &hi = this->*a.farEdge, &guide = this->*a.guide;
        t_object *&found = this->*a.box;
        double v = 0;
        auto snap = [&](long mode, double x, double y, std::vector<t_atom> *among = nullptr) {
            found = P(mode, x, y, among);
            v = a.x ? x : y;
            return found != nullptr;
        };
        if (takes(a.nearFlag)) {
            if (snap(a.nearMode, left, top)) {
                guide = lo = v;
                return;
            }
            const double cx = r0.x + r0.width / 2, cy = r0.y + r0.height / 2, was = a.x ? cx : cy;
            if (snap(a.centreMode, cx, cy)) {
                guide = v;
                lo += v - was;
                return;
            }
        }
        if (snap(a.farMode, right, bottom)) {
            guide = v;
            if (moving())
                lo += v - hi;
            else
                hi = v;
        } else if (snap(a.farMode, left, top, &near())) {
            guide = v;
            lo = v + margin;
        } else if (snap(a.nearMode, right, bottom, near().empty() ? nullptr : &near())) {
            guide = v;
            if (moving()) {
                lo += v - hi - margin;
                hi -= margin;
            } else {
                hi = v - margin;
            }
        }
    }
    void toGrid()
    {
        if (!xBox && io < 0) {
            double y = top, y2 = bottom;
            jpatcher_snappointtogrid(patcher, &left, &y);
            jpatcher_snappointtogrid(patcher, &right, &y2);
        }
        if (!yBox) {
            double x = left, x2 = right;
            jpatcher_snappointtogrid(patcher, &x, &top);
            jpatcher_snappointtogrid(patcher, &x2, &bottom);
        }
    }
};

// The correction of step: one shift per axis for a move; the left and top
// shifts and the size change for a resize.
struct Correction {
    double dx = 0, dy = 0, dw = 0, dh = 0;
    double total() const { return std::fabs(dx) + std::fabs(dy) + std::fabs(dw) + std::fabs(dh); }
};

Correction correction_of(Snap &s)
{
    using L = SizingPatcherComponentListener;
    const t_rect &r = s.r0;
    if (!s.takes(L::SNAP_LEFT))
        s.left = r.x;
    if (!s.takes(L::SNAP_TOP))
        s.top = r.y;
    if (!s.takes(L::SNAP_RIGHT))
        s.right = r.x + r.width;
    if (!s.takes(L::SNAP_BOTTOM))
        s.bottom = r.y + r.height;
    const double dLeft = s.left - r.x, dTop = s.top - r.y;
    const double dRight = s.right - (r.x + r.width), dBottom = s.bottom - (r.y + r.height);
    Correction c;
    if (s.moving()) {
        c.dx = dRight < std::fabs(dLeft) ? dLeft : dRight;
        c.dy = dBottom < std::fabs(dTop) ? dTop : dBottom;
    } else {
        c.dx = dLeft;
        c.dy = dTop;
        c.dw = dRight - dLeft;
        c.dh = dBottom - dTop;
    }
    return c;
}

// A box's new rectangle: moved, and sized as its growing rules allow.
t_rect corrected(t_object *box, t_rect r, const Correction &c)
{
    r.x += c.dx;
    r.y += c.dy;
    if (jbox_get_nogrow(box))
        return r;
    if (jbox_get_growboth(box)) {
        r.width += c.dw;
        r.height += c.dh;
    } else if (jbox_get_growy(box) && r.height > 0 && r.width > 0) {
        const double aspect = r.width / r.height;
        if (std::fabs(c.dw) <= std::fabs(c.dh)) {
            r.height += c.dh;
            r.width = r.height * aspect;
        } else {
            r.width += c.dw;
            r.height = r.width / aspect;
        }
    } else {
        r.width += c.dw;
    }
    return r;
}

void apply(PatcherComponent *canvas, const std::vector<t_object *> &boxes, t_symbol *rectname, const Correction &c)
{
    static const juce::Identifier start_fontsize("start_fontsize");
    for (t_object *box : boxes) {
        t_rect r = corrected(box, rect_in(box, rectname), c);
        BoxComponent *component = canvas->boxComponentFromBox(box);
        if (component && component->getProperties().contains(start_fontsize))
            jbox_setrect_scalefontsize(box, rectname, &r);
        else
            jbox_set_rect_for_sym(box, rectname, &r);
    }
}

} // namespace

void SizingPatcherComponentListener::snapBoxes(PatcherComponent *canvas, const std::vector<t_object *> &boxes,
                                               t_object *reference, long flags)
{
    if (boxes.empty() || !reference)
        return;
    freeAlignmentGuides(false);
    bool grid = false, objects = false;
    canvas->getEffectiveSnapSettings(grid, objects);
    if (!grid && !objects)
        return;
    const bool presentation = canvas->getPresentation();
    t_symbol *rectname = gensym(presentation ? "presentation_rect" : "patching_rect");
    Snap s{canvas, canvas->getPatcher(), canvas->getPatcherView(), reference, rectname, flags,
           withMouse ? mouse_snap_distance : 0.0, static_cast<double>(PatcherComponent::s_boxsnapmargin),
           atoms_of(boxes)};
    s.r0 = rect_in(reference, rectname);
    s.left = s.r0.x, s.top = s.r0.y, s.right = s.r0.x + s.r0.width, s.bottom = s.r0.y + s.r0.height;
    if (objects) {
        if (!presentation)
            s.toConnection(static_cast<long>(s.moved.size()), s.moved.data());
        if (s.io < 0)
            s.along(Snap::xAxis());
        s.along(Snap::yAxis());
    }
    if (grid)
        s.toGrid();
    const Correction c = correction_of(s);
    showGuides(canvas, s.r0, c.dx, c.dy, c.dw, c.dh, {s.xBox, s.guideX, s.yBox, s.guideY, s.io, s.atInlet != 0, s.ioY, s.otherX, s.otherY},
               rectname);
    if (withMouse && c.total() > 0.5)
        apply(canvas, boxes, rectname, c);
}

void SizingPatcherComponentListener::showGuides(PatcherComponent *canvas, const t_rect &r0, double dx, double dy,
                                                double dw, double dh, const Lineup &l, t_symbol *rectname)
{
    const double top = r0.y + dy, bottom = top + r0.height + dh, left = r0.x + dx, right = left + r0.width + dw;
    if (l.io >= 0) {
        // The outlet's end above, the inlet's below; the guide stops short
        // of both so that it never covers them.
        t_pt own{l.otherX, l.ioY + dy}, other{l.otherX, l.otherY};
        t_pt upper = l.atInlet ? other : own, lower = l.atInlet ? own : other;
        const double gap = lower.y - upper.y;
        const double g = std::fabs(gap) < 14 ? std::max(0.0, (std::fabs(gap) - 6) / 2) : 4;
        if (upper.y + g < lower.y - g)
            verticalGuide = std::make_unique<AlignmentGuideComponent>(canvas, t_pt{l.otherX + 4, upper.y + g},
                                                                      t_pt{l.otherX + 4, lower.y - g});
    }
    if (l.xBox) {
        const t_rect b = rect_in(l.xBox, rectname);
        verticalGuide = std::make_unique<AlignmentGuideComponent>(canvas, t_pt{l.guideX, std::min(b.y, top)},
                                                                  t_pt{l.guideX, std::max(b.y + b.height, bottom)});
    }
    if (l.yBox) {
        const t_rect b = rect_in(l.yBox, rectname);
        horizontalGuide = std::make_unique<AlignmentGuideComponent>(canvas, t_pt{std::min(b.x, left), l.guideY},
                                                                    t_pt{std::max(b.x + b.width, right), l.guideY});
    }
}

} // namespace vyl::editor
