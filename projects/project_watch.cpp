/*
 * Watching a project on disk: six folder watchers (the project folder and
 * its "patchers", "media", "data", "code" and "other" folders) while the
 * folder is kept organised, and one watcher on each item's file.  A
 * folder that changed is organised again (or only scanned again when
 * organising is off); an item whose file changed loses the dependencies
 * recorded for it and tells the project's clients.
 */
#include <cstring>

#include "project_internal.h"
#include "vyl/filewatch.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/types.h"

namespace {

/* The watched folders, in the order of the project's watchers; the empty
   name is the project folder itself. */
const char *const k_watched[PROJECT_FOLDER_WATCHERS] = {"", "patchers", "media", "data", "code", "other"};

bool folder_exists(t_pathid folder, const char *name)
{
    t_pathid sub = 0;
    return !name[0] || (path_getpath(folder, name, &sub) == 0 && sub < 0 && path_exists(sub, ""));
}

t_pathid watched_folder(t_object *watcher)
{
    return watcher ? static_cast<t_pathid>(object_attr_getlong(watcher, gensym("path"))) : 0;
}

void free_watcher(t_object *&watcher)
{
    if (watcher)
        object_free(watcher);
    watcher = nullptr;
}

void *msg_filechanged(t_project *x, const char *name, void *)
{
    if (x->freeing)
        return nullptr;
    if (name && name[0]) {
        t_dataspec *item = nullptr;
        if (!project_itemname_is_unique(x, gensym(name), &item) && item) {
            project_forget_dependencies(x, item);
            project_notify_item(x, gensym("modified"), item);
        }
        project_schedule_view_update(x);
        return nullptr;
    }
    if (x->autoorganize && project_organize(x, 0))
        return nullptr;
    project_filewatchers_stop(x);
    project_pathcache_rebuild(x);
    project_filewatchers_start(x);
    return nullptr;
}

void *msg_releaseresources(t_project *x)
{
    project_filewatchers_free(x);
    return nullptr;
}

} // namespace

void project_filewatchers_start(t_project *x)
{
    if (!x->autoorganize || x->freeing)
        return;
    const t_pathid folder = project_has_path(x) ? project_getprojectfolder(x) : 0;
    if (!folder)
        return;
    for (int i = 0; i < PROJECT_FOLDER_WATCHERS; ++i) {
        t_object *&watcher = x->folderwatchers[i];
        if (!folder_exists(folder, k_watched[i])) {
            free_watcher(watcher);
            continue;
        }
        if (!watcher)
            watcher = static_cast<t_object *>(filewatcher_new(&x->ob, folder, k_watched[i]));
        if (watcher && !object_attr_getlong(watcher, gensym("started")))
            filewatcher_start(watcher);
    }
}

void project_filewatchers_stop(t_project *x)
{
    for (t_object *watcher : x->folderwatchers)
        filewatcher_stop(watcher);
}

void project_filewatchers_free(t_project *x)
{
    for (t_object *&watcher : x->folderwatchers)
        free_watcher(watcher);
}

void project_watch_dataspec_forfile(t_project *x, t_dataspec *item, t_pathid folder)
{
    if (!x || !item || x->freeing)
        return;
    if (!folder) {
        t_object *kept = item->watcher;
        item->watcher = nullptr;
        char name[MAX_PATH_CHARS];
        t_pathid found = 0;
        long side = item->local;
        const bool located = project_locate_dataspec(x, item, name, &found, &side) == 0;
        item->watcher = kept;
        if (located && found < 0)
            project_watch_dataspec_forfile(x, item, found);
        return;
    }
    if (item->watcher && watched_folder(item->watcher) == folder)
        return;
    free_watcher(item->watcher);
    if (item->missing || folder >= 0 || item->embedded)
        return;
    item->watcher = static_cast<t_object *>(filewatcher_new(&x->ob, folder, item->name->s_name));
    if (item->watcher)
        filewatcher_start(item->watcher);
}

void project_unwatch_dataspec(t_dataspec *item)
{
    if (item)
        free_watcher(item->watcher);
}

void project_watch_dataspec(t_project *x, t_dataspec *item)
{
    project_watch_dataspec_forfile(x, item, 0);
}

void project_watch_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_filechanged), "filechanged", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_releaseresources), "releaseresources", ATOMTYPE_CANT, 0);
}
