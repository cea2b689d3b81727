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
VYL_EXPORT t_kernel_err filekind_define(t_object *receiver, t_symbol *selector, long argc, t_atom *argv);
/* 0 when a kind was found; else -1 with "folder" or "file". */
VYL_EXPORT long filekind_getname(const char *name, t_pathid path, t_symbol **kind);
VYL_EXPORT long filekind_getname_fromfilename(const char *name, t_fourcc type, t_symbol **kind);
/* The codes of the kind's pairs in a new block (allocated 1) the caller
   frees with sysmem_freeptr; -1 for a name that is no kind. */
VYL_EXPORT long filekind_getfiletypes(t_symbol *kind, long *count, t_fourcc **codes, char *allocated);
/* Every kind name, sorted, in a new block the caller frees. */
VYL_EXPORT void filekind_getnames(long *count, t_symbol ***names);
VYL_EXPORT void filekind_seticonfileforname(t_symbol *kind, t_symbol *file);
VYL_EXPORT t_symbol *filekind_geticonfileforname(t_symbol *kind);
VYL_EXPORT void filekind_dump(void);
/* Gives the application object's class "definekind" and "dumpkinds". */
VYL_EXPORT void filekind_vylclass(t_class *c);
VYL_EXPORT void filekind_gettypeandsuffix(const char *name, t_pathid path, t_symbol **type, t_symbol **suffix);
/* Whether names of the kind are shown with their suffix (-1: no kind). */
VYL_EXPORT long filekind_getshowextension(t_symbol *kind);

VYL_EXTERN_C_END

#endif
