/*
 * The start-up folders: every file of a system folder ("init",
 * "extensions") and of its sub-folders (except one named "disabled") is
 * opened as at start-up, and each file of the folder of that name in every
 * enabled package.  Text files of messages and patchers open; externals
 * load and register their classes.
 */
#include <cstring>
#include <set>

#include "loader_handoffs.h"
#include "loader_types.h"
#include "packages_internal.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/types.h"

namespace {

using vyl::packages::each_entry;
using vyl::packages::kFolderType;

void load_one(t_fourcc type, char *name, t_pathid folder)
{
    if (type == vyl::loader::k_json || type == vyl::loader::k_text || type == vyl::loader::k_binary) {
        startupfile(name, folder, static_cast<long>(type));
    } else if (type == vyl::loader::k_external) {
        loader_external_load(name, folder);
    }
}

/* Folders already walked are passed, so a link back up ends the walk. */
void load_folder(t_pathid folder, bool recursive, std::set<t_pathid> &seen)
{
    if (!seen.insert(folder).second)
        return;
    each_entry(folder, [&](t_fourcc type, char *name) {
        t_pathid sub = 0;
        if (type != kFolderType)
            load_one(type, name, folder);
        else if (recursive && std::strcmp(name, "disabled") != 0 && path_getpath(folder, name, &sub) == 0)
            load_folder(sub, true, seen);
        return false;
    });
}

} // namespace

void startup_doload(t_pathid folder)
{
    std::set<t_pathid> seen;
    load_folder(folder, true, seen);
}

void startup_load(const char *foldername)
{
    if (t_pathid folder = vyl::packages::system_folder(foldername))
        startup_doload(folder);
}

void startup_load_from_packages(const char *foldername)
{
    t_linklist *folders = packages_createsubpathlist(foldername, 0);
    for (t_atom_long i = 0; i < linklist_getsize(folders); ++i) {
        std::set<t_pathid> seen;
        load_folder(static_cast<t_pathid>(reinterpret_cast<t_ptr_int>(linklist_getindex(folders, i))), false, seen);
    }
    object_free(folders);
}
