/*
 * Laying a cord out automatically: "lineup", a fixed right-angled
 * pattern, and "route", a search on 3-pixel cells around the patcher's
 * boxes that turns only where it must.  Routing falls back to the
 * pattern when the search fails, so a cord is never left without a
 * shape.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "astar.h"
#include "jpatcher_record.h"
#include "jpatchline_record.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

/* The boxes a cord is routed around, and their margins; and, where the
   area they cover is not too large, the cost class of each cell there
   (0 free, 1 margin, 2 obstacle), so a step looks one cell up. */
struct t_routecontext {
    // Truncated to whole units. Each obstacle also has a margin reaching 10 units past it on every
    // side, so the margins alone bound everything with a raised cost.
    std::vector<t_rect> obstacles, margins;
    // Counted in cells, not canvas units; left and top may be negative.
    int64_t left = 0, top = 0, columns = 0, rows = 0;
    // Row by row, one byte a cell. Empty means no grid was built, and cell_class tests the
    // rectangles instead.
    std::vector<unsigned char> cells;
};

namespace vyl::patcher {
namespace {

constexpr double k_route_budget_ms = 1500.0;
constexpr int64_t k_cell = 3;
/* Coordinates beyond this never reach the conversion to cells. */
constexpr double k_largest_coordinate = 2147483648.0;

// NaN and infinity fail here too; casting either to an integer would be undefined.
bool in_range(double v)
{
    return std::isfinite(v) && std::fabs(v) < k_largest_coordinate;
}

bool in_range(t_pt p)
{
    return in_range(p.x) && in_range(p.y);
}

bool in_range(const t_rect &r)
{
    return in_range(r.x) && in_range(r.y) && in_range(r.width) && in_range(r.height);
}

// Rounds toward zero twice: 10.7 becomes 10, then cell 3.
int64_t cell_of(double v)
{
    return static_cast<int64_t>(std::trunc(v)) / k_cell;
}

// Shared edges count as inside, so a rectangle contains itself and any other of equal position and
// size.
bool contains(const t_rect &outer, const t_rect &inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Strict comparison: rectangles that only touch along an edge do not overlap.
bool overlaps(const t_rect &a, double x, double y, double w, double h)
{
    return std::min(a.x + a.width, x + w) > std::max(a.x, x) && std::min(a.y + a.height, y + h) > std::max(a.y, y);
}

void set_points(t_jpatchline *x, const std::vector<t_pt> &points)
{
    patchline_setmidpoints_snapped(x, static_cast<long>(points.size()), points.data(), false);
    static t_symbol *const linechanged = gensym("linechanged");
    jpatcher_linenotify(x->l_patcher, &x->l_ob, linechanged);
}

bool ends_of(t_jpatchline *x, t_pt *s, t_pt *e)
{
    // The order matters: both boxes must exist before the ends are asked for, and the points are
    // tested only once they are filled in.
    return x->l_box1 && x->l_box2 && patchline_startpoint(x, s) && patchline_endpoint(x, e) && in_range(*s) &&
           in_range(*e);
}

void lineup_between(t_jpatchline *x, t_pt s, t_pt e)
{
    // With the end lower, two points at half height are enough: (10,20) to (50,100) bends at
    // (10,60) and (50,60).
    if (e.y > s.y) {
        double m = (s.y + e.y) / 2;
        set_points(x, {{s.x, m}, {e.x, m}});
        return;
    }
    // An end level with the start or above it needs four points: 10 down, across to the middle, up
    // or down to 10 above the end, then across. From (10,100) to (50,20) they are (10,110),
    // (30,110), (30,10) and (50,10).
    double q = (s.x + e.x) / 2;
    set_points(x, {{s.x, s.y + 10}, {q, s.y + 10}, {q, e.y - 10}, {e.x, e.y - 10}});
}

/* The obstacles of the route: every box but one enclosing an end. */
bool gather_obstacles(t_jpatchline *x, t_routecontext &context)
{
    t_jpatcher *p = as_patcher(x->l_patcher);
    if (!p)
        return false;
    t_rect r1 = {0, 0, 0, 0}, r2 = {0, 0, 0, 0};
    jbox_get_patching_rect(x->l_box1, &r1);
    jbox_get_patching_rect(x->l_box2, &r2);
    for (t_object *box : p->p_boxes->items()) {
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(box, &r);
        // A single box with unusable coordinates fails the whole route; the caller then returns -1
        // and leaves the cord's shape alone.
        if (!in_range(r))
            return false;
        // An enclosing box would put an end inside an obstacle. Since a rectangle contains itself,
        // each end's own box is exempted by identity and normally stays an obstacle.
        if ((box != x->l_box1 && contains(r, r1)) || (box != x->l_box2 && contains(r, r2)))
            continue;
        t_rect whole = {std::trunc(r.x), std::trunc(r.y), std::trunc(r.width), std::trunc(r.height)};
        if (whole.width >= 1 && whole.height >= 1)
            context.obstacles.push_back(whole);
        // A box at (30,40) sized 60 by 20 gets a margin at (20,30) sized 80 by 40. A box of no
        // size is no obstacle but still has a 20 by 20 margin; a negative size becomes -20 and is
        // dropped below.
        t_rect margin = {whole.x - 10, whole.y - 10, whole.width < 0 ? -20 : whole.width + 20,
                         whole.height < 0 ? -20 : whole.height + 20};
        if (margin.width >= 1 && margin.height >= 1)
            context.margins.push_back(margin);
    }
    return true;
}

/* The corners of a path of cells: its first and last cell and each cell
   where the direction of travel changes. */
std::vector<t_pt> corners_of(const int64_t *cells, long count)
{
    // Needs at least one cell, as front() and back() are read below; search calls it only with a
    // positive count.
    std::vector<std::pair<int64_t, int64_t>> path;
    for (long k = 0; k < count; ++k)
        path.push_back({cells[2 * k], cells[2 * k + 1]});
    // A path of one cell gives two equal points, so that the caller has a first and a last one to
    // move separately.
    if (path.size() == 1)
        path.push_back(path[0]);
    std::vector<t_pt> points;
    auto emit = [&](const std::pair<int64_t, int64_t> &c) {
        points.push_back({static_cast<double>(k_cell * c.first), static_cast<double>(k_cell * c.second)});
    };
    emit(path.front());
    // No real step is (0,0), so the second cell of a path of three or more is emitted too. Cells
    // (0,0), (0,1), (0,2), (1,2) give the points (0,0), (0,3), (0,6), (3,6).
    std::pair<int64_t, int64_t> last_step = {0, 0};
    for (size_t k = 1; k + 1 < path.size(); ++k) {
        std::pair<int64_t, int64_t> step = {path[k + 1].first - path[k].first, path[k + 1].second - path[k].second};
        if (step != last_step) {
            emit(path[k]);
            last_step = step;
        }
    }
    emit(path.back());
    return points;
}

void trim_ends(std::vector<t_pt> &points)
{
    // Levels the only segment; once the caller sets both x values, it is a plain horizontal run
    // between the two ends.
    if (points.size() == 2) {
        points[1].y = points[0].y;
        return;
    }
    // A vertical first or last run is covered by the cord's own segment to its end, so its outer
    // point is redundant. The size is tested again for the second removal, which keeps at least
    // two points.
    if (points.size() >= 3 && points.back().x == points[points.size() - 2].x)
        points.pop_back();
    if (points.size() >= 3 && points[1].x == points[0].x)
        points.erase(points.begin());
}

/* The cells a rectangle shares an area with, as a half-open range. */
void cells_under(const t_rect &r, int64_t *x0, int64_t *x1, int64_t *y0, int64_t *y1)
{
    *x0 = static_cast<int64_t>(std::floor(r.x / k_cell));
    *x1 = static_cast<int64_t>(std::ceil((r.x + r.width) / k_cell));
    *y0 = static_cast<int64_t>(std::floor(r.y / k_cell));
    *y1 = static_cast<int64_t>(std::ceil((r.y + r.height) / k_cell));
}

// The grid must already cover the rectangle, as nothing is bounds-checked here. It does for
// obstacles as well, since each lies within its margin.
void mark_cells(t_routecontext &c, const t_rect &r, unsigned char kind)
{
    int64_t x0, x1, y0, y1;
    cells_under(r, &x0, &x1, &y0, &y1);
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) {
            // With left 2, top 4 and 10 columns, cell (5,7) is at 3 * 10 + 3 = 33.
            unsigned char &cell = c.cells[static_cast<size_t>((y - c.top) * c.columns + (x - c.left))];
            // A class is only ever raised, so overlapping boxes and the order of marking cannot
            // turn an obstacle back into a margin.
            if (cell < kind &&
                overlaps(r, static_cast<double>(k_cell * x), static_cast<double>(k_cell * y), k_cell, k_cell))
                cell = kind;
        }
}

/* The cost classes of the cells the margins cover, unless that area is
   too large to hold (boxes far apart): then each step tests the lists. */
void classify_cells(t_routecontext &c)
{
    // 4194304 cells of one byte, such as 2048 by 2048 cells, or 6144 units a side.
    constexpr int64_t k_most_cells = 1 << 22;
    if (c.margins.empty())
        return;
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (const t_rect &r : c.margins) {
        int64_t x0, x1, y0, y1;
        cells_under(r, &x0, &x1, &y0, &y1);
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y0);
        bottom = std::max(bottom, y1);
    }
    // The product fits 64 bits: in_range keeps each side to about 2^31 cells, so it stays near
    // 2^62.
    if ((right - left) * (bottom - top) > k_most_cells)
        return;
    c.left = left;
    c.top = top;
    c.columns = right - left;
    c.rows = bottom - top;
    c.cells.assign(static_cast<size_t>(c.columns * c.rows), 0);
    for (const t_rect &r : c.margins)
        mark_cells(c, r, 1);
    for (const t_rect &r : c.obstacles)
        mark_cells(c, r, 2);
}

int cell_class(const t_routecontext &c, int64_t cx, int64_t cy)
{
    if (!c.cells.empty()) {
        // The grid bounds all margins, so a cell outside it is free.
        if (cx < c.left || cy < c.top || cx >= c.left + c.columns || cy >= c.top + c.rows)
            return 0;
        return c.cells[static_cast<size_t>((cy - c.top) * c.columns + (cx - c.left))];
    }
    const double px = static_cast<double>(k_cell * cx), py = static_cast<double>(k_cell * cy);
    // Obstacles go first because their cells lie in margins too and would otherwise come out as
    // class 1.
    for (const t_rect &r : c.obstacles)
        if (overlaps(r, px, py, k_cell, k_cell))
            return 2;
    for (const t_rect &r : c.margins)
        if (overlaps(r, px, py, k_cell, k_cell))
            return 1;
    return 0;
}

int64_t msg_movementcost(t_jpatchline *x, t_astar *, t_astarnode *node, int64_t cx, int64_t cy, long direction)
{
    int64_t cost = astar_defaultmovementcost(node, cx, cy);
    // The factors multiply: a turn into a margin costs 4 times the default, a turn into an
    // obstacle 100 times. Obstacles are dear rather than forbidden, so a path can still cross one.
    if (direction != node->direction)
        cost *= 2;
    // Left of or above the canvas origin this factor replaces the box lookup.
    if (cx < 0 || cy < 0)
        return cost * 10;
    // Set only while jpatchline_route is searching; without it the cost depends on distance and
    // turns alone.
    const t_routecontext *route = patchline_extras(x).route;
    if (!route)
        return cost;
    int kind = cell_class(*route, cx, cy);
    return kind == 2 ? cost * 50 : kind == 1 ? cost * 2 : cost;
}

long search(t_jpatchline *x, t_pt s, t_pt e, std::vector<t_pt> &points)
{
    t_astar *a = astar_new(&x->l_ob, k_route_budget_ms);
    astar_setorthogonal(a, true);
    // Starts one cell below the outlet end and stops one above the inlet end: y 20 gives cell 7, y
    // 100 gives cell 32.
    long result = astar_process(a, cell_of(s.x), cell_of(s.y) + 1, cell_of(e.x), cell_of(e.y) - 1);
    long count = 0;
    int64_t *cells = nullptr;
    if (result == 0)
        astar_getpath(a, &count, &cells);
    astar_free(a);
    if (count > 0)
        points = corners_of(cells, count);
    // The cells belong to this function once fetched and outlive the search object freed above.
    delete[] cells;
    return result;
}

t_atom_long msg_lineup(t_jpatchline *x)
{
    return jpatchline_lineup(&x->l_ob);
}

t_atom_long msg_route(t_jpatchline *x)
{
    return jpatchline_route(&x->l_ob);
}

} // namespace

