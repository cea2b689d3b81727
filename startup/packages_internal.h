/*
 * What the package files share: the registry's state for the run (roots,
 * the package infos, the enable choices, names forgotten in this run, the
 * translation overlay, the suspension and start-up flags) and the small
 * readers of package information.  Main thread only.
 */
#ifndef VYL_STARTUP_PACKAGES_INTERNAL_H
#define VYL_STARTUP_PACKAGES_INTERNAL_H

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "vyl/internal/fileformat.h"
#include "vyl/internal/packages.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/pathobject.h"

namespace vyl::packages {

constexpr int kMaxRoots = 16;
constexpr t_fourcc kFolderType = vyl_fourcc("fold");

struct State {
    t_pathid roots[kMaxRoots + 1] = {}; /* ended by 0 */
    t_pathid factory = PACKAGES_NO_FOLDER;
    t_pathid application = PACKAGES_NO_FOLDER;
    t_pathid user = PACKAGES_NO_FOLDER;
    bool roots_resolved = false;

    t_dictionary *infos = nullptr;   /* package name -> information dictionary */
    t_dictionary *choices = nullptr; /* "vylpackages.json", read on first need */
    std::set<t_symbol *> removed;    /* forgotten during this run */
    /* Lower-cased name -> the first key of that spelling; rebuilt when stale. */
    std::unordered_map<std::string, t_symbol *> folded;
    bool folded_stale = true;
    t_hashtab *logical = nullptr; /* logical names, for one build of the search path */

    t_symbol *translation = nullptr;
    t_pathid translation_folder = 0;
    t_dictionary *translated = nullptr; /* folder name -> dictionary of the overlay */

    t_object *packages = nullptr; /* the one "packages" object */
    bool suspended = false;
    bool started = false;    /* packages_startup has run: no more suspending */
    bool in_startup = false; /* the package start-up phase */
};

State &state();

/* Safe mode or a suspended package start-up: the registry does nothing. */
bool inactive();

/* The registered information of a package (borrowed), or null. */
t_dictionary *info_of(t_symbol *name);
/* The package's folder ("vol"), 0 when it has none. */
t_pathid folder_of(t_dictionary *info);
long long_of(t_dictionary *d, const char *key, long fallback);
/* The text of a symbol or a string object (as JSON strings are read);
   null for other atoms.  symbol_of: a key's non-empty text, or null. */
const char *text_of(const t_atom *a);
t_symbol *symbol_of(t_dictionary *d, const char *key);
/* A folder's "package-info.json" as a dictionary, or null when it is
   missing or is no JSON object. */
t_dictionary *read_package_info(t_pathid folder);
/* Calls visit(type, name) for each entry of the folder, in folder order,
   until it answers true; answers whether it did. */
template <typename Visit>
bool each_entry(t_pathid folder, Visit visit)
{
    t_folderstate *entries = path_openfolder(folder);
    if (!entries)
        return false;
    t_fourcc type = 0;
    char name[MAX_PATH_CHARS];
    bool stopped = false;
    while (!stopped && path_foldernextfile(entries, &type, name, 0))
        stopped = visit(type, name);
    path_closefolder(entries);
    return stopped;
}

/* The absolute path name of a folder, or of a name in it that need not
   exist yet; empty when the folder is unknown. */
std::string absolute_name(t_pathid folder, const char *name = "");

/* The preferences folder (made when missing); 0 when it cannot be had. */
t_pathid preferences_folder();

/* The root file watchers, stopped for the length of an install or removal. */
void watchers_make();
void watchers_add(t_pathid root);
void watchers_stop();
void watchers_start();
void watchers_free();

/* Hands the packages' folders to the path names' "Package:/" root, which
   may be read on any thread. */
void publish_lookup();

/* A root joins the registry's roots (once). */
void add_root(t_pathid root);

/* Whether a file or folder below folder changed after time (seconds since
   1904, UTC); the first one found is logged.  Folders in seen are passed. */
bool packages_ismodified_iter(t_pathid folder, uint64_t time, std::set<t_pathid> &seen);

/* The "packages" class and its one object. */
void packages_class_init();

/* packages_createsubpathlist, which the files layer reaches through its hook. */
t_linklist *subpath_list(const char *subname, long extra);
/* A folder of that name in the Wuz root, else in the application folder;
   0 when neither has one. */
t_pathid system_folder(const char *name);

} // namespace vyl::packages

#endif
