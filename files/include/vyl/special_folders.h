/*
 * Where things are: the edition flags that switch whole features of the
 * paths on or off, the special folders as path ids (0 when missing), the
 * application's bundle identifier, and the platform's folder copy and
 * removal.  On this platform Application Support is $XDG_DATA_HOME
 * (default ~/.local/share), preferences live under $XDG_CONFIG_HOME, and
 * Documents and Desktop are the XDG user folders.
 */
#ifndef VYL_SPECIAL_FOLDERS_H
#define VYL_SPECIAL_FOLDERS_H

#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct _atomarray;

/* Edition flags: 1 full edition, 2 application paths built at start-up,
   4 the Wuz root's "support" folder is searched, 8 host-program edition,
   16 the application is not a bundle.  The start-up runs with 6. */
enum { VYL_EDITION_FULL = 1, VYL_EDITION_APPPATHS = 2, VYL_EDITION_SUPPORT = 4, VYL_EDITION_HOST = 8,
       VYL_EDITION_NOBUNDLE = 16 };
VYL_EXPORT extern long g_vyl_target_flags;

#define VYL_BUNDLE_IDENTIFIER "com.tolvarnix.Vyl"
#define VYL_MAKER_FOLDER "Tolvarn"

VYL_EXPORT const char *path_uservylfoldername(void);
VYL_EXPORT t_pathid path_userdocfolder(void);
VYL_EXPORT t_pathid path_uservylfolder(void);
VYL_EXPORT t_pathid path_appsupport_wuzfolder(void);
VYL_EXPORT t_pathid path_appsupport_vylfolder(void);
VYL_EXPORT t_pathid path_examplesfolder(void);
VYL_EXPORT t_pathid path_userfolder(void);
VYL_EXPORT t_pathid path_desktopfolder(void);
/* The application's temporary folder; the first call of a run empties it. */
VYL_EXPORT t_pathid path_tempfolder(void);

/* The application, support, Desktop, temporary, home, Documents, maker and
   product folders. */
VYL_EXPORT short path_isknownlocation(t_pathid path);
/* 0 for a known location; 1 when the folder or its parent holds a project
   file. */
VYL_EXPORT short path_inprojectfolder(t_pathid path);
/* Whether the file-list operations may add the folder to the search path. */
VYL_EXPORT short path_canaddpath(t_pathid path);

/* The system's shared data folder as a path id; 0 or an error (path kept). */
VYL_EXPORT short cocoa_utils_usersharedfolderpath(t_pathid *path);
/* Application Support as a path id; 0 or an error. */
VYL_EXPORT short cocoa_utils_appsupportfolderpath(t_pathid *path);
/* Copies the folder srcpath to dstname in dstpath (replacing it), leaving
   out every item whose source path contains one of the exclude symbols:
   0, 1 when a name cannot be made, else the system's error code. */
VYL_EXPORT short cocoa_utils_path_copyfolder(t_pathid srcpath, t_pathid dstpath, const char *dstname,
                                             t_pathid *newpath, struct _atomarray *exclude);
/* Removes the folder with its contents: 0, 1 when it cannot be named or
   does not exist, else the system's error code. */
VYL_EXPORT short cocoa_utils_path_deletefolder(t_pathid path, const char *name);

VYL_EXTERN_C_END

#endif
