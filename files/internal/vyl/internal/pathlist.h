/*
 * The internal side of vyl/pathlist.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_PATHLIST_H
#define VYL_INTERNAL_PATHLIST_H

#include "vyl/pathlist.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void path_makefromsymbol(long kind, t_symbol *pathsym, long recursive);
void path_addsearchpath(t_pathid path, t_pathid parent);

long path_listcount(t_pathlink **list);

/* The address of a list's head, which plug-ins read through their hooks.
   Every function takes a list by that address, so it reads the head under
   the lists' lock. */
t_pathlink **path_listhead(long kind);

/* Frees the nodes unlinked since the last call; the main thread calls it
   (through a queue element) once no reader can still hold them. */
void path_freeunlinked(void);

void path_setskipping(long on);

/* Search-path slots. */
/* While on, slot lines come from the preference file being read. */
void path_setreadingprefs(long on);

/* Handlers of the application's messages "setsearchpath",
   "setsearchpath_nonrecursive" and "paths". */
void path_printpaths(void);
long path_setactionpath(t_symbol *pathname);
/* "sendapppath": the application folder's absolute name, with a final
   separator, sent as a selector to the object bound to the receiver name. */
void path_sendapppath(t_symbol *receiver);
/* "pathtest": the absolute name of a name in the default path, posted. */
void path_pathtest(t_symbol *name);

VYL_EXTERN_C_END

#endif
