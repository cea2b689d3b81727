/*
 * Locating files: the path road of locatefile_extended and the lookups
 * built from its pieces (one folder, a list of folders, suffix
 * substitution along a list), and the file information type matching
 * rests on.  Mounted collectives answer through the files hooks: first the
 * collective whose patcher is being built, then (unless the caller
 * excludes them) every collective holding the name, where an entry marked
 * low priority is taken only when the rest of the search finds nothing.
 * The fast path cache answers through a hook it fills once it exists.
 * While a project governs the current event, it alone answers the main
 * lookup (through the files hooks); it calls the road here back for the
 * application's places, which never asks a project.
 *
 * The patcher's own folder is searched as an explicit extra place before
 * the default path, never by making it the default for the duration: the
 * lists are shared with other threads, and a temporary default would be
 * seen by (and freed under) their lookups.  Where there was no default at
 * all, the patcher's folder becomes the default, as callers expect.
 */
#include "vyl/internal/locatefile.h"

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <string>

#include "path_internal.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/pathlist.h"

namespace {

// Consulted after the cache has missed: when set, locatefile_extended_flags_internal also walks
// the search-path folders themselves, which finds files the cache doesn't answer for, at the cost
// of testing the name in folder after folder.
std::atomic<bool> s_complete{false};
std::atomic<t_locatefile_cache> s_cache{nullptr};

// Without a type list any type passes, 0 included. With a list, a file whose type could not be
// told (0) is refused unless 0 is itself listed.
bool type_wanted(t_fourcc type, const t_fourcc *typelist, short numtypes)
{
    if (!typelist || numtypes < 1)
        return true;
    for (short i = 0; i < numtypes; ++i)
        if (typelist[i] == type)
            return true;
    return false;
}

bool has_path_form(const char *name)
{
    short kind = 0;
    return path_namehasseparators(name, &kind) != 0;
}

// Tells which names with separators may still be looked up in the lists after failing as paths.
// "./kick.wav" qualifies; "../kick.wav" and "/sounds/kick.wav" do not.
bool relative_form(const char *name)
{
    return name[0] == ':' || std::strncmp(name, "./", 2) == 0 || std::strncmp(name, ".\\", 2) == 0;
}

/* The folder of the innermost event context's top patcher, or 0. */
t_pathid patcher_folder()
{
    // Walks from the innermost context outwards. A start-up context ends the walk with 0, so
    // contexts outside it are not consulted, while a context without a usable object or top
    // patcher is passed over.
    for (t_eventcontext *ec = eventcontext_get(); ec; ec = ec->ec_previous) {
        if (ec->ec_class == EVENTCONTEXT_CLASS_STARTUP)
            return 0;
        if (!ec->ec_object || object_classname(ec->ec_object) == nullptr)
            continue;
        t_object *top = object_attr_getobj(ec->ec_object, gensym("toppatcher"));
        if (!top)
            continue;
        // The first top patcher found decides, even when its "vol" is 0; outer contexts are not
        // asked for a better answer.
        return static_cast<t_pathid>(object_attr_getlong(top, gensym("vol")));
    }
    return 0;
}

/* A file inside a mounted collective: its type among the wanted ones. */
short volume_fileinfo(const char *name, t_pathid volume, t_path_fileinfo *info, const t_fourcc *typelist,
                      short numtypes)
{
    // The type list goes to the hook, so a name of an unwanted type fails here, unlike a file on
    // disk, which path_extendedfileinfo describes with type 0. The description is left untouched
    // on failure.
    auto gettype = g_files_hooks.volume_gettype;
    t_fourcc found = 0;
    if (!name || !info || !gettype || gettype(name, volume, typelist, numtypes, &found) != 0)
        return -1;
    *info = {};
    info->type = found;
    return 0;
}

/* One folder as a list of its own, for the same search a list gets. */
short search_folder(t_pathid folder, char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                    short numtypes)
{
    // The list functions take the address of a head pointer, so a node and a head on the stack
    // make a list of one folder. Both last just for these calls, so nothing may keep the node.
    t_pathlink link{folder, folder, 0, nullptr, 0, 0};
    t_pathlink *head = &link;
    if (path_searchfilelist(&head, name, path, type, typelist, 0, numtypes, 1) == 0)
        return 0;
    // The exact name has failed by now; suffixes can be tried only when there are types to take
    // them from.
    return numtypes >= 1 ? path_pathlistextendedsearch(&head, name, path, type, typelist, numtypes) : 1;
}

short patcher_folder_search(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist, short numtypes)
{
    const t_pathid folder = patcher_folder();
    // Folders on disk have negative ids. 0 means no patcher folder and a positive id is a mounted
    // collective, so neither is searched here.
    if (folder >= 0)
        return 1;
    const t_pathid current = path_getdefault();
    // The default-path step that follows would search this same folder, so searching it here would
    // only repeat the work.
    if (current == folder)
        return 1;
    if (current == 0) {
        path_setdefault(folder, 0);
        return 1; /* the default-path step that follows searches it */
    }
    return search_folder(folder, name, path, type, typelist, numtypes);
}

short search_path_walk(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist, short numtypes)
{
    // The exact name is tried in the whole list before any suffix is added: "kick" in the last
    // folder wins over "kick.wav" in the first.
    t_pathlink **list = path_listhead(PATHLIST_SEARCH);
    if (path_searchfilelist(list, name, path, type, typelist, 0, numtypes, 1) == 0)
        return 0;
    return numtypes >= 1 ? path_pathlistextendedsearch(list, name, path, type, typelist, numtypes) : 1;
}

void restore(char *name, const std::string &saved)
{
    vyl::files::copy_name(saved, name);
}

/* A collective's entry that gives way to files found elsewhere. */
struct LowPriority {
    bool found = false;
    std::string name;
    t_pathid path = 0;
    t_fourcc type = 0;
};

/* Every collective holding the name, then the name with each wanted
   type's suffixes; 0 for an entry that does not give way. */
short search_collectives(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist, short numtypes,
                         LowPriority &low)
{
    auto search = g_files_hooks.volume_filesearch;
    if (!search)
        return 1;
    // Tests one spelling of the name in the collectives. It writes the caller's name, path and
    // type only for an entry that does not give way; returning false lets the search go on to the
    // next spelling.
    auto try_name = [&](const char *candidate) {
        long lowpriority = 0;
        t_pathid where = 0;
        t_fourcc found = 0;
        if (search(candidate, 0, &where, &found, typelist, numtypes, &lowpriority) != 0)
            return false;
        if (lowpriority) {
            // The first entry that gives way is kept and later ones are ignored. As the plain name
            // is tried first, it is preferred to a suffixed one.
            if (!low.found)
                low = {true, candidate, where, found};
            return false;
        }
        vyl::files::copy_name(candidate, name);
        *path = where;
        *type = found;
        return true;
    };
    if (try_name(name))
        return 0;
    return vyl::files::each_suffixed_name(name, typelist, numtypes, try_name) ? 0 : 1;
}

short search_context_collective(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist, short numtypes)
{
    auto search = g_files_hooks.volume_contextsearch;
    return search ? search(name, path, type, typelist, numtypes) : 1;
}

} // namespace

