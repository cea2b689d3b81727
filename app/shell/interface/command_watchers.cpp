/*
 * Folder watchers of a command: menus that list a folder's files (recent
 * files, templates, extras) watch it, and a change there lists the
 * command's menus again.  Each watcher is a "jmenu_pathwatcher" owned by
 * the command's watcher list; freeing it stops its folder watcher.
 */
#include "vyl/internal/jcommand.h"

#include "vyl/internal/jmenu.h"

#include "vyl/class.h"
#include "vyl/filewatch.h"
#include "vyl/linklist.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct t_pathwatcher {
    t_object ob;
    t_jcommand *command;
    short path;
    void *data;
    void *watcher;
};

t_class *s_class = nullptr;

void pathwatcher_free(t_pathwatcher *x)
{
    if (x->watcher)
        object_free(x->watcher);
}

void pathwatcher_filechanged(t_pathwatcher *x, char *, t_ptr_int)
{
    jmenu_command_invalidate(x->command->name, nullptr, nullptr);
}

t_class *pathwatcher_class()
{
    if (!s_class) {
        s_class =
            class_new("jmenu_pathwatcher", nullptr, as_method(pathwatcher_free), sizeof(t_pathwatcher), nullptr, 0);
        class_addmethod(s_class, as_method(pathwatcher_filechanged), "filechanged", ATOMTYPE_CANT, 0);
    }
    return s_class;
}

} // namespace

void jcommand_watchpath(t_jcommand *command, short path, void *data)
{
    if (!command)
        return;
    auto *x = static_cast<t_pathwatcher *>(object_alloc(pathwatcher_class()));
    if (!x)
        return;
    x->command = command;
    x->path = path;
    x->data = data;
    x->watcher = filewatcher_new(&x->ob, path, "");
    if (x->watcher)
        filewatcher_start(x->watcher);
    if (!command->watchers)
        command->watchers = linklist_new();
    linklist_append(command->watchers, x);
}

long jcommand_iswatchingpath(t_jcommand *command, short path)
{
    if (!command || !command->watchers)
        return 0;
    for (t_atom_long i = 0; i < linklist_getsize(command->watchers); ++i)
        if (static_cast<t_pathwatcher *>(linklist_getindex(command->watchers, i))->path == path)
            return 1;
    return 0;
}
