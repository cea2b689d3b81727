/*
 * Path lists: ordered lists of folders along which named files are found.
 * The search path is the main one; beside it stand the startup, action,
 * help, default and support lists.  A folder added with its subfolders
 * brings them in behind it, each node remembering the folder that brought
 * it (top) and the folder it was found in (parent).  The numbered
 * search-path slots are what users edit in the File Preferences window.
 */
#ifndef VYL_PATHLIST_H
#define VYL_PATHLIST_H

#include "vyl/memory.h"
#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct pathlink {
    t_pathid path;
    t_pathid top;
    short mark;
    struct pathlink *next;
    t_pathid parent;
    short recursive;
} t_pathlink;

/* The kinds of path_addnamed and of the slot functions. */
enum { PATHLIST_STARTUP = 0, PATHLIST_SEARCH = 1, PATHLIST_ACTION = 2, PATHLIST_HELP = 3, PATHLIST_DEFAULT = 4,
       PATHLIST_SUPPORT = 5 };
/* Slot flags. */
enum { PATHSLOT_RECURSIVE = 1, PATHSLOT_FIXED = 16, PATHSLOT_COLLECTIVE = 256 };

VYL_EXPORT void path_build(t_pathlink **list, t_pathid path, long recursive);
VYL_EXPORT void path_addnamed(long kind, const char *pathname, long recursive, long ignored);
VYL_EXPORT void path_addpath(t_pathid path, long recursive, long slot);
VYL_EXPORT void path_removenamed(long ignored, const char *pathname);
VYL_EXPORT void path_removepath(t_pathid path);
VYL_EXPORT void path_removefromlist(t_pathlink **list, t_pathid path);
VYL_EXPORT void path_remove(t_pathlink **list, t_pathid path, long withchildren);

VYL_EXPORT void path_setdefault(t_pathid path, long recursive);
VYL_EXPORT void path_restoredefault(t_pathid path);
VYL_EXPORT t_pathid path_getdefault(void);
VYL_EXPORT short path_getnext(t_pathlink **list, t_pathid *path);
VYL_EXPORT void path_printlist(t_pathlink **list);
VYL_EXPORT t_handle path_tobuffer(t_pathlink **list);
VYL_EXPORT void path_settemp(t_pathlink **list, t_pathid path, long children, short value);
VYL_EXPORT void path_setpermanent(void);

VYL_EXPORT short nameinpath(const char *name, t_pathid *path);
VYL_EXPORT short path_nameinpath(const char *name, t_pathid folder, t_pathid *path);
/* The system folders first: a subfolder of that name in the Wuz root, then
   in the application folder, then the search path. */
VYL_EXPORT short path_sysnameinpath(const char *name, t_pathid *path);
VYL_EXPORT void path_printnamed(const char *name);
VYL_EXPORT short path_insearchpath(t_pathid path);
VYL_EXPORT short path_inpath(t_pathid path, t_pathid folder);
VYL_EXPORT long path_folder_filtered(t_pathid path);
VYL_EXPORT long path_folder_filtered_by_name(const char *name);
VYL_EXPORT void path_addtoskiplist(const char *name);
VYL_EXPORT long path_checkskiplist(const char *name);

/* Search-path slots. */
VYL_EXPORT void path_setprefstring(long kind, long slot, t_symbol *pathsym, long flags, t_symbol *label, long save);
VYL_EXPORT short path_getprefstring(long kind, long slot, t_symbol **out);
VYL_EXPORT void path_getpreflabel(long kind, long slot, t_symbol **out);
VYL_EXPORT void path_getprefflags(long kind, long slot, long *flags);
VYL_EXPORT long path_getprefsize(long kind);
VYL_EXPORT long path_expandsearchnames(long slot, long reading, long flags);

/* Handlers of the application's messages "setsearchpath",
   "setsearchpath_nonrecursive" and "paths". */
VYL_EXPORT void path_setsearchpath(long recursive, long argc, t_atom *argv);
/* "sethelppath": the folder, with its subfolders, into the help path and
   its name kept as the help name.  "setactionpath" does nothing. */
VYL_EXPORT void path_sethelppath(t_symbol *pathname);

/* A new list of the path ids (as data items, which the list does not free)
   of the folder subname in every enabled package, in package order; with a
   positive extra the system's own folder of that name comes first (the Wuz
   root itself for "."), with a negative one that path id.  Empty in safe
   mode and before the packages are known.  The caller frees the list. */
VYL_EXPORT struct linklist *packages_createsubpathlist(const char *subname, long extra);

VYL_EXTERN_C_END

#endif
