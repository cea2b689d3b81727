/*
 * The grid search behind cord routing: an open list ordered by estimated
 * total cost (the newest of equal cost first), open and closed tables
 * keyed by cell, and the path read back through the parent links.
 */
#include "astar.h"

#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/systimer.h"

namespace {

// Equality has to compare both coordinates, since different cells may share a hash.
struct CellKey {
    int64_t x, y;
    bool operator==(const CellKey &o) const
    {
        return x == o.x && y == o.y;
    }
};

struct CellHash {
    size_t operator()(const CellKey &k) const
    {
        // Rotates y left by 16 bits and mixes in x, so cells near the origin with small
        // coordinates get distinct values: x 3, y 2 gives 131072 ^ 3 = 131075. The unsigned casts
        // keep the shifts well defined for negative coordinates.
        return static_cast<size_t>((static_cast<uint64_t>(k.y) << 16) ^ static_cast<uint64_t>(k.x) ^
                                   (static_cast<uint64_t>(k.y) >> 48));
    }
};

/* The steps of each direction code, clockwise from up-left. */
constexpr int k_dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
// Read together with k_dx: code 1 is (0, -1), up, and code 4 is (1, 1), down-right, so y grows
// downwards. Even codes are the diagonals and odd codes the straight steps, which the orthogonal
// search relies on.
constexpr int k_dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

using movement_fn = int64_t (*)(t_object *owner, t_astar *a, t_astarnode *node, int64_t x, int64_t y, long dir);
using heuristic_fn = int64_t (*)(t_object *owner, t_astar *a, int64_t x, int64_t y);

} // namespace

// Holds the state of one search. astar_process does not empty the tables, so a further search
// needs a new object.
struct t_astar {
    t_object *owner;
    double budget;
    bool orthogonal = false;
    int64_t goalx = 0, goaly = 0;
    // Owns every node. The tables below hold plain pointers, which stay valid as this vector grows
    // because each node is allocated separately.
    std::vector<std::unique_ptr<t_astarnode>> nodes;
    std::map<int64_t, std::deque<t_astarnode *>> open; /* by f; each bucket newest first */
    std::unordered_map<CellKey, t_astarnode *, CellHash> opened, closed;
    t_astarnode *found = nullptr;
    movement_fn movement = nullptr;
    heuristic_fn heuristic = nullptr;

    int64_t heuristic_of(int64_t x, int64_t y)
    {
        if (heuristic)
            return heuristic(owner, this, x, y);
        // From (1, 2) to a goal at (4, 6) the guess is 10 * (3 + 4) = 70.
        return 10 * (std::llabs(x - goalx) + std::llabs(y - goaly));
    }

    void push(t_astarnode *n)
    {
        open[n->f].push_front(n);
    }

    // Finds the bucket by n->f, so it must be called before f changes; afterwards the node would
    // be looked for in the wrong bucket.
    void take_off_open(t_astarnode *n)
    {
        auto bucket = open.find(n->f);
        if (bucket == open.end())
            return;
        for (auto it = bucket->second.begin(); it != bucket->second.end(); ++it)
            if (*it == n) {
                bucket->second.erase(it);
                break;
            }
        // No bucket is left empty, which is why pop can take the front of the first one without
        // checking.
        if (bucket->second.empty())
            open.erase(bucket);
    }

    t_astarnode *pop()
    {
        if (open.empty())
            return nullptr;
        // The map is sorted by f, so the first bucket holds the lowest estimated total.
        auto bucket = open.begin();
        t_astarnode *n = bucket->second.front();
        bucket->second.pop_front();
        if (bucket->second.empty())
            open.erase(bucket);
        return n;
    }

    void visit_neighbour(t_astarnode *node, long dir);
};

// Adds the cell one step away to the open list, or improves its entry there when this way is
// cheaper. A closed cell is final and is not reopened.
void t_astar::visit_neighbour(t_astarnode *node, long dir)
{
    const int64_t x = node->x + k_dx[dir], y = node->y + k_dy[dir];
    const CellKey key{x, y};
    if (closed.count(key))
        return;
    const bool goal = x == goalx && y == goaly;
    int64_t g =
        goal ? node->g
             : node->g + (movement ? movement(owner, this, node, x, y, dir) : astar_defaultmovementcost(node, x, y));
    t_astarnode *n = nullptr;
    auto was = opened.find(key);
    if (was != opened.end()) {
        // On equal cost the earlier parent stays, so a tie causes no reordering.
        if (g >= was->second->g)
            return;
        n = was->second;
        take_off_open(n);
    } else {
        nodes.push_back(std::make_unique<t_astarnode>());
        n = nodes.back().get();
        n->x = x;
        n->y = y;
        opened[key] = n;
    }
    n->g = g;
    n->h = heuristic_of(x, y);
    n->f = n->g + n->h;
    n->parent = node;
    n->direction = dir;
    // Pushed only once f is final, since f selects the bucket.
    push(n);
}

