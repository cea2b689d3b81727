/*
 * What the mouse is near on the canvas (a box, an inlet or outlet, a
 * cord) and the listeners told as that changes; the short history of
 * mouse positions behind the direction of motion; and the boxes near a
 * canvas point, found through a grid of their rectangles.
 */
#include <algorithm>
#include <cmath>

#include "cell_index.h"
#include "keep_boxes.h"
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

} // namespace vyl::editor
