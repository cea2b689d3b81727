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
