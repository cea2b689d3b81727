/*
 * Writing a patcher and its dependencies into a collective: the patcher's
 * document first, then every entry the build's flags do not exclude, in
 * list order (a folder by its files, each file once), through the
 * collective writer the start-up hands in; and "dependency build", which
 * asks for the collective file first.
 */
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "dependency_record.h"
#include "vyl/attr_args.h"
#include "vyl/dialogpaths.h"
#include "vyl/dialogs.h"
#include "vyl/internal/dependencylist.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/syslog.h"
#include "vyl/path_folder.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"

namespace {

constexpr uint32_t k_folder = vyl_fourcc("fold");
constexpr uint32_t k_package = vyl_fourcc("pkg@");

// Carries one build's state: where to write and what has been written. It refers to the hooks
// without copying them, so it must not outlive them.
struct Writer {
    const t_dependencylist_hooks &hooks;
    t_object *collective;
    std::set<std::pair<short, t_symbol *>> written;

    void file(t_symbol *name, short path, uint32_t type)
    {
        // Folder and name together identify a file, so one that is listed itself and also lies in
        // a listed folder is written once, while namesakes in two folders are both written. Files
        // that were never found have path 0 and are skipped.
        if (path && written.insert({path, name}).second)
            hooks.add_file(collective, name->s_name, path, type);
    }
    void folder(short path)
    {
        t_folderstate *state = path ? path_openfolder(path) : nullptr;
        if (!state)
            return;
        char name[MAX_PATH_CHARS];
        uint32_t type = 0;
        // Takes only the files directly in the folder: subfolders and names that begin with a dot
        // are left out.
        while (path_foldernextfile(state, &type, name, 0))
            if (type != k_folder && name[0] != '.')
                file(gensym(name), path, type);
        path_closefolder(state);
    }
};

short named_folder(t_object *entry)
{
    t_pathid found = 0;
    // A folder entry's path is its parent, not the folder itself, so the name has to be resolved
    // inside it, or on the search path when there is no parent.
    const short parent = dependency_getpath(entry);
    const char *name = dependency_getname(entry)->s_name;
    if (parent)
        return path_getpath(parent, name, &found) == 0 ? found : 0;
    return nameinpath(name, &found) == 0 ? found : 0;
}

t_symbol *entry_name_of(t_object *patcher)
{
    // The first attribute that is not empty wins, so a patcher without a file name goes in under
    // its name or title.
    for (const char *attribute : {"filename", "name", "title"}) {
        t_symbol *s = object_attr_getsym(patcher, gensym(attribute));
        if (s && s->s_name[0])
            return s;
    }
    return gensym("");
}

void add_patcher(const t_dependencylist_hooks &hooks, t_object *patcher, t_object *collective)
{
    t_handle text = sysmem_newhandle(0);
    if (!text)
        return;
    if (jpatcher_savetohandle(patcher, text) == 0 && sysmem_handlesize(text) > 0)
        hooks.add_handle(collective, entry_name_of(patcher)->s_name, text, vyl_fourcc("JSON"), 17);
    // The text is freed as soon as the hook returns, so the hook has to be done with the handle by
    // then.
    sysmem_freehandle(text);
}

/* Sixteen zero bytes, made once for the process's life. */
t_handle filler()
{
    static t_handle const bytes = sysmem_newhandleclear(16);
    return bytes;
}

} // namespace

long dependencylist_buildcollective(t_object *list, t_object *collective, long flags)
{
    const t_dependencylist_hooks &hooks = *dependencylist_get_hooks();
    if (!list || !collective || !hooks.add_file || !hooks.add_handle)
        return 0;
    if (t_object *patcher = vyl::patcher::dependencylist_patcher(list))
        add_patcher(hooks, patcher, collective);
    // Done before the loop, because it removes entries and so shifts the indices that the loop
    // counts by.
    vyl::patcher::dependencylist_consolidate(list);
    Writer writer{hooks, collective, {}};
    for (long k = 0; k < dependencylist_getsize(list); ++k) {
        t_object *entry = dependencylist_getindex(list, k);
        const uint32_t type = dependency_gettype(entry);
        if (dependencylist_isexcludedfromcollective(entry, flags) || type == k_package)
            continue;
        if (type == k_folder)
            writer.folder(named_folder(entry));
        else
            writer.file(dependency_getname(entry), dependency_getpath(entry), type);
    }
    // Comes after the files, and only when bit 2 is set and the collective answers 0 to
    // "haslowpriority". The handle belongs to filler and is used again by later builds, so it is
    // not freed here.
    if ((flags & 2) && !object_method(collective, gensym("haslowpriority"))) {
        cocoa_utils_outputdebugstring("adding the fake data thingie\n");
        if (t_handle bytes = filler())
            hooks.add_handle(collective, "fff888aaakkkeee", bytes, vyl_fourcc("bJAM"), 32);
    }
    return 0;
}

void jpatcher_builddependencies(t_object *patcher)
{
    const t_dependencylist_hooks &hooks = *dependencylist_get_hooks();
    t_object *list = patcher ? dependencylist_new(patcher) : nullptr; // fresh, not the kept one
    if (!list)
        return;
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    t_fourcc type = vyl_fourcc("vy@c");
    const t_fourcc types[] = {vyl_fourcc("vy@c"), vyl_fourcc("APPL")};
    dialog_setkey(vyl_fourcc("cbld"));
    saveas_autoextension(1);
    saveas_setselectedtype(vyl_fourcc("vy@c"));
    // A nonzero answer means the dialog gave no file to write, for example because it was
    // cancelled; then only the list is freed.
    if (saveasdialog_extended(name, &path, &type, types, 2) == 0 && hooks.begin) {
        if (t_object *collective = hooks.begin(name, path)) {
            // Flags of 0 leave out both the factory-external test and the filler bytes.
            dependencylist_buildcollective(list, collective, 0);
            if (hooks.end)
                hooks.end(collective);
        }
    }
    // This list was never stored in the patcher, so it is freed here, and the kept list stays as
    // it was.
    object_free(list);
}
