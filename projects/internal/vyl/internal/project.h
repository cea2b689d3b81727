/*
 * The internal side of vyl/project.h: the project class's start-up and
 * shutdown, making a project, its file dictionary, and the lookup of a
 * project that every lookup by name asks while the project governs the
 * current event (event_getproject).
 */
#ifndef VYL_INTERNAL_PROJECT_H
#define VYL_INTERNAL_PROJECT_H

#include "vyl/fileformat.h"
#include "vyl/pathobject.h"
#include "vyl/project.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the class "project", its category table, its file types and
   the files layer's hooks, at start-up; after a shutdown it makes the
   table and the hooks again (the class stays registered). */
void project_init(void);
/* Frees the category table and deletes the default projects folders when
   they are empty. */
void project_shutdown(void);

/* Flags of project_new. */
enum { PROJECT_FLAG_NOOPEN = 1, PROJECT_FLAG_NODATABASE = 2 };
/* Folder ids with a meaning of their own: none, and a device project's
   folder not known yet. */
enum { PROJECT_NOFOLDER = 0, PROJECT_DEVICEFOLDER = 32767 };

/* A project of that name for its folder (PROJECT_NOFOLDER,
   PROJECT_DEVICEFOLDER or a folder id), reading "<name>.vylproj" there;
   null, with the reason posted, when the name is empty or the folder is
   no place for a project. */
t_object *project_new(t_symbol *name, t_pathid folder, long flags);

/* Opens the project of a ".vylproj" file of the folder: the project
   already open from it (shown), or a new one in the list of open
   projects; null, with the reason posted, when the folder is not named
   like the file or no project can be made there. */
t_object *project_load(const char *file, t_pathid folder);
/* The patcher of the project's "patchers" item of that name (letter case
   ignored), opened (and shown with show) when needed; null when the
   object is no project or the project has no such item. */
t_object *project_openpatcher(t_object *project, t_symbol *name, long show);

/* Unpacks a project archive into the default projects folder (beside a
   folder of the same name, as "NAME 2" ...) and opens its project; null
   when nothing was unpacked or opened. */
t_object *project_unpack(const char *archive, t_pathid folder);

/* The embedded project of a loaded device patcher, made from the
   "project" entry of its document; null (posted) when the patcher has no
   "##devicename##". */
t_object *project_newfrompatcherdictionary(t_object *patcher, struct dictionary *d);

/* Where a frozen device is unfrozen: "NAME Project" for the device file
   NAME.avyd in the default device-projects folder while the user has a
   product folder, else in `beside` (the device file's folder); made when
   missing; 0 when it cannot be had.  For a device project, its own folder
   (its development folder when it has one), made the same way; 0 for any
   other project. */
t_pathid project_devicefolder_make(t_symbol *file, t_pathid beside);
t_pathid project_makedevicefolder(t_object *project);

/* The project's file dictionary (a new one, the caller's) and the reverse;
   deserializing expects a project without items. */
struct dictionary *project_serialize(t_object *project);
void project_deserialize(t_object *project, struct dictionary *d);

/* The lookup of the project (its items, search path and then the
   application's places): 0 when found, the name rewritten as found. */
short project_object_locatefile(t_object *project, char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                                short numtypes, long flags);

/* Opens the conflict window of a frozen device's patcher (its message
   "resolveconflicts"), or brings it forward with its table brought up to
   date. */
void resolveconflicts_show(t_object *owner);

VYL_EXTERN_C_END

#endif
