/*
 * File kinds: named families of files ("patcher", "helpfile", "textfile"
 * ...) made by the file-type table and by "definekind".  A kind maps
 * (suffix, type) pairs to itself, may have a parent, and may be chosen
 * among its parent's children by the name of a folder a file lives in.
 */
#ifndef VYL_FILEKIND_H
#define VYL_FILEKIND_H

#include "vyl/fileformat.h"
#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* "definekind" name [@parent kind] [@showextension 0|1] [@folder name]. */
/* 0 when a kind was found; else -1 with "folder" or "file". */
VYL_EXPORT long filekind_getname(const char *name, t_pathid path, t_symbol **kind);
/* The codes of the kind's pairs in a new block (allocated 1) the caller
   frees with sysmem_freeptr; -1 for a name that is no kind. */
VYL_EXPORT long filekind_getfiletypes(t_symbol *kind, long *count, t_fourcc **codes, char *allocated);

VYL_EXTERN_C_END

#endif
