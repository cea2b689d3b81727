/*
 * The internal side of vyl/pathobject.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_PATHOBJECT_H
#define VYL_INTERNAL_PATHOBJECT_H

#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Path objects; results 0 for success, -1 for failure unless stated.  Name
   buffers hold MAX_PATH_CHARS bytes. */
long pathobject_fromstring(t_pathobject *po, const char *name);
long pathobject_fromfsref(t_pathobject *po, const FSRef *ref);
long pathobject_tofsref(const t_pathobject *po, FSRef *ref);
long pathobject_frompath(t_pathobject *po, t_pathid path);
t_pathid pathobject_genpath(t_pathobject *po);
t_pathid pathobject_genpath_dir(t_pathobject *po);
t_pathid pathobject_genpath_pack(t_pathobject *po);
t_pathid pathobject_lookup(t_pathobject *po);
t_pathid path_newfrompathobject(t_pathobject *po);
t_symbol *pathobject_revlowerhash(const char *name);
long pathobject_equal(t_pathobject *a, t_pathobject *b);
long pathobject_getname(t_pathobject *po, char *out);
long pathobject_tostring(t_pathobject *po, char *out);
long pathobject_getparent(t_pathobject *po, t_pathobject *out);
long pathobject_getparent_inplace(t_pathobject *po);
long pathobject_subfolder(t_pathobject *po, const char *name, t_pathobject *out);
long pathobject_subfolder_inplace(t_pathobject *po, const char *name);
long pathobject_isroot(t_pathobject *po);
long pathobject_topotentialname(t_pathobject *po, const char *filename, char *out, short check);
long pathobject_getfileref_name(t_pathobject *po, const char *filename, t_fileref *ref);
long pathobject_parse(const char *name, t_pathobject *po, char *filename, long flags);

/* Path ids. */
t_pathobject *path_indexlookup(t_pathid path);
long path_allocate_internal(long count, long lock);
short path_getpath_pack(t_pathid path, const char *name, t_pathid *out, long ignored);
short path_exists(t_pathid path, const char *filename);
/* The POSIX path of a file named alone or in a folder (with folder 0 the
   name may carry its own folders), into a buffer of MAX_PATH_CHARS bytes;
   with check the file must exist.  0, or -1 with an empty path. */
short path_toposixfile(t_pathid path, const char *name, short check, char *posix);

/* File references. */
long fileref_resolvealias(t_fileref *ref, long chains, long *isfolder, long *wasalias);

VYL_EXTERN_C_END

#endif
