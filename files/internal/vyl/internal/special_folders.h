/*
 * The internal side of vyl/special_folders.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SPECIAL_FOLDERS_H
#define VYL_INTERNAL_SPECIAL_FOLDERS_H

#include "vyl/special_folders.h"
#include "vyl/types.h"
#include "vyl/internal/path.h"
#include "vyl/internal/sysdateformat.h"

#ifdef __cplusplus
#include <string>
namespace vyl::files {
/* "temp64-" and the last dot-separated part of a bundle identifier (cut to
   19 characters when it has 21 or more). */
std::string temporary_folder_name(const std::string &bundle_identifier);
/* Starts a new run of the special folders: the temporary folder's next use
   empties it and the shared product folder is looked up again (a process
   starts that way; tests call this). */
void special_folders_new_run();
} // namespace vyl::files
#endif

VYL_EXTERN_C_BEGIN

/* The user's product folder in Documents (path_uservylfolder), made with
   Documents when missing, whatever the edition; 0 when it cannot be. */
t_pathid path_uservylfolder_make(void);
/* The system's shared data folder as a path id; 0 or an error (path kept). */
short cocoa_utils_usersharedfolderpath(t_pathid *path);
/* Copies the folder srcpath to dstname in dstpath (replacing it), leaving
   out every item whose source path contains one of the exclude symbols:
   0, 1 when a name cannot be made, else the system's error code. */
short cocoa_utils_path_copyfolder(t_pathid srcpath, t_pathid dstpath, const char *dstname,
                                  t_pathid *newpath, struct _atomarray *exclude);
/* Removes the folder with its contents: 0, 1 when it cannot be named or
   does not exist, else the system's error code. */
short cocoa_utils_path_deletefolder(t_pathid path, const char *name);
/* In the host program's edition, the Vyl application's absolute name
   into out (MAX_PATH_CHARS): 0, or -1 with out empty when it was not found. */
short path_vfs_getapppath(char *out);

VYL_EXTERN_C_END

#endif
