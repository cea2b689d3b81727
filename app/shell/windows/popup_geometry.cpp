/*
 * The arithmetic of popups (vyl/internal/jpopupholder.h): the frame around
 * the canvas, the place beside a toolbar button, staying on the display,
 * the strip a popup grows from and following the window it belongs to.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "vyl/internal/jpopupholder.h"

namespace vyl::windows {
namespace {

// Computes popup boxes in whole pixels; the functions depend on their arguments alone and keep no
// state. place_near_button picks a side of the button and leaves the work to place_beside_bar,
// passing vertical bars through it with swapped axes. keep_on_screen corrects a box that has left
// the display. follow_offset and follow are a pair: an offset is valid only with the edges it was
// measured for.
constexpr int k_beyond_button = 15;
constexpr int k_on_screen_margin = 20;
constexpr int k_clear_of_button = 5;

bool overlaps(const Box &a, const Box &b)
{
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

/* One axis of the placing: the popup's start along the button's bar. */
int along_bar(int size, int button_start, int button_size, int owner_start, int owner_size)
{
    // A popup under twice the button's size is centred on the button: size 50 at a button from 100
    // to 130 starts at 90.
    if (size < 2 * button_size)
        return button_start + button_size / 2 - size / 2;
    // A larger one is centred on the owner, then shifted to reach 15 pixels past the button. With
    // size 200 and an owner from 0 to 800, a button at 20 to 50 gives start 5, one at 760 to 790
    // gives 605.
    int start = owner_start + owner_size / 2 - size / 2;
    start = std::min(start, button_start - k_beyond_button);
    const int reach = button_start + button_size + k_beyond_button;
    if (start + size < reach)
        start = reach - size;
    return start;
}

/* One axis of keeping on screen. */
int inside(int start, int size, int area_start, int area_size)
{
    // The near edge is settled last, so a box larger than the area starts at the area's edge and
    // runs over at the far end.
    if (start + size > area_start + area_size)
        start = area_start + area_size - size;
    return std::max(start, area_start);
}

} // namespace

Box enclosing_box(const t_rect &r)
{
    // Rounds the edges, not the size: x 10.9 with width 20.2 spans 10 to 32, so the width is 22.
    const double left = std::floor(r.x), top = std::floor(r.y);
    const double right = std::ceil(r.x + r.width), bottom = std::ceil(r.y + r.height);
    // Clamps first, as converting a double outside the range of int is undefined.
    const auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    return {whole(left), whole(top), whole(right - left), whole(bottom - top)};
}

Border popup_border(const PopupSettings &s, int direction)
{
    const int t = static_cast<int>(std::lround(std::clamp(s.borderthickness, -1e6f, 1e6f)));
    Border b = {t, t, t, t};
    if (!s.drawarrow)
        return b;
    // The arrow needs room on the side facing the button, so a popup below it gets a thicker top
    // border.
    switch (direction) {
    case arrow_below: b.top += k_popup_arrow_size; break;
    case arrow_right: b.left += k_popup_arrow_size; break;
    case arrow_above: b.bottom += k_popup_arrow_size; break;
    case arrow_left: b.right += k_popup_arrow_size; break;
    default: break;
    }
    return b;
}

namespace {

/* The same box with its axes swapped: a vertical bar is placed as a
   horizontal one of the swapped boxes. */
Box transposed(Box b)
{
    return {b.y, b.x, b.height, b.width};
}

/* Beside a horizontal bar: below the button (or above it, with away), the
   room for an arrow counted in the centring only. */
Placement place_beside_bar(const PopupSettings &s, Box popup, Box button, Box owner, bool away)
{
    const int extra = s.drawarrow ? 2 * k_popup_arrow_size : 0;
    Placement p;
    p.direction = away ? arrow_above : arrow_below;
    p.anchor_x = button.x + button.width / 2;
    p.anchor_y = away ? button.y : button.bottom();
    const int y = away ? button.y - (popup.height + extra) - s.toolbaroffset : button.bottom() + s.toolbaroffset;
    // Centred with arrow room at both ends, then moved in by one arrow size, so the bounds leave
    // that room out.
    const int x = along_bar(popup.width + extra, button.x, button.width, owner.x, owner.width) +
                  (s.drawarrow ? k_popup_arrow_size : 0);
    p.bounds = {x, y, popup.width, popup.height};
    return p;
}

} // namespace

