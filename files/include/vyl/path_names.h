/*
 * Path names in their many forms: POSIX paths, the system's volume form
 * ("Macintosh HD:/home/someone/x"; on this platform the boot volume "/"
 * always carries that one name), colon and backslash names, names relative
 * to the application and names under symbolic roots ("Desktop:/x", "~/x",
 * "Wuz:/x", "Package:/Name/x", ...).  path_nameconform rewrites any of them
 * into a style (separator) and a type (the root it is expressed against).
 */
#ifndef VYL_PATH_NAMES_H
#define VYL_PATH_NAMES_H

#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Styles. */
enum { PATH_STYLE_SYSTEM = 0, PATH_STYLE_NATIVE = 1, PATH_STYLE_COLON = 2, PATH_STYLE_SLASH = 3,
       PATH_STYLE_BACKSLASH = 4 };
/* Types. */
enum { PATH_TYPE_IGNORE = 0, PATH_TYPE_ABSOLUTE = 1, PATH_TYPE_RELATIVE = 2, PATH_TYPE_BOOT = 3,
       PATH_TYPE_WUZ = 4, PATH_TYPE_PATH = 5, PATH_TYPE_DESKTOP = 6, PATH_TYPE_TILDE = 7, PATH_TYPE_TEMPFOLDER = 8,
       PATH_TYPE_USERVYL = 9, PATH_TYPE_DATABASE = 10, PATH_TYPE_PLUGININFO = 11 };

#define PATH_BOOT_VOLUME_NAME "Macintosh HD"

VYL_EXPORT short path_nameconform(const char *src, char *dst, long style, long type);
VYL_EXPORT long path_getstyle(const char *name);
VYL_EXPORT char path_getseparator(const char *name);
VYL_EXPORT short path_namehasseparators(const char *name, short *kind);
VYL_EXPORT short path_nameisrelative(const char *name, short *kind);
VYL_EXPORT void path_splitnames(const char *name, char *folder, char *last);
VYL_EXPORT short path_toabsolutesystempath(t_pathid path, const char *name, char *out);
/* Finds a file by name and a list of wanted types (vyl/locatefile.h) and
   answers its folder and type; 0 when found. */
VYL_EXPORT short locatefile_extended(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                                     short numtypes);

/* The hook that the package layer fills at start-up: the folder of a
   package by name (no regard to case; 0 when none). */
typedef t_pathid (*t_package_lookup)(t_symbol *name);

VYL_EXTERN_C_END

#endif
