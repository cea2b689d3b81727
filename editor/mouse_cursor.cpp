/*
 * The mouse pointer's position and the cursor of boxes and patcher views.
 * A cursor is set on the component a view answers for a box (or for its
 * content) and stays there until set again; the toolkit shows it while
 * the pointer is over that component.
 */
#include <cmath>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/jmouse.h"
#include "vyl/jpatcher.h"
#include "vyl/patcherview.h"

namespace {

// The view answers through the pointer, which starts null; callers test it, so a view that leaves
// it alone gets no cursor.
juce::Component *component_of_box(t_object *view, t_object *box)
{
    juce::Component *component = nullptr;
    object_method(view, gensym("boxcomponent"), box, &component);
    return component;
}

// The arguments choose the target: with both, the box in that view; with a box alone, the box in
// each view of its patcher; with a view alone, the view's content; with neither, nothing.
void apply(t_object *view, t_object *box, const juce::MouseCursor &cursor)
{
    if (box && view) {
        if (juce::Component *c = component_of_box(view, box))
            c->setMouseCursor(cursor);
        return;
    }
    if (box) {
        t_object *patcher = jbox_get_patcher(box);
        for (t_object *v = patcher ? jpatcher_get_firstview(patcher) : nullptr; v; v = patcherview_get_nextview(v))
            if (juce::Component *c = component_of_box(v, box))
                c->setMouseCursor(cursor);
        return;
    }
    if (!view)
        return;
    juce::Component *content = nullptr;
    object_method(view, gensym("patchercontentcomponent"), &content);
    if (!content)
        return;
    content->setMouseCursor(cursor);
    // Brings the shown cursor up to date now, without waiting for the next mouse move.
    content->updateMouseCursor();
}

juce::MouseCursor standard_cursor(long type)
{
    // JUCE's value 0 stands for the parent's cursor, so types are shifted by one: 0 becomes 1 (no
    // cursor) and 18 becomes 19, the last standard one.
    if (type < 0 || type > 18)
        return juce::MouseCursor::NormalCursor;
    return static_cast<juce::MouseCursor::StandardCursorType>(type + 1);
}

int rounded(double v)
{
    // lround has no defined result for NaN or infinity, so those become 0; halves go away from
    // zero, 2.5 to 3.
    return static_cast<int>(std::lround(std::isfinite(v) ? v : 0));
}

} // namespace

void jmouse_getposition_global(int *x, int *y)
{
    const juce::Point<int> at = juce::Desktop::getMousePosition();
    if (x)
        *x = at.x;
    if (y)
        *y = at.y;
}

void jmouse_setposition_global(int x, int y)
{
    juce::Desktop::setMousePosition({x, y});
}

void jmouse_setposition_view(t_object *patcherview, double cx, double cy)
{
    double sx = 0, sy = 0;
    if (patcherview && patcherview_canvas_to_screen(patcherview, cx, cy, &sx, &sy) == 0)
        jmouse_setposition_global(rounded(sx), rounded(sy));
}

void jmouse_setposition_box(t_object *patcherview, t_object *box, double bx, double by)
{
    t_rect r = {0, 0, 0, 0};
    if (!patcherview)
        return;
    // Without a box the offset stays zero and bx, by are canvas coordinates; with a box at (100,
    // 50), the point (5, 5) becomes (105, 55).
    if (box)
        jbox_get_rect_for_view(box, patcherview, &r);
    jmouse_setposition_view(patcherview, bx + r.x, by + r.y);
}

void jmouse_setcursor(t_object *patcherview, t_object *box, t_jmouse_cursortype type)
{
    apply(patcherview, box, standard_cursor(type));
}

void jmouse_setcursor_surface(t_object *patcherview, t_object *box, t_jsurface *surface, int xhot, int yhot)
{
    const juce::Image image = jgraphics_image_from_surface(surface);
    // An invalid image leaves the present cursor as it is.
    if (image.isValid())
        apply(patcherview, box, juce::MouseCursor(image, xhot, yhot));
}
