/*
 * Packages: folders under the package roots that add externals, patchers,
 * help, media, interface files, styles and more, each kind in a sub-folder
 * of a fixed name.  Plug-ins ask for the folders of one name in every
 * enabled package (vyl/pathlist.h packages_createsubpathlist), for the
 * files of one suffix in them, and for a package's own folder.
 */
#ifndef VYL_PACKAGES_H
#define VYL_PACKAGES_H

#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;
struct linklist;

/* A file found by packages_getsubpathcontents, as stored in its dictionary. */
typedef struct packages_file {
    t_symbol *filename; /* with its suffix */
    t_symbol *basename; /* without it; the dictionary's key */
    t_pathid path;      /* its folder */
} t_packages_file;

/* The files whose names end in suffix (from their last ".", exactly) in the
   folders packages_createsubpathlist(subname, extra) lists.  The first file
   of a base name wins; the dictionary (when asked for) holds a
   t_packages_file block per base name, ordered by the first letter of the
   file name without regard to case, and the list (when asked for) holds
   the folders.  Both belong to the caller.  Answers 0. */
VYL_EXPORT long packages_getsubpathcontents(const char *subname, const char *suffix, long extra, struct linklist **list,
                                            struct dictionary **dict);
/* The folder of the package of that name, 0 when there is none. */
VYL_EXPORT t_pathid packages_getpackagepath(const char *name);

VYL_EXTERN_C_END

#endif
