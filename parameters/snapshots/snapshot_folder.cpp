/*
 * Where snapshot files go: the folder for new ones (the project's folder
 * for snapshots, else "Snapshots" in the user's product folder, made on
 * demand, else the Desktop), a free file name in it (the snapshot's name,
 * then with the date, then counted), and the file a user names for an
 * export.  Today's date comes through a clock that tests may replace.
 */
#include <cstring>
#include <ctime>
#include <string>

#include "snapshot_records.h"
#include "vyl/dialogs.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/snapshotlist.h"
#include "vyl/internal/special_folders.h"
#include "vyl/path.h"
#include "vyl/path_folder.h"
#include "vyl/special_folders.h"

namespace {

using namespace vyl::snapshots;

// Chooses folders and file names for snapshot files. snapshot_newname takes the writer's own
// folder, or else the one snapshot_snapshotfolder picks, and tries names there until one is free;
// snapshot_userpathtofilename splits a path it is given or asks with a save dialog. The folder
// helpers return path id 0 for "none", which lets one choice fall through to the next. The only
// state is this clock pointer, read whenever the date is needed; null means the system time.
time_t (*s_now)(void) = nullptr;

t_pathid project_folder()
{
    t_object *project = event_getproject(nullptr);
    if (!project)
        return 0;
    // object_method returns a pointer-sized value, so the path id is taken out of it through an
    // integer of that size.
    auto id = reinterpret_cast<t_ptr_int>(object_method(project, gensym("getpathforfilekind"), gensym("vylsnapshot")));
    return static_cast<t_pathid>(id);
}

t_pathid user_snapshots_folder()
{
    t_pathid user = path_uservylfolder();
    if (!user)
        user = path_uservylfolder_make();
    t_pathid folder = 0;
    if (!user)
        return 0;
    // An existing folder is used first, so creation is tried only when the lookup fails.
    if (path_getpath(user, "Snapshots", &folder) == 0 && folder)
        return folder;
    const short err = path_createfolder(user, "Snapshots", &folder);
    if (err != 0) {
        error("could not create '%s' folder in the Vyl folder (%i)", "Snapshots", err);
        return 0;
    }
    return folder;
}

bool exists(const std::string &folder, const std::string &name)
{
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    return path_frompathname((folder + "/" + name).c_str(), &path, rest) == 0;
}

std::string today()
{
    const time_t now = s_now ? s_now() : time(nullptr);
    struct tm local{};
    localtime_r(&now, &local);
    char digits[40];
    // tm_year counts from 1900 and tm_mon from 0; the padding keeps month and day at two digits,
    // so March is written "03".
    snprintf(digits, sizeof digits, "%d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return digits;
}

/* The text without its last "." and what follows. */
std::string without_suffix(std::string text)
{
    const size_t dot = text.rfind('.');
    return dot == std::string::npos ? text : text.substr(0, dot);
}

} // namespace

void snapshot_set_clock(time_t (*now)(void))
{
    s_now = now;
}

t_symbol *snapshot_snapshotfolder(void)
{
    t_pathid folder = project_folder();
    if (!folder)
        folder = user_snapshots_folder();
    if (!folder)
        folder = path_desktopfolder();
    char name[MAX_PATH_CHARS];
    // An empty file name makes this the path name of the folder itself.
    if (!folder || path_topotentialname(folder, "", name, 0) != 0)
        return keys().empty;
    return gensym(name);
}

// Returns the file name alone, without its folder, and the empty symbol if the writer or the
// folder is no good. Nothing is created, so the name is free only as of this call.
t_symbol *snapshot_newname(t_object *writer)
{
    Writer *x = as_writer(writer);
    if (!x)
        return keys().empty;
    const std::string folder = *x->folder->s_name ? x->folder->s_name : snapshot_snapshotfolder()->s_name;
    std::string candidate = file_component(x->name->s_name) + ".vylsnap";
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    if (folder.empty() || path_frompotentialpathname((folder + "/" + candidate).c_str(), &path, rest) != 0)
        return keys().empty;
    // With D for the date and "Kick" as the name, the candidates are Kick.vylsnap, Kick_D.vylsnap,
    // Kick_D_1.vylsnap, Kick_D_2.vylsnap and so on. From n = 2 only the part after the last "_" is
    // replaced, so the counts do not pile up.
    for (long n = 0; exists(folder, candidate); ++n) {
        std::string stem = without_suffix(candidate);
        if (n == 0)
            stem += "_" + today();
        else if (n == 1)
            stem += "_1";
        else
            stem = stem.substr(0, stem.rfind('_') + 1) + std::to_string(n);
        candidate = stem + ".vylsnap";
    }
    return gensym(candidate.c_str());
}

// The filename buffer must hold at least 512 characters. A path that is not empty is used without
// asking the user.
long snapshot_userpathtofilename(t_symbol *path, t_symbol *defaultname, char *filename, short *pathid)
{
    if (!filename || !pathid)
        return -1;
    if (path && *path->s_name) {
        t_pathid resolved = 0;
        path_frompotentialpathname(path->s_name, &resolved, filename);
        *pathid = resolved;
        return 0;
    }
    std::string proposed = defaultname ? defaultname->s_name : "";
    if (proposed.size() > 511)
        proposed.resize(511);
    const size_t dot = proposed.rfind('.');
    // A dot in first place is no suffix, and cutting there would leave nothing: "Kick.old" becomes
    // "Kick", while ".kick" stays whole until file_component drops its dot.
    if (dot != std::string::npos && dot > 0)
        proposed.resize(dot);
    proposed = file_component(proposed.c_str()) + ".vylsnap";
    snprintf(filename, 512, "%s", proposed.c_str());
    t_fourcc types[TYPELIST_MAX];
    const short count = snapshot_types(types);
    t_fourcc type = vyl_fourcc("vy@s");
    t_pathid chosen = 0;
    saveas_promptset("Save Snapshot...");
    // The buffer carries the proposed name in and the chosen one out; the dialog's result goes to
    // the caller unchanged.
    const short result = saveasdialog_extended(filename, &chosen, &type, types, count);
    *pathid = chosen;
    return result;
}