t_astar *astar_new(t_object *owner, double budget_ms)
{
    auto *a = new t_astar;
    a->owner = owner;
    a->budget = budget_ms;
    return a;
}

void astar_setorthogonal(t_astar *a, bool orthogonal)
{
    if (a)
        a->orthogonal = orthogonal;
}

int64_t astar_defaultmovementcost(const t_astarnode *node, int64_t x, int64_t y)
{
    int64_t dx = std::llabs(x - node->x), dy = std::llabs(y - node->y);
    // One diagonal step has dx = dy = 1 and costs 14, a straight one costs 10. The node's own cell
    // gives 0.
    return dx == dy ? 14 * dx : 10 * (dx + dy);
}

// Takes the cheapest open node, closes it and visits its neighbours until the goal itself is taken
// off the open list. A start equal to the goal succeeds at once with a path of one cell.
long astar_process(t_astar *a, int64_t startx, int64_t starty, int64_t goalx, int64_t goaly)
{
    if (!a)
        return -1;
    const double start = systimer_gettime();
    if (a->owner) {
        static t_symbol *const movementcost = gensym("movementcost"), *const heuristiccost = gensym("heuristiccost");
        a->movement = reinterpret_cast<movement_fn>(reinterpret_cast<void (*)()>(zgetfn(a->owner, movementcost)));
        a->heuristic = reinterpret_cast<heuristic_fn>(reinterpret_cast<void (*)()>(zgetfn(a->owner, heuristiccost)));
    }
    a->goalx = goalx;
    a->goaly = goaly;
    a->nodes.push_back(std::make_unique<t_astarnode>());
    t_astarnode *first = a->nodes.back().get();
    *first = {nullptr, 0, startx, starty, 0, 0, 0};
    first->h = a->heuristic_of(startx, starty);
    first->f = first->h;
    a->opened[{startx, starty}] = first;
    a->push(first);
    while (t_astarnode *node = a->pop()) {
        // Time is checked once per node, before the goal test, so a goal reached after the budget
        // is spent still returns -1. The grid has no edges here, which makes this the limit when
        // the goal cannot be reached.
        if (systimer_gettime() - start > a->budget)
            return -1;
        // Moving the cell from opened to closed keeps it in one table at a time, as
        // visit_neighbour expects.
        a->opened.erase({node->x, node->y});
        a->closed[{node->x, node->y}] = node;
        if (node->x == goalx && node->y == goaly) {
            a->found = node;
            return 0;
        }
        // Starting at 1 in steps of 2 visits codes 1, 3, 5 and 7, the straight directions.
        for (long dir = a->orthogonal ? 1 : 0; dir < 8; dir += a->orthogonal ? 2 : 1)
            a->visit_neighbour(node, dir);
    }
    return -1;
}

void astar_getpath(t_astar *a, long *count, int64_t **cells)
{
    *count = 0;
    *cells = nullptr;
    // Without a completed search the caller gets a count of 0 and a null array, which delete[]
    // accepts.
    if (!a || !a->found)
        return;
    std::vector<const t_astarnode *> back;
    // The start node has a null parent, which ends the walk. The cells come out goal first, so the
    // loop below reads them backwards: of three, index 2 is written first.
    for (const t_astarnode *n = a->found; n; n = n->parent)
        back.push_back(n);
    *cells = new int64_t[2 * back.size()];
    for (size_t k = 0; k < back.size(); ++k) {
        (*cells)[2 * k] = back[back.size() - 1 - k]->x;
        (*cells)[2 * k + 1] = back[back.size() - 1 - k]->y;
    }
    *count = static_cast<long>(back.size());
}

void astar_free(t_astar *a)
{
    // Frees all nodes through the vector that owns them. Arrays handed out by astar_getpath are
    // separate and remain valid.
    delete a;
}
