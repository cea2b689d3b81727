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
VYL_EXPORT void path_normalize(char *name, char separator);
VYL_EXPORT long path_getstyle(const char *name);
VYL_EXPORT char path_getseparator(const char *name);
VYL_EXPORT short path_namehasseparators(const char *name, short *kind);
VYL_EXPORT short path_nameisrelative(const char *name, short *kind);
VYL_EXPORT long path_lastname(const char *name, char *out);
VYL_EXPORT void path_namefrompathname(const char *name, char *out);
VYL_EXPORT void path_splitnames(const char *name, char *folder, char *last);
VYL_EXPORT void path_finalseparator(char *name, long style);
VYL_EXPORT void path_concat(char *dst, const char *folder, const char *name, char separator);
VYL_EXPORT void path_sanitizeplugname(const char *in, char *out);
VYL_EXPORT void path_desanitizeplugname(const char *in, char *out);
VYL_EXPORT short path_tourl(const char *name, char *url);
VYL_EXPORT short path_toabsolutesystempath(t_pathid path, const char *name, char *out);
/* The POSIX form of a file's name in UTF-16, newly allocated, and back. */
VYL_EXPORT short path_topotentialunicodename(t_pathid path, const char *name, unsigned short **text, long *length);
VYL_EXPORT short path_fromunicodepathname(const unsigned short *text, t_pathid *path, char *name, long mustexist);
VYL_EXPORT long FSRefMakePathFormC(const FSRef *ref, char *buffer, long size);
VYL_EXPORT void locatefile_conformname(char *name);
/* Finds a file by name and a list of wanted types (vyl/locatefile.h) and
   answers its folder and type; 0 when found. */
VYL_EXPORT short locatefile_extended(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                                     short numtypes);

/* Hooks that higher layers fill at start-up: the folder of a package by
   name (no regard to case; 0 when none) and the file database's own form of
   a path name (type 10; without it the name is copied). */
typedef t_pathid (*t_package_lookup)(t_symbol *name);
typedef void (*t_database_conform)(const char *name, char *out);

VYL_EXTERN_C_END

#endif
