/*
 * Lookups inside a project.  While a project governs the current event
 * every lookup by name comes here: a name with a folder part (or one the
 * caller wants from the application) goes to the application's places
 * first; then the project's items, its path cache and the legacy suffixes
 * (x.pat is answered with x.vylpat), and only then the application's
 * search path and the default folder.  The side of a file tells whether
 * it was found among the project's own places or the application's.  A
 * lookup that fails gives the caller's name back unchanged.
 */
#include <cstring>
#include <string>

#include "project_internal.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/filekind.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/strings.h"

namespace {

constexpr t_fourcc k_project_type = vyl_fourcc("mPrj");

void put_name(char *name, const char *text)
{
    strncpy_zero(name, text, MAX_PATH_CHARS);
}

void set_type(t_fourcc *type, const char *name, t_pathid folder, const t_fourcc *typelist, short numtypes)
{
    if (!type)
        return;
    t_fourcc found = 0;
    *type = fileformat_filetype(name, folder, &found, typelist, numtypes, 1) ? found : 0;
}

bool has_suffix_of(const char *name, const t_fourcc *typelist, short numtypes)
{
    char suffix[MAX_PATH_CHARS];
    fileformat_typesuffix(name, suffix, typelist, numtypes);
    return suffix[0] != 0;
}

bool ends_with(const std::string &text, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    return text.size() > n && text.compare(text.size() - n, n, suffix) == 0;
}

t_pathid watched_folder(t_dataspec *item)
{
    return item->watcher ? static_cast<t_pathid>(object_attr_getlong(item->watcher, gensym("path"))) : 0;
}

/* The application's own lookup, never the project's. */
short application_lookup(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist, short numtypes,
                         long flags)
{
    return locatefile_extended_flags_internal(name, path, type, typelist, numtypes, flags | LOCATEFILE_NOPATCHERFOLDER);
}

/* The item of the name or, for a name without a suffix of the types, of
   the name with one; the name becomes the item's. */
t_dataspec *contained_item(t_project *x, char *name, const t_fourcc *typelist, short numtypes)
{
    t_dataspec *item = nullptr;
    if (!project_itemname_is_unique(x, gensym(name), &item))
        return item;
    if (numtypes < 1 || has_suffix_of(name, typelist, numtypes))
        return nullptr;
    // Each failed try sets item back to null, so what is left at the end is the match or null. For
    // kick and a type whose suffix is .vylpat, kick was asked for above and kick.vylpat is asked
    // for here.
    vyl::files::each_suffixed_name(name, typelist, numtypes, [&](const char *candidate) {
        return !project_itemname_is_unique(x, gensym(candidate), &item);
    });
    return item;
}

// Tells where the item of that name has its file. found is set even when the answer is -1, and
// name may by then be the item's, so callers keep a copy and put it back before they try anything
// else.
short docontainsfile(t_project *x, char *name, t_pathid *folder, const t_fourcc *typelist, short numtypes,
                     t_dataspec **found, bool collectives)
{
    t_dataspec *item = contained_item(x, name, typelist, numtypes);
    *found = item;
    if (!item)
        return -1;
    put_name(name, item->name->s_name);
    // The watcher's folder goes before the recorded one. An item that is not local is looked up
    // among the application's places instead, by its full name and without types.
    if (t_pathid watched = watched_folder(item)) {
        *folder = watched;
        return 0;
    }
    if (!item->local) {
        t_fourcc ignored = 0;
        return application_lookup(name, folder, &ignored, nullptr, 0, collectives ? 0 : LOCATEFILE_NOCOLLECTIVES) == 0
                   ? 0
                   : -1;
    }
    if (!item->path)
        return project_doresolvefile(x, name, folder, collectives);
    *folder = item->path;
    return 0;
}

short resolvefile_extended(t_project *x, char *name, t_pathid *folder, const t_fourcc *typelist, short numtypes)
{
    if (numtypes < 1)
        return -1;
    std::string asked = name;
    std::vector<std::string> candidates;
    if (!has_suffix_of(name, typelist, numtypes)) {
        char candidate[MAX_PATH_CHARS];
        // Each try works on a buffer of its own, because the lookup may rewrite it; name changes
        // only on success.
        const bool found = vyl::files::each_suffixed_name(name, typelist, numtypes, [&](const char *text) {
            put_name(candidate, text);
            return project_doresolvefile(x, candidate, folder, 1) == 0;
        });
        if (found)
            put_name(name, candidate);
        return found ? 0 : -1;
    }
    // The newer suffix is tried before the legacy one: song.pat has 8 characters, less 4 leaves
    // song, so song.vylpat is asked for first and song.pat second. In the same way song.help is
    // first tried as song.vylhelp.
    if (ends_with(asked, ".pat"))
        candidates = {asked.substr(0, asked.size() - 4) + ".vylpat", asked};
    else if (ends_with(asked, ".help"))
        candidates = {asked.substr(0, asked.size() - 5) + ".vylhelp", asked};
    else
        candidates = {asked};
    for (const std::string &candidate : candidates) {
        char buffer[MAX_PATH_CHARS];
        put_name(buffer, candidate.c_str());
        if (project_doresolvefile(x, buffer, folder, 1) == 0) {
            put_name(name, buffer);
            return 0;
        }
    }
    return -1;
}

bool holds_project_file(t_pathid folder)
{
    t_folderstate *state = folder < 0 ? path_openfolder(folder) : nullptr;
    if (!state)
        return false;
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    bool found = false;
    while (!found && path_foldernextfile(state, &type, name, 0))
        found = type == k_project_type;
    path_closefolder(state);
    return found;
}

/* The default folder, unless it belongs to the projects: one of the
   default projects folders or a project's own folder. */
short locatefile_defaultsearchpath(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist, short numtypes)
{
    const t_pathid current = path_getdefault();
    if (!current)
        return -1;
    for (long device : {0L, 1L})
        if (t_pathid standard = project_default_folder(device, false); standard && path_inpath(current, standard))
            return -1;
    char ignored[MAX_PATH_CHARS];
    t_pathid parent = 0;
    // Only the folder and its direct parent are examined: with the project file in Song, a default
    // folder of Song or Song/sub is refused.
    if (holds_project_file(current) ||
        (path_getname(current, ignored, &parent) == 0 && parent && holds_project_file(parent)))
        return -1;
    return path_locatefile_defaultsearchpath(name, path, type, typelist, numtypes);
}

/* The order of a lookup that leaves collectives out. */
short nocollectives(t_project *x, char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist, short numtypes,
                    long *side, long flags)
{
    const std::string asked = name;
    long found_side = PROJECT_SIDE_PROJECT;
    t_dataspec *item = nullptr;
    // The order is the project's item, its path cache, the application, then the default folder.
    // The side the caller asked for is not consulted here, only written on success.
    if (docontainsfile(x, name, path, typelist, numtypes, &item, false) == 0) {
        found_side = item->local;
    } else {
        put_name(name, asked.c_str());
        if (project_doresolvefile(x, name, path, 0) != 0) {
            if (application_lookup(name, path, type, typelist, numtypes, flags) == 0) {
                if (side)
                    *side = PROJECT_SIDE_GLOBAL;
                return 0;
            }
            // An answer from the default folder counts only when its folder id is negative; 0 or a
            // positive id makes the whole lookup fail.
            if (locatefile_defaultsearchpath(name, path, type, typelist, numtypes) != 0 || *path >= 0)
                return -1;
        }
    }
    set_type(type, name, *path, typelist, numtypes);
    if (side)
        *side = found_side;
    return 0;
}

} // namespace

