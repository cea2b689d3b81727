/*
 * The computed dependency list: every file, folder and package a patcher's
 * tree needs, each an object of class "dependency", made on demand and
 * kept by the patcher.  Main thread only.
 */
#ifndef VYL_INTERNAL_DEPENDENCYLIST_H
#define VYL_INTERNAL_DEPENDENCYLIST_H

#include "vyl/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The flags of an entry. */
enum {
    DEPENDENCY_FLAG_EXPLICIT = 1,         /* named in the top patcher's own list */
    DEPENDENCY_FLAG_FROMONLYFOLDER = 2,   /* found only by listing a folder */
    DEPENDENCY_FLAG_ADDED = 4,            /* "add" message with its flag bit 0 */
    DEPENDENCY_FLAG_PACKAGE = 16,         /* a package */
    DEPENDENCY_FLAG_FOLDER = 32,          /* a folder added by "addfolder" */
    DEPENDENCY_FLAG_INSIDEFOLDER = 64,    /* "add" message with its flag bit 2 */
    DEPENDENCY_FLAG_WHOLEFOLDER = 4096,   /* "addfolder" with a second argument */
    DEPENDENCY_FLAG_CONSOLIDATED = 32768, /* marked for removal by consolidation */
};

void dependency_initclass(void);
void dependencylist_initclass(void);
/* A new list of the patcher's dependencies, filled at once (freed with
   object_free). */
t_object *dependencylist_new(t_object *patcher);
void dependencylist_refresh(t_object *list);
long dependencylist_getsize(t_object *list);
/* The entry at the index (a "dependency"), or null. */
t_object *dependencylist_getindex(t_object *list, long index);
/* The name of the entry at the index, or null. */
t_symbol *dependencylist_getname(t_object *list, long index);
/* The first entry whose name matches, with or without one of the types'
   suffixes; null when none does. */
t_object *dependencylist_getnamed(t_object *list, t_symbol *name, const uint32_t *types, short count);
/* The entries not excluded from collectives for the flags, located
   folders left out. */
long dependencylist_getfilteredsize(t_object *list, long flags);
/* Whether the entry stays out of a collective built with the flags. */
long dependencylist_isexcludedfromcollective(t_object *entry, long flags);

/* An entry's fields. */
t_symbol *dependency_getname(t_object *entry);
uint32_t dependency_gettype(t_object *entry);
long dependency_getflags(t_object *entry);
short dependency_getpath(t_object *entry);
uint64_t dependency_getmoddate(t_object *entry);
uint64_t dependency_getsize(t_object *entry);
long dependency_getsourcecount(t_object *entry);
t_symbol *dependency_getsource(t_object *entry, long index);

/* What the list needs of the layers above the patcher, filled at start-up;
   each left empty does nothing (no patcher file loads, no type lists, no
   class-file properties, no collective). */
typedef struct dependencylist_hooks {
    /* Loads a patcher file without showing it; the patcher or null. */
    t_object *(*load)(char *name, short path, uint32_t type);
    /* The file types of the kinds (bits of the type lists): patchers 1,
       externals 2, devices 8, generated 32. */
    void (*types)(long kinds, uint32_t *types, short *count);
    /* A property of an external's class file ("wuzfactoryexternal"). */
    t_symbol *(*class_property)(t_symbol *filename, short path, t_symbol *key);
    /* Collectives: begin answers the open collective or null, add_file
       copies one file into it, add_handle adds bytes as one entry, end
       closes and frees it. */
    t_object *(*begin)(const char *name, short path);
    void (*add_file)(t_object *collective, const char *name, short path, uint32_t type);
    void (*add_handle)(t_object *collective, const char *name, char **data, uint32_t type, long flags);
    void (*end)(t_object *collective);
} t_dependencylist_hooks;
void dependencylist_set_hooks(const t_dependencylist_hooks *hooks);
const t_dependencylist_hooks *dependencylist_get_hooks(void);

/* Writes the patcher and its dependencies into the open collective; flags
   bit 0 leaves factory externals out, bit 1 adds the trailing filler
   entry to a collective without low priority.  Answers 0. */
long dependencylist_buildcollective(t_object *list, t_object *collective, long flags);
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
