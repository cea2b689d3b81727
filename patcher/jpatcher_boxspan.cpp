/*
 * The span of boxes as a view shows them: the union of their rectangles
 * for the view and, outside the presentation, of the lines between them.
 */
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/patcherview.h"

namespace {

struct Union {
    double left = 1e10, top = 1e10, right = -1e10, bottom = -1e10;
    bool empty = true;

    void add(const t_rect &r)
    {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
        empty = false;
    }
};

using t_getbounds = void (*)(t_object *line, t_rect *rect);

/* The line's own bounds, when its class can tell them. */
void add_line(Union &u, t_object *line)
{
    static t_symbol *const getbounds = gensym("getbounds");
    method fn = zgetfn(line, getbounds);
    if (!fn)
        return;
    t_rect r = {0, 0, 0, 0};
    reinterpret_cast<t_getbounds>(reinterpret_cast<void (*)()>(fn))(line, &r);
    u.add(r);
}

} // namespace

t_kernel_err jpatcher_boxspan(t_object *patcher, t_object *view, long count, t_object **boxes, t_rect *rect)
{
    if (!patcher || !rect)
        return KERNEL_ERR_GENERIC;
    std::vector<t_object *> chosen;
    const bool all = !(count > 0 && boxes);
    if (!all)
        chosen.assign(boxes, boxes + count);
    else
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            chosen.push_back(b);
    // What the view shows is read once for all the boxes, as a box's
    // "hidden for the view" and "rectangle for the view" would read it for
    // each of them.
    const bool locked = view && patcherview_get_locked(view);
    const bool presentation = view && patcherview_get_presentation(view);
    t_symbol *const which =
        view && object_attr_getlong(view, _sym_(presentation)) ? _sym_(presentation_rect) : _sym_(patching_rect);
    Union u;
    // A box's first rectangle fits its text, whose font each box reads from
    // the same styles: their answers are kept for the walk.
    style_memo_open();
    for (t_object *b : chosen) {
        if ((locked && jbox_get_hidden(b)) || (presentation && !jbox_get_presentation(b)))
            continue;
        t_rect r;
        if (jbox_get_rect_for_sym(b, which, &r) == KERNEL_ERR_NONE)
            u.add(r);
    }
    style_memo_close();
    if (!presentation) {
        // Every line joins two of the patcher's boxes: with all of them
        // chosen, no line needs looking up.
        std::unordered_set<t_object *> among;
        if (!all)
            among.insert(chosen.begin(), chosen.end());
        auto chosen_box = [&](t_object *b) { return all || among.count(b) != 0; };
        for (t_object *line = jpatcher_get_firstline(patcher); line; line = jpatchline_get_nextline(line))
            if (chosen_box(jpatchline_get_box1(line)) && chosen_box(jpatchline_get_box2(line)) &&
                !(locked && jpatchline_get_hidden(line)))
                add_line(u, line);
    }
    *rect = u.empty ? t_rect{0, 0, 0, 0} : t_rect{u.left, u.top, u.right - u.left, u.bottom - u.top};
    return KERNEL_ERR_NONE;
}
