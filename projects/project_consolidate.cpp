/*
 * Consolidating a project: every item's file gathered into its category
 * folder (copied in when it lies outside), and deconsolidating: every item
 * the application finds by itself made global again.  The project
 * folder's files go first into "_ConsolidateTemp", from where each item
 * takes its own back; whatever is left over ends in "_DeletedItems", so no
 * file is deleted.  Open item patchers are closed first and opened again
 * after; one that refuses to close stops everything before a file moves.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "project_internal.h"
#include "vyl/defer.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/types.h"

namespace {

constexpr const char *k_temp = "_ConsolidateTemp";
constexpr const char *k_deleted = "_DeletedItems";

t_pathid subfolder(t_pathid folder, const std::string &name)
{
    t_pathid sub = 0;
    return path_getpath(folder, name.c_str(), &sub) == 0 && sub < 0 ? sub : 0;
}

/* Folders, maybe nested, but not one file. */
bool holds_no_file(t_pathid folder)
{
    for (const t_folder_entry &e : project_folder_entries(folder)) {
        const t_pathid sub = e.folder ? subfolder(folder, e.name) : 0;
        if (!sub || !holds_no_file(sub))
            return false;
    }
    return true;
}

/* Closes each open item patcher (the project hears each one go); false
   when one stays open. */
long close_patcher(t_project *x, t_dataspec *item, t_catref *, void *)
{
    if (!item->patcher)
        return 0;
    project_forget_dependencies(x, item);
    if (item->embedded)
        return 0;
    object_method(item->patcher, gensym("wclose"));
    return item->patcher ? 2 : 0;
}

long unwatch(t_project *, t_dataspec *item, t_catref *, void *)
{
    project_unwatch_dataspec(item);
    return 0;
}

/* A name the folder does not hold yet: NAME, or "NAME 2", "NAME 3" ... */
std::string free_name(t_pathid folder, const std::string &name)
{
    std::string candidate = name;
    for (int n = 2; path_exists(folder, candidate.c_str()); ++n)
        candidate = name + " " + std::to_string(n);
    return candidate;
}

/* The project folder's own files and subfolders into the temporary
   folder (named `temp_name`), each subfolder's contents into one of the
   same name. */
void gather(t_project *x, t_pathid root, t_pathid temp, const std::string &temp_name)
{
    std::vector<std::pair<t_pathid, std::string>> emptied;
    for (const t_folder_entry &e : project_folder_entries(root)) {
        if (!e.folder) {
            if (!project_file_stays_in_root(e.name.c_str()))
                path_movefile(root, e.name.c_str(), temp, e.name.c_str());
            continue;
        }
        if (e.name == temp_name || project_folder_filtered_impl(x, root, e.name.c_str(), 1))
            continue;
        const t_pathid from = subfolder(root, e.name);
        t_pathid into = 0;
        if (!from || project_makefolder(temp, e.name.c_str(), &into) != 0)
            continue;
        for (const t_folder_entry &inner : project_folder_entries(from))
            if (inner.folder ? !project_folder_filtered_impl(x, from, inner.name.c_str(), 1)
                             : !project_file_stays_in_root(inner.name.c_str()))
                path_movefile(from, inner.name.c_str(), into, inner.name.c_str());
        emptied.emplace_back(root, e.name);
        emptied.emplace_back(temp, e.name);
    }
    for (const auto &[parent, name] : emptied)
        if (t_pathid folder = subfolder(parent, name); folder && project_folder_is_empty(folder))
            path_deletefolder(parent, name.c_str());
}

/* A folder of the project folder's tree below a filtered one. */
bool below_filtered(t_project *x, t_pathid folder, t_pathid root)
{
    while (folder && folder != root) {
        char name[MAX_PATH_CHARS];
        t_pathid parent = 0;
        if (path_getname(folder, name, &parent) != 0)
            return false;
        if (project_folder_filtered_impl(x, parent, name, 1))
            return true;
        folder = parent;
    }
    return false;
}

struct Walk {
    t_pathid root, temp;
};

void reopen_if_marked(t_project *x, t_dataspec *item)
{
    if (item->reopen)
        project_schedule_reopen(x, item);
    item->reopen = 0;
}

long postconsolidate(t_project *x, t_dataspec *item, t_catref *cat, void *arg)
{
    const Walk &w = *static_cast<Walk *>(arg);
    if (item->embedded)
        return 0;
    char name[MAX_PATH_CHARS];
    t_pathid folder = 0;
    long side = item->local;
    if (project_locate_dataspec(x, item, name, &folder, &side) != 0)
        return 0;
    const t_pathid target = project_getpathforcategory(x, cat);
    if (target && folder != target && folder < 0) {
        if (path_inpath(folder, w.temp))
            path_movefile(folder, name, target, name);
        else if (!(path_inpath(folder, w.root) && below_filtered(x, folder, w.root)))
            path_copyfile(folder, name, target, name);
    }
    item->local = 1;
    item->mismatch = 0;
    item->path = 0;
    project_watch_dataspec(x, item);
    reopen_if_marked(x, item);
    return 0;
}