namespace vyl::files {

// Offers the name with the suffixes of each wanted type, in the order of the type list, until
// try_name accepts one; true means one was accepted. The name itself is not offered, so callers
// try it beforehand.
bool each_suffixed_name(const char *name, const t_fourcc *typelist, short numtypes,
                        const std::function<bool(const char *)> &try_name)
{
    if (!name || !typelist || numtypes < 1)
        return false;
    char suffix[MAX_PATH_CHARS];
    fileformat_typesuffix(name, suffix, typelist, numtypes);
    // A name that already has a suffix of its own gets no second one, which keeps "kick.wav" from
    // being tried as "kick.wav.aif".
    if (suffix[0])
        return false;
    for (short i = 0; i < numtypes; ++i) {
        t_symbol *suffixes[FILEFORMAT_MAX_ROWS_PER_TYPE];
        long count = 0;
        fileformat_typetosuffix(typelist[i], suffixes, &count);
        for (long k = 0; k < count && k < 64; ++k) {
            const std::string candidate = std::string(name) + suffixes[k]->s_name;
            // A candidate that would not fit with its final zero is skipped rather than cut, since
            // a cut name could match a different file.
            if (fileformat_subok(suffixes[k]) && candidate.size() < MAX_PATH_CHARS && try_name(candidate.c_str()))
                return true;
        }
    }
    return false;
}

} // namespace vyl::files

