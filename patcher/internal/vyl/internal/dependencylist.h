/*
 * The computed dependency list: every file a patcher's tree uses, made on
 * demand and kept by the patcher.  Main thread only.
 */
#ifndef VYL_INTERNAL_DEPENDENCYLIST_H
#define VYL_INTERNAL_DEPENDENCYLIST_H

#include "vyl/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void dependencylist_initclass(void);
/* A new list of the owner's files (freed with object_free). */
t_object *dependencylist_new(t_object *owner);
void dependencylist_refresh(t_object *list);
long dependencylist_getsize(t_object *list);
/* The file name of the entry at the index, or null. */
t_symbol *dependencylist_getname(t_object *list, long index);
/* Writing a collective, reached through hooks the start-up fills (the
   collective writer lives above the patcher): begin answers the open
   collective or null, add copies one file into it, end closes it. */
typedef struct dependencylist_collective_hooks {
    t_object *(*begin)(const char *name, short path);
    void (*add)(t_object *collective, const char *name, short path, uint32_t type);
    void (*end)(t_object *collective);
} t_dependencylist_collective_hooks;
void dependencylist_set_collective_hooks(const t_dependencylist_collective_hooks *hooks);
/* Adds every listed file found on disk to the open collective. */
void dependencylist_buildcollective(t_object *list, t_object *collective, long flags);
/* "dependency build": asks for a collective file and writes the patcher's
   files into it; a cancelled dialog writes nothing. */
void jpatcher_builddependencies(t_object *patcher);
/* Posts the list: its size, then each entry's fields. */
void dependencylist_post(t_object *list);
/* The patcher's list, made on first demand and refreshed while it is
   dirty; the patcher owns it. */
t_object *jpatcher_getdependencylist(t_object *patcher);
/* Frees the patcher's list; the next demand makes it again. */
void jpatcher_cleardependencylist(t_object *patcher);

#ifdef __cplusplus
}
#endif

#endif