Placement place_near_button(const PopupSettings &s, Box popup, Box button, int bar, Box owner)
{
    const bool inside_bar = s.positioninsidetoolbar != 0;
    if (bar == bar_top || bar == bar_bottom)
        return place_beside_bar(s, popup, button, owner, (bar == bar_bottom) != inside_bar);
    if (bar != bar_left && bar != bar_right) {
        Placement p;
        p.bounds = popup;
        return p;
    }
    Placement p = place_beside_bar(s, transposed(popup), transposed(button), transposed(owner),
                                   (bar == bar_left) != inside_bar);
    p.bounds = transposed(p.bounds);
    // The anchor is swapped back like the bounds, and "below" in swapped axes means to the right.
    std::swap(p.anchor_x, p.anchor_y);
    p.direction = p.direction == arrow_below ? arrow_right : arrow_left;
    return p;
}

Box keep_on_screen(Box popup, Box area, Box button)
{
    // The popup stays put while its part inside a 20 pixel margin still meets the display. With an
    // area from 0 to 1000 and width 300, x 979 stays and x 980 moves to 700. At 40 pixels or less
    // in either direction there is no such inner part, and the popup is brought fully in.
    const Box reduced = {popup.x + k_on_screen_margin, popup.y + k_on_screen_margin,
                         popup.width - 2 * k_on_screen_margin, popup.height - 2 * k_on_screen_margin};
    if (reduced.width > 0 && reduced.height > 0 && overlaps(reduced, area))
        return popup;
    Box moved = popup;
    moved.x = inside(popup.x, popup.width, area.x, area.width);
    moved.y = inside(popup.y, popup.height, area.y, area.height);
    if (button.width > 0 && button.height > 0 && overlaps(moved, button)) {
        if (button.right() + k_clear_of_button + moved.width <= area.right())
            moved.x = button.right() + k_clear_of_button;
        else
            moved.x = button.x - moved.width - k_clear_of_button;
    }
    return moved;
}

Box growth_strip(Box popup, int growpos)
{
    switch (growpos) {
    case 0: return {popup.x, popup.y, 1, popup.height};
    case 1: return {popup.x, popup.y, popup.width, 1};
    case 2: return {popup.right() - 1, popup.y, 1, popup.height};
    case 3: return {popup.x, popup.bottom() - 1, popup.width, 1};
    default: return popup;
    }
}

Offset follow_offset(Box popup, Box followed, int edges)
{
    Offset o = {popup.x - followed.x, popup.y - followed.y};
    // Following the right edge measures from there: popup x 850 beside a window from 0 to 800
    // gives 50, and once that window is 1000 wide follow() answers 1050. With both edges set the
    // left one wins, here and in follow().
    if ((edges & follow_right) && !(edges & follow_left))
        o.dx -= followed.width;
    if ((edges & follow_bottom) && !(edges & follow_top))
        o.dy -= followed.height;
    return o;
}

Box follow(Box popup, Box followed, Offset offset, int edges)
{
    Box moved = popup;
    if (edges & follow_left)
        moved.x = followed.x + offset.dx;
    else if (edges & follow_right)
        moved.x = followed.right() + offset.dx;
    if (edges & follow_top)
        moved.y = followed.y + offset.dy;
    else if (edges & follow_bottom)
        moved.y = followed.bottom() + offset.dy;
    return moved;
}

} // namespace vyl::windows
