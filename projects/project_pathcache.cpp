/*
 * A project's fast path cache over its search path, so that lookups
 * inside the project cost a hash lookup; the folder filter every walk over
 * project folders uses; and the folders of the project as a search path
 * ("getsearchpath").  Scans keep each folder once, so a folder reached
 * twice (an entry inside the project folder, a link back up the tree) is
 * neither scanned twice nor followed around in a circle.
 */
#include <cstring>
#include <unordered_set>

#include "project_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/types.h"
#include "vyl/path_relative.h"

namespace {

bool starts_with(const char *text, const char *prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool filtered_name(const char *name)
{
    return name[0] == '.' || std::strcmp(name, "CVS") == 0 || std::strcmp(name, "_DeletedItems") == 0 ||
           std::strcmp(name, "node_modules") == 0 || starts_with(name, "discarded") || starts_with(name, "duplicates");
}

bool is_package(t_pathid folder)
{
    t_dictionary *d = nullptr;
    if (!path_exists(folder, "package.json") || dictionary_read("package.json", folder, &d) != KERNEL_ERR_NONE || !d)
        return false;
    const bool package = dictionary_hasentry(d, gensym("name")) && dictionary_hasentry(d, gensym("version"));
    object_free(d);
    return package;
}

/* An entry's folder at or below the folder (the self entry left out). */
bool holds_an_entry(t_project *x, t_pathid folder)
{
    for (const auto &entry : x->contents->searchpath)
        if (!entry->self && entry->folder && path_inpath(entry->folder, folder))
            return true;
    return false;
}

/* The unfiltered subfolders of a folder, in its order. */
std::vector<t_pathid> subfolders_of(t_project *x, t_pathid folder)
{
    std::vector<std::string> names;
    if (t_folderstate *state = path_openfolder(folder)) {
        char name[MAX_PATH_CHARS];
        t_fourcc type = 0;
        while (path_foldernextfile(state, &type, name, 0))
            if (type == vyl_fourcc("fold"))
                names.emplace_back(name);
        path_closefolder(state);
    }
    std::vector<t_pathid> out;
    for (const std::string &n : names) {
        t_pathid sub = 0;
        if (!project_folder_filtered_impl(x, folder, n.c_str(), 0) && path_getpath(folder, n.c_str(), &sub) == 0)
            out.push_back(sub);
    }
    return out;
}

void collect_subfolders(t_project *x, t_pathid folder, std::vector<t_pathid> &out, std::unordered_set<t_pathid> &seen)
{
    for (t_pathid sub : subfolders_of(x, folder))
        if (seen.insert(sub).second) {
            out.push_back(sub);
            collect_subfolders(x, sub, out, seen);
        }
}

/* An entry the file named whose folder was missing: found now? */
void retry_kept(t_project *x, t_searchpathentry &entry)
{
    t_symbol *absolute =
        project_dictionary_text(entry.kept, dictionary_hasentry(entry.kept, gensym("path")) ? "path" : "bootpath");
    t_symbol *relative = project_dictionary_text(entry.kept, "projectrelativepath");
    char file[MAX_PATH_CHARS];
    t_pathid folder = 0;
    if (!(relative && project_has_path(x) &&
          path_fromrelativepath(project_getprojectfolder(x), relative->s_name, file, &folder, 0) == 0 && !file[0]) &&
        !(absolute && path_frompathname(absolute->s_name, &folder, file) == 0 && !file[0]))
        return;
    char name[MAX_PATH_CHARS];
    if (folder >= 0 || !project_folder_pathname(folder, name))
        return;
    entry.folder = folder;
    entry.path = gensym(name);
    object_free(entry.kept);
    entry.kept = nullptr;
}

/* Adds the folder and, for a recursive entry, its subfolders depth
   first; a folder the cache refuses ends the scan below it. */
void scan(t_project *x, t_pathid folder, bool recursive, std::unordered_set<t_pathid> &seen)
{
    if (!seen.insert(folder).second || pathcache_fast_addfolder(x->pathcache, folder) != 0 || !recursive)
        return;
    for (t_pathid sub : subfolders_of(nullptr, folder))
        scan(x, sub, true, seen);
}

/* A folder of the cache changed on disk: its files are read again. */
void folder_changed(void *context, t_pathid folder)
{
    auto *x = static_cast<t_project *>(context);
    if (x->freeing || !x->pathcache || !pathcache_fast_containsfolder(x->pathcache, folder))
        return;
    pathcache_fast_removefolder(x->pathcache, folder);
    if (path_exists(folder, ""))
        pathcache_fast_addfolder(x->pathcache, folder);
}

void add_folder(std::vector<t_pathid> &out, std::unordered_set<t_pathid> &taken, t_pathid folder)
{
    if (folder && taken.insert(folder).second)
        out.push_back(folder);
}

long collect_item_folder(t_project *x, t_dataspec *item, t_catref *, void *arg)
{
    auto &folders = *static_cast<std::pair<std::vector<t_pathid>, std::unordered_set<t_pathid>> *>(arg);
    char name[MAX_PATH_CHARS];
    t_pathid folder = 0;
    long side = item->local;
    if (!item->missing && item->path != PROJECT_DEVICEFOLDER &&
        project_locate_dataspec(x, item, name, &folder, &side) == 0 && folder < 0)
        add_folder(folders.first, folders.second, folder);
    return 0;
}

/* "getsearchpath": the folders of the located items, then those of the
   enabled entries with the subfolders of recursive ones, each once. */
void *getsearchpath(t_project *x, long *count, t_pathid **paths)
{
    if (!count || !paths)
        return nullptr;
    std::pair<std::vector<t_pathid>, std::unordered_set<t_pathid>> folders;
    project_iterate_specs(x, collect_item_folder, &folders);
    for (const auto &entry : x->contents->searchpath) {
        if (!entry->enabled || !entry->folder)
            continue;
        add_folder(folders.first, folders.second, entry->folder);
        if (!entry->recursive)
            continue;
        std::vector<t_pathid> below;
        project_subfolders(x, entry->folder, below);
        for (t_pathid sub : below)
            add_folder(folders.first, folders.second, sub);
    }
    *count = static_cast<long>(folders.first.size());
    *paths = nullptr;
    if (*count) {
        *paths = reinterpret_cast<t_pathid *>(sysmem_newptr(static_cast<t_ptr_int>(*count * sizeof(t_pathid))));
        if (*paths)
            std::memcpy(*paths, folders.first.data(), folders.first.size() * sizeof(t_pathid));
        else
            *count = 0;
    }
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(*count));
}

} // namespace

