/*
 * The record of one dependency-list entry, shared by the entry class and
 * the list that makes and owns its entries.
 */
#ifndef VYL_PATCHER_DEPENDENCY_RECORD_H
#define VYL_PATCHER_DEPENDENCY_RECORD_H

#include <cstdint>
#include <vector>

#include "vyl/internal/object.h"
#include "vyl/pathobject.h"

struct t_dependency {
    t_object ob;
    t_symbol *name;
    uint32_t type;
    std::vector<t_symbol *> *sources;
    t_atom_long flags;
    t_pathid path;
    uint64_t moddate;
    uint64_t size;
};

namespace vyl::patcher {

/* A new entry without sources (freed by its list with object_free). */
t_dependency *dependency_make(t_symbol *name, uint32_t type, t_pathid path, uint64_t moddate, uint64_t size,
                              t_atom_long flags);
/* Adds the source unless the entry names it already. */
void dependency_addsource(t_dependency *entry, t_symbol *source);
bool dependency_hassource(const t_dependency *entry, t_symbol *source);
/* The entry, when the object is one. */
t_dependency *as_dependency(t_object *object);
/* Posts the entry as "dependency dumpall" shows it. */
void dependency_post(const t_dependency *entry);
/* The patcher a list is for, and the list's consolidation (entries that
   a listed folder holds go). */
t_object *dependencylist_patcher(t_object *list);
void dependencylist_consolidate(t_object *list);

} // namespace vyl::patcher

#endif
