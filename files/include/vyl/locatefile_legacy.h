/*
 * The older lookups kept for plug-ins (one type and creator; patchers of
 * the legacy types), the type and creator stored with a file, and the
 * questions about collective volumes, which this system does not mount.
 */
#ifndef VYL_LOCATEFILE_LEGACY_H
#define VYL_LOCATEFILE_LEGACY_H

#include "vyl/locatefile.h"

VYL_EXTERN_C_BEGIN

/* filetype 0 accepts any type; a non-zero creator must match. 0 found. */
VYL_EXPORT short locatefiletype(char *name, t_pathid *path, t_fourcc filetype, t_fourcc creator);
/* A patcher of type 'vylb' or 'TEXT'; compact is 1 for 'vylb'. 0 found. */
VYL_EXPORT short locatefile(char *name, t_pathid *path, short *compact);
/* The file's type among 'vylb', 'TEXT' and 'ZyvX'; 0 when found. */
VYL_EXPORT short path_getvylfiletype(const char *name, t_pathid folder, t_fourcc *type);
/* Stores the type and creator with the file (the alias flag belongs to
   symbolic links here and is not stored); 0 or -1. */
VYL_EXPORT short path_setfileinfo(const char *name, t_pathid folder, const t_path_fileinfo *info);
/* Collective volumes: none is mounted, so 0 and -1. */
VYL_EXPORT short path_fileisresource(const char *name, t_pathid path);
VYL_EXPORT short path_collpathnamefrompath(t_pathid volume, t_pathid *path, char *name);

VYL_EXTERN_C_END

#endif
