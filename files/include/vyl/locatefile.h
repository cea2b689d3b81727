/*
 * Locating files by name and a list of acceptable types: a path name first,
 * then the patcher's own folder, the default path, the fast path cache and,
 * when complete searching is on, every folder of the search path, with
 * suffix substitution ("foo" asked as 'JSON' finds "foo.vylpat").  Also the
 * file information type matching rests on.
 */
#ifndef VYL_LOCATEFILE_H
#define VYL_LOCATEFILE_H

#include "vyl/fileformat.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Flags of t_path_fileinfo. */
enum { PATH_FILEINFO_ALIAS = 1, PATH_FILEINFO_FOLDER = 2, PATH_FILEINFO_PACKAGE = 4 };

typedef struct _path_fileinfo {
    t_fourcc type;
    t_fourcc creator;
    uint32_t reserved;
    uint32_t flags;
} t_path_fileinfo;

/* Search flags of locatefile_extended_flags. */
enum { LOCATEFILE_NOCOLLECTIVES = 1, LOCATEFILE_COLLECTIVEONLY = 2, LOCATEFILE_NOPATCHERFOLDER = 8 };

VYL_EXPORT short locatefile_extended_flags(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                                           short numtypes, long flags);
VYL_EXPORT short locatefile_extended_flags_internal(char *name, t_pathid *path, t_fourcc *type,
                                                    const t_fourcc *typelist, short numtypes, long flags);
VYL_EXPORT short path_locatefile_defaultsearchpath(char *name, t_pathid *path, t_fourcc *type,
                                                   const t_fourcc *typelist, short numtypes);
VYL_EXPORT short locatefilelist(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                                short numtypes);
VYL_EXPORT short locateanyfile(const char *name, char *outname, t_pathid *path);
VYL_EXPORT short path_searchpathname(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                                     t_fourcc creator, short numtypes);
VYL_EXPORT short path_searchfilelist(t_pathlink **list, char *name, t_pathid *path, t_fourcc *type,
                                     const t_fourcc *typelist, t_fourcc creator, short numtypes, short resolve);
VYL_EXPORT short path_findfile(char *name, t_pathid folder, t_pathid *resolvedpath, t_fourcc *type,
                               const t_fourcc *typelist, t_fourcc creator, short numtypes, short resolve);
VYL_EXPORT short path_pathlistextendedsearch(t_pathlink **list, char *name, t_pathid *path, t_fourcc *type,
                                             const t_fourcc *typelist, short numtypes);
VYL_EXPORT short path_resolvefile(char *name, t_pathid folder, t_pathid *path);
VYL_EXPORT short path_fileinfo(const char *name, t_pathid folder, t_path_fileinfo *info);
VYL_EXPORT short path_extendedfileinfo(const char *name, t_pathid folder, t_path_fileinfo *info,
                                       const t_fourcc *typelist, short numtypes, long flags);
VYL_EXPORT short getfiletype(const char *name, t_pathid path, t_fourcc *type);
VYL_EXPORT short updatepath_pathhaschanged(const char *name, t_pathid path);
/* The application's "useslowbutcompletesearching": every search-path folder
   is walked when the faster places fail (off by default). */
VYL_EXPORT void locatefile_setcompletesearching(long on);

/* Filled by the fast path cache once it exists: 0 found. */
typedef short (*t_locatefile_cache)(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                                    short numtypes);

VYL_EXTERN_C_END

#endif