extern "C" {

void locatefile_setcompletesearching(long on)
{
    s_complete = on != 0;
}

// A null lookup turns the cache step off.
void locatefile_setcache(t_locatefile_cache lookup)
{
    s_cache = lookup;
}

// Describes a file without judging it: for a file on disk the type list guides how the type is
// derived, but one of another type still gives 0, with type 0 in the description. Refusing
// unwanted types and folders is left to path_findfile.
short path_extendedfileinfo(const char *name, t_pathid folder, t_path_fileinfo *info, const t_fourcc *typelist,
                            short numtypes, long)
{
    if (folder > 0)
        return volume_fileinfo(name, folder, info, typelist, numtypes);
    std::string posix;
    if (!name || !info || !vyl::files::posix_of(folder, name, posix))
        return -1;
    struct stat own, target;
    // lstat sees the link itself, which the alias flag needs, and stat sees what it leads to,
    // which decides between folder, package and file. A link whose target is gone fails here.
    if (lstat(posix.c_str(), &own) != 0 || stat(posix.c_str(), &target) != 0)
        return -1;
    *info = {};
    if (S_ISLNK(own.st_mode))
        info->flags |= PATH_FILEINFO_ALIAS;
    // A bundle is a folder that stands for one file of its suffix's type.
    if (S_ISDIR(target.st_mode) && !fileformat_ispkg(name, folder, nullptr, nullptr)) {
        info->flags |= PATH_FILEINFO_FOLDER;
        return 0;
    }
    if (S_ISDIR(target.st_mode)) {
        info->flags |= PATH_FILEINFO_PACKAGE;
        t_fourcc derived = 0;
        if (fileformat_filetype_foldertest(name, folder, &derived, typelist, numtypes, 0, 1))
            info->type = derived;
        return 0;
    }
    t_fourcc stored = 0, creator = 0;
    vyl::files::stored_fileinfo(posix, stored, creator);
    // A type stored with the file goes before one derived from it, but only when it is wanted;
    // otherwise the derived type still gets a chance. The creator is set on this path alone, so a
    // file known by its derived type has creator 0.
    if (stored && type_wanted(stored, typelist, numtypes)) {
        info->type = stored;
        info->creator = creator;
        return 0;
    }
    t_fourcc derived = 0;
    if (fileformat_filetype(name, folder, &derived, typelist, numtypes, 1))
        info->type = derived;
    return 0;
}

short path_fileinfo(const char *name, t_pathid folder, t_path_fileinfo *info)
{
    return path_extendedfileinfo(name, folder, info, nullptr, 0, 0);
}

// Fails for whatever has no known type, plain folders included; the type is then set to 0. When
// the file cannot be described at all, the type is left as it was.
short getfiletype(const char *name, t_pathid path, t_fourcc *type)
{
    t_path_fileinfo info;
    if (!type || path_fileinfo(name, path, &info) != 0)
        return -1;
    *type = info.type;
    return info.type ? 0 : -1;
}

// Follows the links in the whole path, so the folder can change along with the name: "a.wav"
// linking to "/sounds/b.wav" gives the name "b.wav" and the id of "/sounds". Name and path are
// written only once everything has succeeded. The name buffer must have room for MAX_PATH_CHARS
// bytes.
short path_resolvefile(char *name, t_pathid folder, t_pathid *path)
{
    std::string posix;
    if (!name || !path || !vyl::files::posix_of(folder, name, posix))
        return -1;
    char real[MAX_PATH_CHARS * 2];
    if (!realpath(posix.c_str(), real))
        return -1;
    char filename[MAX_PATH_CHARS];
    t_pathid found = 0;
    if (path_frompathname(real, &found, filename) != 0)
        return -1;
    *path = found;
    std::strcpy(name, filename);
    return 0;
}

// Tests one name in one folder: 0 for a file or package of the wanted type and, when given,
// creator; plain folders are refused. A followed link replaces the name and folder by its
// target's.
short path_findfile(char *name, t_pathid folder, t_pathid *resolvedpath, t_fourcc *type, const t_fourcc *typelist,
                    t_fourcc creator, short numtypes, short resolve)
{
    if (!name || !name[0])
        return -1;
    t_path_fileinfo info;
    if (path_extendedfileinfo(name, folder, &info, typelist, numtypes, 0) != 0)
        return -1;
    t_pathid where = folder;
    if (info.flags & PATH_FILEINFO_ALIAS) {
        if (!resolve)
            return -1;
        char target[MAX_PATH_CHARS];
        std::strcpy(target, name);
        // The target is described again because type, creator and flags so far belong to the
        // link's own name, whose suffix may differ from the target's.
        if (path_resolvefile(target, folder, &where) != 0 ||
            path_extendedfileinfo(target, where, &info, typelist, numtypes, 0) != 0)
            return -1;
        // The name changes before the last checks, so a target refused below leaves it changed.
        // The callers here pass a local copy for that reason.
        std::strcpy(name, target);
    }
    if ((creator && info.creator != creator) || (info.flags & PATH_FILEINFO_FOLDER) ||
        !type_wanted(info.type, typelist, numtypes))
        return -1;
    if (resolvedpath)
        *resolvedpath = where;
    if (type)
        *type = info.type;
    return 0;
}

short path_searchfilelist(t_pathlink **list, char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                          t_fourcc creator, short numtypes, short resolve)
{
    if (!list || !name)
        return 1;
    for (t_pathid folder = 0; path_getnext(list, &folder) == 0;) {
        // A fresh copy for each folder, because path_findfile may put a link target's name in it
        // even when it then refuses the file.
        char candidate[MAX_PATH_CHARS];
        vyl::files::copy_name(name, candidate);
        t_pathid where = folder;
        if (path_findfile(candidate, folder, &where, type, typelist, creator, numtypes, resolve) == 0) {
            std::strcpy(name, candidate);
            if (path)
                *path = resolve ? where : folder;
            return 0;
        }
    }
    return 1;
}

// Looks for one suffixed name through the whole list before going on to the next, so the order of
// types and suffixes counts for more than the order of folders.
short path_pathlistextendedsearch(t_pathlink **list, char *name, t_pathid *path, t_fourcc *type,
                                  const t_fourcc *typelist, short numtypes)
{
    if (!name)
        return 1;
    const bool found = vyl::files::each_suffixed_name(name, typelist, numtypes, [&](const char *candidate) {
        char buffer[MAX_PATH_CHARS];
        vyl::files::copy_name(candidate, buffer);
        // No type list is passed, as the suffix already stands for the wanted type; the type
        // answered is the one the file itself shows.
        if (path_searchfilelist(list, buffer, path, type, nullptr, 0, 0, 1) != 0)
            return false;
        std::strcpy(name, buffer);
        return true;
    });
    return found ? 0 : 1;
}

// Handles names that carry folders; a plain name answers 1 at once. On success the name shrinks to
// the file's own: "/sounds/kick.wav" becomes "kick.wav" with the id of "/sounds". On failure it
// stays as it was.
short path_searchpathname(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist, t_fourcc creator,
                          short numtypes)
{
    if (!name || !has_path_form(name))
        return 1;
    char filename[MAX_PATH_CHARS];
    t_pathid folder = 0;
    if (path_frompathname(name, &folder, filename) != 0 || !filename[0])
        return 1;
    t_pathid where = folder;
    if (path_findfile(filename, folder, &where, type, typelist, creator, numtypes, 1) != 0)
        return 1;
    std::strcpy(name, filename);
    if (path)
        *path = where;
    return 0;
}

short path_locatefile_defaultsearchpath(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                                        short numtypes)
{
    t_pathlink **list = path_listhead(PATHLIST_DEFAULT);
    if (path_searchfilelist(list, name, path, type, typelist, 0, numtypes, 1) == 0)
        return 0;
    if (numtypes >= 1 && path_pathlistextendedsearch(list, name, path, type, typelist, numtypes) == 0)
        return 0;
    return -1;
}

// The road in order: the name as a path, the collective being built, the other collectives, the
// patcher's folder, the default path, the cache, the search path if complete searching is on, and
// last an entry that gave way. The first hit ends it. Every failure past the argument check gives
// the name back as it came.
short locatefile_extended_flags_internal(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                                         short numtypes, long flags)
{
    if (!name || !path)
        return 1;
    const std::string saved(name, strnlen(name, MAX_PATH_CHARS - 1));
    // Steps write here, so the caller's type may be null and changes only on success.
    t_fourcc found_type = 0;
    if (path_searchpathname(name, path, &found_type, typelist, 0, numtypes) == 0) {
        if (type)
            *type = found_type;
        return 0;
    }
    // A full path that names no file ends the lookup, so that a file of the same name elsewhere is
    // not taken for it. Forms such as "./kick.wav" go on.
    if (has_path_form(name) && !relative_form(name)) {
        /* Collectives alone would be asked for the last component. */
        restore(name, saved);
        return 1;
    }
    LowPriority low;
    // LOCATEFILE_NOCOLLECTIVES leaves out the search of all collectives, but the collective whose
    // patcher is being built is still asked.
    if (search_context_collective(name, path, &found_type, typelist, numtypes) == 0 ||
        (!(flags & LOCATEFILE_NOCOLLECTIVES) &&
         search_collectives(name, path, &found_type, typelist, numtypes, low) == 0)) {
        if (type)
            *type = found_type;
        return 0;
    }
    if (!(flags & LOCATEFILE_COLLECTIVEONLY)) {
        bool found = false;
        // LOCATEFILE_NOPATCHERFOLDER skips the default path as well as the patcher's folder, since
        // both hang on this test.
        if (!(flags & LOCATEFILE_NOPATCHERFOLDER))
            found = patcher_folder_search(name, path, &found_type, typelist, numtypes) == 0 ||
                    path_locatefile_defaultsearchpath(name, path, &found_type, typelist, numtypes) == 0;
        // The pointer is loaded once and tested and called through the copy, so a
        // locatefile_setcache on another thread cannot make it null in between.
        if (!found)
            if (t_locatefile_cache cache = s_cache.load())
                found = cache(name, path, &found_type, typelist, numtypes) == 0;
        if (!found && s_complete)
            found = search_path_walk(name, path, &found_type, typelist, numtypes) == 0;
        if (!found && low.found) {
            vyl::files::copy_name(low.name, name);
            *path = low.path;
            found_type = low.type;
            found = true;
        }
        if (found) {
            if (type)
                *type = found_type;
            return 0;
        }
    } else {
        // With LOCATEFILE_COLLECTIVEONLY the support list is the one list of folders still
        // searched, and a miss is posted as an error.
        t_pathlink **support = path_listhead(PATHLIST_SUPPORT);
        if (path_searchfilelist(support, name, path, &found_type, typelist, 0, numtypes, 1) == 0 ||
            (numtypes >= 1 && path_pathlistextendedsearch(support, name, path, &found_type, typelist, numtypes) == 0)) {
            if (type)
                *type = found_type;
            return 0;
        }
        error("%s: no such file in collective", saved.c_str());
    }
    restore(name, saved);
    return 1;
}

// The name is conformed in place before anything else, so it may differ from what was passed even
// when nothing is found.
short locatefile_extended_flags(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                                short numtypes, long flags)
{
    if (!name || !path)
        return 1;
    locatefile_conformname(name);
    if (!(flags & LOCATEFILE_COLLECTIVEONLY))
        if (auto locate = g_files_hooks.project_locatefile)
            if (t_object *project = event_getproject(nullptr))
                return locate(project, name, path, type, typelist, numtypes, flags) == 0 ? 0 : -1;
    return locatefile_extended_flags_internal(name, path, type, typelist, numtypes, flags);
}

short locatefile_extended(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist, short numtypes)
{
    return locatefile_extended_flags(name, path, type, typelist, numtypes, 0);
}

// Searches just the given list after trying the name as a path; it asks no collective and adds no
// suffixes.
short locatefile_pathlist(t_pathlink **list, char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist,
                          short numtypes)
{
    if (path_searchpathname(name, path, type, typelist, 0, numtypes) == 0)
        return 0;
    return path_searchfilelist(list, name, path, type, typelist, 0, numtypes, 1);
}

// Resolving is off, so links are passed over and the name found is exactly the one asked for.
short locatefilelist(char *name, t_pathid *path, t_fourcc *type, const t_fourcc *typelist, short numtypes)
{
    if (path_searchfilelist(path_listhead(PATHLIST_DEFAULT), name, path, type, typelist, 0, numtypes, 0) == 0)
        return 0;
    return path_searchfilelist(path_listhead(PATHLIST_SEARCH), name, path, type, typelist, 0, numtypes, 0);
}

// Takes a file of any type. When the path as given fails, its last part is looked up in the
// default and search paths, so "/old/kick.wav" can be found as "kick.wav" in another folder. On
// failure outname holds the full name again.
short locateanyfile(const char *name, char *outname, t_pathid *path)
{
    if (!name || !outname || !path)
        return 1;
    vyl::files::copy_name(name, outname);
    if (path_searchpathname(outname, path, nullptr, nullptr, 0, 0) == 0)
        return 0;
    char last[MAX_PATH_CHARS];
    path_namefrompathname(name, last);
    vyl::files::copy_name(last[0] ? last : name, outname);
    if (path_searchfilelist(path_listhead(PATHLIST_DEFAULT), outname, path, nullptr, nullptr, 0, 0, 1) == 0 ||
        path_searchfilelist(path_listhead(PATHLIST_SEARCH), outname, path, nullptr, nullptr, 0, 0, 1) == 0)
        return 0;
    vyl::files::copy_name(name, outname);
    return 1;
}

// Answers 0 when the lookup still leads to the same folder and name, or finds nothing; otherwise
// the id of the folder found. With path -5, a file now found in -7 gives -7. If only the name
// differs, the answer is -5 itself, so non-zero does not prove a new folder.
short updatepath_pathhaschanged(const char *name, t_pathid path)
{
    if (!name)
        return 0;
    char buffer[MAX_PATH_CHARS];
    // The lookup rewrites its name, so it gets a copy and the original stays available for the
    // comparison below.
    vyl::files::copy_name(name, buffer);
    t_pathid found = 0;
    t_fourcc type = 0;
    if (locatefile_extended_flags(buffer, &found, &type, nullptr, 0, LOCATEFILE_NOCOLLECTIVES) != 0)
        return 0;
    return found == path && std::strcmp(buffer, name) == 0 ? 0 : found;
}

} // extern "C"
