/*
 * A* search on a grid of cells, for laying cords out around boxes.  The
 * owner may price each step ("movementcost": astar, node, x, y,
 * direction) and guess the rest of the way ("heuristiccost": astar, x,
 * y); without those methods a step costs 10 (14 diagonally) and the guess
 * is 10 per cell of Manhattan distance.  The search is bounded by time,
 * not by nodes.  Private to the patcher library.
 */
#ifndef VYL_PATCHER_ASTAR_H
#define VYL_PATCHER_ASTAR_H

#include <cstdint>

#include "vyl/types.h"

struct t_astarnode {
    t_astarnode *parent;
    long direction; /* of the step that reached it: 0 up-left, 1 up, ... 7 left, clockwise; 0 at the start */
    int64_t x, y;
    int64_t f, g, h;
};

struct t_astar;

t_astar *astar_new(t_object *owner, double budget_ms);
void astar_setorthogonal(t_astar *a, bool orthogonal);
/* 0 when the goal was reached, -1 when it cannot be or time ran out. */
long astar_process(t_astar *a, int64_t startx, int64_t starty, int64_t goalx, int64_t goaly);
/* The path found, start to goal, as count pairs of x and y in a new array
   the caller frees with delete[]. */
void astar_getpath(t_astar *a, long *count, int64_t **cells);
void astar_free(t_astar *a);
/* The default step cost from the node to the cell. */
int64_t astar_defaultmovementcost(const t_astarnode *node, int64_t x, int64_t y);

#endif