long project_folder_filtered_impl(t_project *x, t_pathid parent, const char *name, long packagetest)
{
    if (!name || filtered_name(name))
        return 1;
    t_pathid folder = 0;
    if (path_getpath(parent, name, &folder) != 0 || folder >= 0)
        return 1;
    if (path_exists(folder, ".vylignore"))
        return 1;
    if (packagetest && is_package(folder))
        return 1;
    return x && holds_an_entry(x, folder) ? 1 : 0;
}

void project_subfolders(t_project *x, t_pathid folder, std::vector<t_pathid> &out)
{
    std::unordered_set<t_pathid> seen{folder};
    collect_subfolders(x, folder, out, seen);
}

void project_pathcache_free(t_project *x)
{
    if (x->pathcache)
        pathcache_fast_free(x->pathcache);
    x->pathcache = nullptr;
}

void project_pathcache_rebuild(t_project *x)
{
    project_pathcache_free(x);
    x->pathcache = pathcache_fast_new(0);
    if (!x->pathcache)
        return;
    pathcache_fast_setfolderchangedcallback(x->pathcache, folder_changed, x);
    const t_pathid own = project_getprojectfolder(x);
    std::unordered_set<t_pathid> seen;
    for (const auto &entry : x->contents->searchpath) {
        if (!entry->self && own && entry->folder && path_inpath(entry->folder, own))
            continue;
        if (!entry->folder && entry->kept)
            retry_kept(x, *entry);
        if (!entry->enabled || !entry->folder || pathcache_fast_containsfolder(x->pathcache, entry->folder))
            continue;
        scan(x, entry->folder, entry->recursive, seen);
    }
}

void project_pathcache_addmessages(t_class *c)
{
    class_addmethod(c, as_method(getsearchpath), "getsearchpath", ATOMTYPE_CANT, 0);
}
