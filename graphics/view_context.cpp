/*
 * The views painting now, each with the drawing context its objects
 * paint with: a box of any layer finds its context through its view.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "vyl/jgraphics.h"

namespace {

/* Paints nest only a few deep (a box that shows a patcher), so a short
   list serves.  Main thread only, as painting is. */
using Painting = std::vector<std::pair<t_object *, t_jgraphics *>>;

Painting &painting()
{
    static Painting views;
    return views;
}

Painting::iterator painting_of(t_object *view)
{
    auto &views = painting();
    return std::find_if(views.begin(), views.end(), [view](const auto &entry) { return entry.first == view; });
}

} // namespace

t_kernel_err patcherview_set_jgraphics(t_object *view, t_jgraphics *g)
{
    if (!view)
        return KERNEL_ERR_GENERIC;
    auto found = painting_of(view);
    if (found != painting().end()) {
        if (g)
            found->second = g;
        else
            painting().erase(found);
    } else if (g) {
        painting().emplace_back(view, g);
    }
    return KERNEL_ERR_NONE;
}

t_jgraphics *patcherview_get_jgraphics(t_object *view)
{
    auto found = view ? painting_of(view) : painting().end();
    return found == painting().end() ? nullptr : found->second;
}
