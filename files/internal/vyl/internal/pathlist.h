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

VYL_EXTERN_C_END

#endif