// Resolves a name within the project's own places: the collective of a frozen device, then the
// path cache, then a device's ownervol. A project without a path cache finds nothing. Passing 0
// for collective skips only the first step.
short project_doresolvefile(t_project *x, char *name, t_pathid *path, long collective)
{
    if (!x || !name || !path || !x->pathcache)
        return -1;
    t_fourcc type = 0;
    /* A frozen device's own files are in the collective it came from. */
    if (collective && x->ownervol > 0 && project_is_frozendevice(x, nullptr) &&
        path_findfile(name, x->ownervol, path, &type, nullptr, 0, 0, 1) == 0)
        return 0;
    if (pathcache_fast_locatefile(x->pathcache, name, path, &type, nullptr, 0) == 0)
        return 0;
    if (project_is_device(x) && x->ownervol && path_resolvefile(name, x->ownervol, path) == 0)
        return 0;
    return -1;
}

// The folder itself goes before those below it, which are tried in the order project_subfolders
// lists them. The first hit wins, and out is left alone on failure.
short project_path_resolvefile_recursive(t_project *x, const char *name, t_pathid folder, t_pathid *out)
{
    if (!name || !name[0] || !folder || !out)
        return -1;
    if (path_exists(folder, name)) {
        *out = folder;
        return 0;
    }
    std::vector<t_pathid> below;
    project_subfolders(x, folder, below);
    for (t_pathid sub : below)
        if (path_exists(sub, name)) {
            *out = sub;
            return 0;
        }
    return -1;
}

