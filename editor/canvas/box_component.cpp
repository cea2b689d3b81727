/*
 * Where the least box and cord components sit: a box's rectangle for the
 * view with its margin, a cord's two ends.
 */
#include "box_component.h"

#include <algorithm>

#include "patcher_component.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

t_symbol *BoxComponent::getType()
{
    static t_symbol *const s = gensym("box");
    return s;
}

void BoxComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(box, canvas->getPatcherView(), &r);
    double m = getMargin();
    x = r.x - m;
    y = r.y - m;
    width = r.width + 2 * m;
    height = r.height + 2 * m;
}

t_symbol *PatchlineComponent::getType()
{
    static t_symbol *const s = gensym("patchline");
    return s;
}

namespace {

/* The middle of an outlet's bottom or an inlet's top, in canvas units;
   the box's corner for an end it does not have. */
t_pt end_of(t_object *box, t_object *view, long index, bool outlet)
{
    t_rect r = {0, 0, 0, 0}, io = {0, 0, 0, 0};
    jbox_get_rect_for_view(box, view, &r);
    if (jbox_ioplacement(reinterpret_cast<t_jbox *>(box), view, index, &io, nullptr, outlet) != KERNEL_ERR_NONE)
        return {r.x, r.y};
    return {r.x + io.x + io.width / 2, r.y + (outlet ? io.y + io.height : io.y)};
}

} // namespace

void PatchlineComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    t_object *view = canvas->getPatcherView();
    t_pt from = end_of(jpatchline_get_box1(line), view, jpatchline_get_outletnum(line), true);
    t_pt to = end_of(jpatchline_get_box2(line), view, jpatchline_get_inletnum(line), false);
    double x1 = from.x, y1 = from.y, x2 = to.x, y2 = to.y;
    x = std::min(x1, x2);
    y = std::min(y1, y2);
    width = std::max(x1, x2) - x;
    height = std::max(y1, y2) - y;
}

} // namespace vyl::editor