void patchline_addroute(t_class *c)
{
    class_addmethod(c, as_method(msg_lineup), "lineup", 0);
    class_addmethod(c, as_method(msg_route), "route", 0);
    class_addmethod(c, as_method(msg_movementcost), "movementcost", ATOMTYPE_CANT, 0);
}

} // namespace vyl::patcher

t_atom_long jpatchline_lineup(t_object *line)
{
    t_jpatchline *x = vyl::patcher::as_line(line);
    t_pt s, e;
    if (!x || !vyl::patcher::ends_of(x, &s, &e))
        return -1;
    vyl::patcher::lineup_between(x, s, e);
    return 0;
}

t_atom_long jpatchline_route(t_object *line)
{
    t_jpatchline *x = vyl::patcher::as_line(line);
    t_pt s, e;
    if (!x || !vyl::patcher::ends_of(x, &s, &e))
        return -1;
    // Lives on the stack while the cord's record points to it, so the pointer must be cleared
    // before any return after the search.
    t_routecontext context;
    if (!vyl::patcher::gather_obstacles(x, context))
        return -1;
    vyl::patcher::classify_cells(context);
    // Without room for the obstacles the search runs on plain costs.
    vyl::patcher::patchline_extras_set(x, &t_patchline_extras::route, &context);
    std::vector<t_pt> points;
    long result = vyl::patcher::search(x, s, e, points);
    vyl::patcher::patchline_extras_set(x, &t_patchline_extras::route, nullptr);
    // The search's result is returned even though the cord has received the fixed pattern.
    if (result != 0) {
        vyl::patcher::lineup_between(x, s, e);
        return result;
    }
    // A search that succeeds without any cells leaves the cord as it was.
    if (points.empty())
        return result;
    // Trimming compares x values for equality, which works only while they are still multiples of
    // 3; the exact ends go in afterwards. A start at x 50 is cell 16, or 48, and is put back to
    // 50.
    vyl::patcher::trim_ends(points);
    points.front().x = s.x;
    points.back().x = e.x;
    vyl::patcher::set_points(x, points);
    return result;
}