// side works both ways: null means no preference, PROJECT_SIDE_GLOBAL on entry asks the
// application first, and on success it receives the side that answered. On failure name is put
// back, but path is not, so callers must go by the return value.
short project_locatefile_flags(t_project *x, char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                               short numtypes, long *side, long flags)
{
    if (!x || !name || !name[0] || !path)
        return -1;
    const std::string saved = name;
    char folder_part[MAX_PATH_CHARS], last[MAX_PATH_CHARS];
    path_splitnames(name, folder_part, last);
    const bool is_path = folder_part[0] && last[0];
    const bool global_first = side && *side == PROJECT_SIDE_GLOBAL;
    auto fail = [&]() -> short {
        put_name(name, saved.c_str());
        return -1;
    };
    auto answer = [&](long found_side) -> short {
        if (side)
            *side = found_side;
        return 0;
    };
    // A path that the application cannot find goes on as its last part: sub/kick.wav is then
    // looked for in the project as kick.wav.
    if (is_path || global_first) {
        if (application_lookup(name, path, type, typelist, numtypes, flags) == 0)
            return answer(PROJECT_SIDE_GLOBAL);
        if (is_path)
            put_name(name, last);
    }
    if (flags & LOCATEFILE_NOCOLLECTIVES)
        return nocollectives(x, name, path, type, typelist, numtypes, side, flags) == 0 ? 0 : fail();
    t_dataspec *item = nullptr;
    t_pathid item_folder = 0;
    std::string item_name;
    bool remembered = false;
    const std::string asked = name;
    if (docontainsfile(x, name, &item_folder, typelist, numtypes, &item, true) == 0) {
        // An item on the other side from the one asked for is held back: a file in the project's
        // own places goes before it, and it is used only when those have none.
        if (!side || item->local == *side) {
            *path = item_folder;
            set_type(type, name, item_folder, typelist, numtypes);
            return answer(item->local);
        }
        remembered = true;
        item_name = name;
    }
    put_name(name, asked.c_str());
    // Only one of these two lookups does any work: without types the name is resolved as it
    // stands, and resolvefile_extended answers -1 at once when there are none.
    if (numtypes < 1 && project_doresolvefile(x, name, path, 1) == 0) {
        set_type(type, name, *path, typelist, numtypes);
        return answer(PROJECT_SIDE_PROJECT);
    }
    if (resolvefile_extended(x, name, path, typelist, numtypes) == 0) {
        set_type(type, name, *path, typelist, numtypes);
        return answer(PROJECT_SIDE_PROJECT);
    }
    if (remembered) {
        put_name(name, item_name.c_str());
        *path = item_folder;
        set_type(type, name, item_folder, typelist, numtypes);
        return answer(item->local);
    }
    // Skipped when the application was already asked above. For a path this means that the bare
    // last part is not looked up there.
    if (!is_path && !global_first && application_lookup(name, path, type, typelist, numtypes, flags) == 0)
        return answer(PROJECT_SIDE_GLOBAL);
    if (locatefile_defaultsearchpath(name, path, type, typelist, numtypes) == 0)
        return answer(PROJECT_SIDE_PROJECT);
    return fail();
}

// Tries the embedded patcher, the watcher's folder and the recorded folder, if the file is still
// in it, before any search. side is written only when the search answers; the earlier answers
// leave it as it was, so callers set it beforehand.
short project_locate_dataspec(t_project *x, t_dataspec *item, char *name, t_pathid *path, long *side)
{
    if (!x || !item || !name || !path)
        return -1;
    put_name(name, item->name->s_name);
    if (item->path == PROJECT_DEVICEFOLDER) {
        if (!item->embedded)
            return -1;
        *path = PROJECT_DEVICEFOLDER;
        return 0;
    }
    if (t_pathid watched = watched_folder(item)) {
        *path = watched;
        return 0;
    }
    if (item->path && path_exists(item->path, item->name->s_name)) {
        *path = item->path;
        return 0;
    }
    long count = 0;
    t_fourcc *types = nullptr;
    char allocated = 0;
    // A plain file has no type list, so numtypes stays 0 and the lookup does not narrow by type.
    if (item->kind != gensym("file"))
        filekind_getfiletypes(item->kind, &count, &types, &allocated);
    const short numtypes = static_cast<short>(count);
    short found = -1;
    long found_side = item->local ? PROJECT_SIDE_PROJECT : PROJECT_SIDE_GLOBAL;
    t_fourcc type = 0;
    // What the project's own places resolve is not pinned: path 0 makes the next call resolve it
    // again. A folder is recorded only for a local item that the wider lookup finds on the
    // project's side, and later calls try that folder first.
    if (item->local && project_doresolvefile(x, name, path, 1) == 0) {
        item->path = 0;
        found = 0;
    } else if ((found = project_locatefile_flags(x, name, path, &type, types, numtypes, &found_side, 0)) == 0 &&
               item->local && found_side == PROJECT_SIDE_PROJECT) {
        item->path = *path;
    }
    if (allocated && types)
        sysmem_freeptr(types);
    if (found == 0 && side)
        *side = found_side;
    return found;
}

// Passes no side, so the project's item answers whichever side it is on, and the application goes
// first only for a name with a folder part.
extern "C" short project_object_locatefile(t_object *project, char *name, t_pathid *path, t_fourcc *type,
                                           const t_fourcc *typelist, short numtypes, long flags)
{
    return project_locatefile_flags(project_of(project), name, path, type, typelist, numtypes, nullptr, flags);
}
