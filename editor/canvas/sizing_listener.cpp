/*
 * Snapping moved boxes to the grid.  The canvas moves the boxes a drag
 * carries by the pointer's offset first; the listener then takes one box
 * as the reference (the one under the pointer, else the one nearest the
 * top-left of the boxes moved), puts its top-left corner on the patcher's
 * grid and shifts every moved box by the same amount.  Moves by the arrow
 * keys already step by the grid and are left alone.
 */
#include <cmath>
#include <vector>

#include "patcher_component.h"
#include "patcher_component_listener.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {
namespace {

bool contains(const t_rect &r, double x, double y)
{
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

} // namespace

void SizingPatcherComponentListener::movedBox(PatcherComponent *canvas)
{
    bool grid = false, objects = false;
    canvas->getEffectiveSnapSettings(grid, objects);
    if (!withMouse || !grid)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    canvas->getGestures().boxMove.getCurrentBoxes(&count, &atoms);
    std::vector<t_object *> boxes;
    for (long k = 0; k < count; ++k)
        if (auto *box = static_cast<t_object *>(atom_getobj(atoms + k)))
            boxes.push_back(box);
    if (atoms)
        sysmem_freeptr(atoms);
    if (boxes.empty())
        return;
    t_object *patcher = canvas->getPatcher(), *view = canvas->getPatcherView();
    t_symbol *rectname = gensym(canvas->getPresentation() ? "presentation_rect" : "patching_rect");

    // The reference: the moved box under the pointer, else the nearest to
    // the top-left of their span.
    const juce::Point<int> mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    double mx = 0, my = 0;
    canvas->screenToCanvas(mouse.x, mouse.y, mx, my);
    t_object *reference = nullptr;
    for (t_object *box : boxes) {
        t_rect r;
        if (jbox_get_rect_for_sym(box, rectname, &r) == KERNEL_ERR_NONE && contains(r, mx, my))
            reference = box;
    }
    if (!reference) {
        t_rect span;
        std::vector<t_atom> list(boxes.size());
        for (size_t k = 0; k < boxes.size(); ++k)
            atom_setobj(&list[k], boxes[k]);
        if (jpatcher_boxspan(patcher, view, static_cast<long>(boxes.size()), boxes.data(), &span) != KERNEL_ERR_NONE ||
            jpatcher_nearestbox(patcher, view, static_cast<long>(list.size()), list.data(), &reference, span.x,
                                span.y) != KERNEL_ERR_NONE)
            reference = boxes.front();
    }
    t_rect at;
    if (!reference || jbox_get_rect_for_sym(reference, rectname, &at) != KERNEL_ERR_NONE)
        return;
    double left = at.x, top = at.y;
    jpatcher_snappointtogrid(patcher, &left, &top);
    const double dx = left - at.x, dy = top - at.y;
    if (std::fabs(dx) + std::fabs(dy) <= 0.5)
        return;
    for (t_object *box : boxes) {
        t_rect r;
        if (jbox_get_rect_for_sym(box, rectname, &r) != KERNEL_ERR_NONE)
            continue;
        r.x += dx;
        r.y += dy;
        jbox_set_rect_for_sym(box, rectname, &r);
    }
}

} // namespace vyl::editor
