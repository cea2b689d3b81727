/*
 * Folders and files by path id: reading a folder's entries in one stable
 * order (by name, without regard to ASCII case), making, copying, merging
 * and deleting folders, copying, moving and renaming files, their dates and
 * sizes (seconds since 1 January 1904, UTC), and temporary files deleted at
 * shutdown.  Results are 0 for success and -1 for failure unless stated.
 */
#ifndef VYL_PATH_FOLDER_H
#define VYL_PATH_FOLDER_H

#include <stdint.h>

#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct folderstate t_folderstate;

/* Flags of path_openfolder_flags. */
enum { PATH_FOLDER_PACKAGES_AS_FOLDERS = 1, PATH_FOLDER_NO_ALIASES = 4 };
/* Flags of path_foldernextfile. */
enum { PATH_NEXT_PACKAGE_AS_FOLDER = 1, PATH_NEXT_SNIFF = 2 };

/* Answered by path_overwritefile for a read-only destination. */
enum { PATH_ERR_READ_ONLY = -5000 };

VYL_EXPORT t_folderstate *path_openfolder(t_pathid path);
VYL_EXPORT short path_foldernextfile(t_folderstate *state, t_fourcc *type, char *name, short flags);
VYL_EXPORT void path_closefolder(t_folderstate *state);

VYL_EXPORT short path_createfolder(t_pathid path, const char *name, t_pathid *newpath);
VYL_EXPORT short path_copyfolder(t_pathid src, t_pathid dst, const char *name, long deep, t_pathid *newpath);
VYL_EXPORT short path_getmoddate(t_pathid path, uint64_t *date);

VYL_EXPORT short path_renamefile(const char *name, t_pathid path, const char *newname);
VYL_EXPORT short path_copyfile(t_pathid src, const char *name, t_pathid dst, const char *newname);
VYL_EXPORT short path_getfilemoddate(const char *name, t_pathid path, uint64_t *date);
VYL_EXPORT short path_getfilecreationdate(const char *name, t_pathid path, uint64_t *date);

/* Temporary files: a fresh name with the suffix (leading dots dropped) and
   the temporary folder; a copy of a file there under such a name. */
VYL_EXPORT short path_copytotempfile(t_pathid path, const char *name, t_pathid *temppath, char *tempname);

VYL_EXTERN_C_END

#endif