long deconsolidate(t_project *x, t_dataspec *item, t_catref *cat, void *arg)
{
    const Walk &w = *static_cast<Walk *>(arg);
    if (item->embedded)
        return 0;
    char name[MAX_PATH_CHARS];
    std::snprintf(name, sizeof name, "%s", item->name->s_name);
    t_pathid folder = 0;
    t_fourcc type = 0;
    long side = PROJECT_SIDE_GLOBAL;
    if (project_locatefile_flags(x, name, &folder, &type, nullptr, 0, &side, 0) == 0) {
        item->local = side;
        return 0;
    }
    t_pathid found = 0;
    const t_pathid target = project_getpathforcategory(x, cat);
    if (project_path_resolvefile_recursive(x, item->name->s_name, w.temp, &found) == 0 && target &&
        path_movefile(found, item->name->s_name, target, item->name->s_name) == 0)
        project_watch_dataspec_forfile(x, item, target);
    item->mismatch = 0;
    reopen_if_marked(x, item);
    return 0;
}

/* What no item took back goes to "_DeletedItems", never over a file. */
void sweep(t_pathid root, t_pathid temp)
{
    t_pathid deleted = 0;
    for (const t_folder_entry &e : project_folder_entries(temp)) {
        const t_pathid sub = e.folder ? subfolder(temp, e.name) : 0;
        if (e.folder && (!sub || project_folder_is_empty(sub)))
            continue;
        if (!deleted && project_makefolder(root, k_deleted, &deleted) != 0)
            return;
        if (!e.folder) {
            path_movefile(temp, e.name.c_str(), deleted, free_name(deleted, e.name).c_str());
        } else {
            // Merged into the folder of that name, or where a merge may not
            // go (a link there), moved whole under a free name.
            t_pathid merged = 0;
            if (path_mergefolder(sub, deleted, e.name.c_str(), 1, &merged) == 0)
                path_deletefolder(temp, e.name.c_str());
            else
                path_movefile(temp, e.name.c_str(), deleted, free_name(deleted, e.name).c_str());
        }
    }
}

long refresh_item(t_project *x, t_dataspec *item, t_catref *, void *)
{
    project_watch_dataspec(x, item);
    if (item->patcher && item->kind == gensym("patcher")) {
        vyl::EventScope scope(EVENTCONTEXT_CLASS_UNKNOWN, 0, 0, &x->ob);
        object_method(item->patcher, gensym("updatepathids"));
    }
    return 0;
}

t_searchpathentry *self_entry(t_project *x)
{
    auto &entries = x->contents->searchpath;
    return !entries.empty() && entries.front()->self ? entries.front().get() : nullptr;
}

} // namespace

long project_consolidate(t_project *x, long consolidate)
{
    const t_pathid root = x && project_has_path(x) ? project_getprojectfolder(x) : 0;
    if (!root)
        return 0;
    x->consolidating = 1;
    const bool closed = project_iterate_specs(x, close_patcher, nullptr) == 0;
    x->consolidating = 0;
    if (!closed)
        return 0;
    project_iterate_specs(x, unwatch, nullptr);
    const char organized = x->autoorganize;
    if (organized) {
        x->autoorganize = 0;
        project_organize_setup(x, 0);
    }
    // A folder of the temporary name already there (the user's, or left by
    // a consolidation that never ended) is gathered like any other, so
    // nothing is moved over the files it holds.
    const std::string temp_name = free_name(root, k_temp);
    t_pathid temp = 0;
    if (project_makefolder(root, temp_name.c_str(), &temp) == 0) {
        gather(x, root, temp, temp_name);
        Walk walk{root, temp};
        t_searchpathentry *self = self_entry(x);
        if (!consolidate && self)
            self->enabled = 0;
        project_pathcache_rebuild(x);
        project_iterate_specs(x, consolidate ? postconsolidate : deconsolidate, &walk);
        if (self)
            self->enabled = 1;
        project_pathcache_free(x);
        sweep(root, temp);
        if (holds_no_file(temp))
            path_deletefolder(root, temp_name.c_str());
    }
    project_pathcache_rebuild(x);
    project_iterate_specs(x, refresh_item, nullptr);
    if (organized) {
        x->autoorganize = 1;
        project_organize_setup(x, 0);
    }
    project_schedule_view_update(x);
    project_changed(x);
    return 0;
}
