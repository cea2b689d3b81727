/*
 * The internal side of vyl/console.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_CONSOLE_H
#define VYL_INTERNAL_CONSOLE_H

#include "vyl/console.h"
#include "vyl/types.h"

#ifdef __cplusplus
static_assert(sizeof(Postrow) == 80, "console row layout");
static_assert(offsetof(Postrow, kind) == 48 && offsetof(Postrow, extra) == 56 && offsetof(Postrow, classname) == 72,
              "console row layout");

#include <string>
#include <vector>

namespace vyl::console {

/* A copy of one stored row, for tests and tools. */
struct Row {
    t_object *object;      /* the credited object, NULL once it is freed */
    t_symbol *refname;     /* the name shown before the text */
    t_symbol *classname;   /* the credited object's class, NULL without one */
    long kind;
    long flags;
    double time;           /* scheduler milliseconds at posting */
    std::string text;
};

/* The rows of the global store, oldest first.  On the main thread, rows
   still waiting in the post queue are drained first. */
std::vector<Row> rows();
/* Drains what waits (on the main thread), then clears the global store. */
void clear();

/* Runs the drain until nothing waits in the store's queue; main thread. */
void drain(t_vylwindow *store);

/* The store's indexes, as the console's filters read them. */
long class_index_count(t_vylwindow *store, t_symbol *classname);
bool patcher_indexed(t_vylwindow *store, t_object *patcher);
bool object_indexed(t_vylwindow *store, t_object *x);

} // namespace vyl::console
#endif

#endif
