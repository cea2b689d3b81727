/*
 * The internal side of vyl/path_folder.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_PATH_FOLDER_H
#define VYL_INTERNAL_PATH_FOLDER_H

#include "vyl/path_folder.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

t_folderstate *path_openfolder_flags(t_pathid path, long flags);
short path_foldernextfileref(t_folderstate *state, t_fileref *ref, short flags);
short path_namesfolder(t_pathid path, const char *name, short nopackage);
short path_folder_is_essentially_empty(t_pathid path);

short path_createnewfolder(t_pathid path, const char *name, t_pathid *newpath);
short path_deletefolder(t_pathid path, const char *name);
short path_mergefolder(t_pathid src, t_pathid dst, const char *name, long deep, t_pathid *newpath);

short path_movefile(t_pathid src, const char *name, t_pathid dst, const char *newname);
short path_getfiledatesandsize(const char *name, t_pathid path, uint64_t *created, uint64_t *modified,
                               uint64_t *accessed, uint64_t *size);
short path_getfilesize(const char *name, t_pathid path, uint64_t *size);
short path_setfilemoddate(const char *name, t_pathid path, uint64_t date);

/* Temporary files: a fresh name with the suffix (leading dots dropped) and
   the temporary folder; a copy of a file there under such a name. */
short path_tempfilename(const char *suffix, char *out, t_pathid *tempfolder);
void path_appendtempfile(t_pathid path, const char *name);
void path_deletetempfiles(void);

VYL_EXTERN_C_END

#endif
