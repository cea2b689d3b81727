/*
 * Copies of a project: a clone (the folder copied under a new name, its
 * file renamed and told the new name), an archive (a consolidated clone
 * packed by the "vylzlib" object, named after the moment it was made; a
 * device project's is its device file made again, packed alone) and
 * unpacking one into the default projects folder, beside what is there,
 * to open it.  The consolidation commands of the window land here too.
 */
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "project_internal.h"
#include "vyl/dialogpaths.h"
#include "vyl/internal/class.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/project.h"
#include "vyl/internal/projects_hooks.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/types.h"

namespace {

// Makes new projects out of existing ones. project_clone is the core step; project_archive_to
// builds on it by cloning into the temporary folder, consolidating that clone, packing its folder
// and deleting it, so the source project's own files stay where they are. project_unpack goes the
// other way, from an archive to a loaded project. The window commands only gather a name and a
// folder and hand them on. Folder, project file and project share one name, so a clone has to
// change all three together.
constexpr t_fourcc k_archive_type = vyl_fourcc("mZip");
constexpr t_fourcc k_device_archive_type = vyl_fourcc("zip ");

t_object *archiver()
{
    // Callers test the result for null and free the object themselves once their packing or
    // unpacking call has returned.
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("vylzlib"), 0, nullptr));
}

bool pathname(t_pathid folder, const char *name, char *out)
{
    // Folder 0 means no folder and fails before a path is built. An empty name asks for the path
    // of the folder itself, which is how packing and unpacking use it. The buffer must hold
    // MAX_PATH_CHARS.
    return folder && path_topathname(folder, name, out) == 0;
}

/* The clone's search path no longer names the folder it was copied from:
   an entry for that folder (never written by a project, but a file may
   hold one) goes, every other entry stays. */
void drop_entries_of(t_dictionary *searchpath, t_pathid old)
{
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(searchpath, &count, &keys) != KERNEL_ERR_NONE)
        return;
    // The keys were collected beforehand, so deleting an entry does not disturb the walk.
    for (long i = 0; i < count; ++i) {
        t_object *entry = nullptr;
        if (dictionary_getdictionary(searchpath, keys[i], &entry) != KERNEL_ERR_NONE)
            continue;
        auto *d = reinterpret_cast<t_dictionary *>(entry);
        t_symbol *path = project_dictionary_text(d, dictionary_hasentry(d, gensym("path")) ? "path" : "bootpath");
        char file[MAX_PATH_CHARS];
        t_pathid folder = 0;
        // An empty file part means the path resolved to a folder, and only such an entry can name
        // the old project folder. Entries with no path text, or with one that does not resolve,
        // are kept.
        if (path && path_frompathname(path->s_name, &folder, file) == 0 && !file[0] && folder == old)
            dictionary_deleteentry(searchpath, keys[i]);
    }
    dictionary_freekeys(searchpath, count, keys);
}

std::string file_of(const char *name)
{
    // Song lives in Song.vylproj; project_clone relies on this for both the old and the new name.
    return std::string(name) + ".vylproj";
}

void *msg_consolidate(t_project *x)
{
    project_consolidate(x, 1);
    return nullptr;
}

void *msg_deconsolidate(t_project *x)
{
    project_consolidate(x, 0);
    return nullptr;
}

/* A device project's snapshot: the device file named like the archive's
   default name without ".zip", packed into the chosen archive. */
void snapshot_device(t_project *x, const std::string &suggested, const char *chosen, t_pathid folder)
{
    const std::string zip = ".zip";
    // A device's suggested name ends in ".avyd.zip", so dropping four characters leaves the name
    // of the device file. It is taken from the suggestion and not from the chosen name, so another
    // archive name in the dialog does not rename the device inside.
    const std::string device = suggested.substr(0, suggested.size() - zip.size());
    std::string archive = chosen;
    if (archive.find(zip) == std::string::npos)
        archive += zip;
    if (project_freezedevice_and_ziptofile(x, device.c_str(), folder, archive.c_str()) != 0)
        object_error(&x->ob, "%s: could not create device project snapshot", x->name->s_name);
}

/* "snapshot": an archive where the user chooses. */
void *msg_snapshot(t_project *x)
{
    // A project without a folder, or a program with no save dialog hooked in, makes the command do
    // nothing.
    if (!project_has_path(x) || !g_files_hooks.dialog_savefile)
        return nullptr;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const bool device = project_is_device(x);
    const std::string suggested = project_archive_name(x, local);
    char name[MAX_PATH_CHARS];
    strncpy_zero(name, suggested.c_str(), MAX_PATH_CHARS);
    short folder = 0;
    uint32_t type = device ? k_device_archive_type : k_archive_type;
    dialog_setkey(vyl_fourcc("pZIP"));
    // A nonzero result ends the command before anything is written; after 0, name and folder hold
    // the user's choice.
    if (g_files_hooks.dialog_savefile(name, &folder, &type, &type, 1, 0, suggested.c_str(), nullptr, nullptr, 0) != 0)
        return nullptr;
    if (device)
        snapshot_device(x, suggested, name, folder);
    else
        project_archive_to(x, name, folder);
    return nullptr;
}

void *msg_clone(t_project *x, const char *name, void *folder)
{
    // The folder id travels widened to a pointer and is narrowed back here; 0 lets project_clone
    // take the default projects folder.
    return project_clone(x, name, static_cast<t_pathid>(reinterpret_cast<t_ptr_int>(folder)));
}

/* "dupeproject": the Duplicate Project command, which the duplicate prompt
   carries out through "clone"; a device's project lives inside its device
   and is not duplicated this way (0: not enabled). */
void *msg_dupeproject(t_project *x)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(project_is_device(x) ? 0 : 1));
}

} // namespace

t_object *project_clone(t_project *x, const char *name, t_pathid target)
{
    const t_pathid from = x && project_has_path(x) ? project_getprojectfolder(x) : 0;
    // The name becomes a folder, a file and a project name, so a slash, which would turn it into a
    // path, is refused.
    if (!from || !name || !name[0] || std::strchr(name, '/'))
        return nullptr;
    if (!target)
        target = project_default_folder(0, true);
    t_pathid copied = 0;
    // Anything already bearing the name in the target folder stops the clone, so the copy is not
    // mixed into an existing folder.
    if (!target || path_exists(target, name) || path_copyfolder(from, target, name, 1, &copied) != 0)
        return nullptr;
    const std::string file = file_of(name);
    // The copied folder still holds the file under its old name: cloning Song as Take makes
    // Song.vylproj into Take.vylproj. Under an unchanged name, as when cloning to another folder,
    // the file is already right.
    if (std::strcmp(x->name->s_name, name) != 0)
        path_renamefile(file_of(x->name->s_name).c_str(), copied, file.c_str());
    t_dictionary *d = nullptr;
    if (dictionary_read(file.c_str(), copied, &d) != KERNEL_ERR_NONE || !d)
        return nullptr;
    dictionary_appendsym(d, gensym("name"), gensym(name));
    t_object *searchpath = nullptr;
    if (dictionary_getdictionary(d, gensym("searchpath"), &searchpath) == KERNEL_ERR_NONE && searchpath)
        drop_entries_of(reinterpret_cast<t_dictionary *>(searchpath), from);
    // project_new is given only a name and a folder, not this dictionary, so the corrected name
    // and search path must be on disk before it is called.
    dictionary_write(d, file.c_str(), copied);
    object_free(d);
    return project_new(gensym(name), copied, PROJECT_FLAG_NOOPEN | PROJECT_FLAG_NODATABASE);
}

std::string project_archive_name(t_project *x, const struct tm &when)
{
    std::string name = x->name->s_name;
    const bool device = project_is_device(x);
    const std::string avyd = ".avyd";
    // A device name that already ends in ".avyd" loses it here, because the extension is added
    // again after the time: Bass.avyd gives a name starting "Bass_" and ending ".avyd.zip". A name
    // that is nothing but the extension is kept.
    if (device && name.size() > avyd.size() && name.compare(name.size() - avyd.size(), avyd.size(), avyd) == 0)
        name.erase(name.size() - avyd.size());
    char text[MAX_PATH_CHARS];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. Zero padding and the order
    // from year to second make archives of one project sort by time.
    std::snprintf(text, sizeof text, "%s_%4d%02d%02d_%02d%02d%02d%s%s", name.c_str(), when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec, device ? ".avyd" : "",
                  device ? ".zip" : ".vylzip");
    return text;
}

long project_archive_to(t_project *x, const char *chosen, t_pathid folder)
{
    std::string name = chosen ? chosen : "";
    const std::string suffix = ".vylzip";
    const size_t at = name.find(suffix);
    if (at == std::string::npos)
        name += suffix;
    // Choosing Song or Song.vylzip gives the same archive, Song.vylzip, and the base Song, which
    // names the clone and so the folder being packed.
    const std::string base = name.substr(0, name.find(suffix));
    char archive[MAX_PATH_CHARS], source[MAX_PATH_CHARS];
    if (base.empty() || !folder || path_topotentialname(folder, name.c_str(), archive, 0) != 0)
        return -1;
    const t_pathid temp = path_tempfolder();
    t_object *clone = project_clone(x, base.c_str(), temp);
    t_project *copy = project_of(clone);
    // The folder id is kept because the clone object is freed before its folder is packed. It also
    // tells the steps below whether cloning worked: at 0 no archiver is made and the error is
    // posted.
    const t_pathid cloned = copy ? project_getprojectfolder(copy) : 0;
    if (copy)
        project_consolidate(copy, 1);
    if (clone)
        object_free(clone);
    t_object *zip = cloned ? archiver() : nullptr;
    const bool written = zip && pathname(cloned, "", source) &&
                         reinterpret_cast<t_atom_long>(object_method(zip, gensym("vylzip"), source, archive)) == 0;
    if (zip)
        object_free(zip);
    // The temporary folder goes whether or not packing succeeded. Left behind, it would make the
    // next clone under this name fail the path_exists test.
    if (cloned)
        path_deletefolder(temp, base.c_str());
    if (!written) {
        object_error(&x->ob, "%s: could not write archive %s", x->name->s_name, name.c_str());
        return -1;
    }
    return 0;
}

extern "C" t_object *project_unpack(const char *archive, t_pathid folder)
{
    char path[MAX_PATH_CHARS], destination[MAX_PATH_CHARS], file[MAX_PATH_CHARS] = "";
    const t_pathid projects = project_default_folder(0, true);
    t_object *zip = archiver();
    if (!zip)
        return nullptr;
    short unpacked = 0;
    const bool done = pathname(folder, archive, path) && pathname(projects, "", destination) &&
                      reinterpret_cast<t_atom_long>(
                          object_method(zip, gensym("unvylzip"), path, destination, file, &unpacked)) == 0;
    object_free(zip);
    // The archiver reports the project file and its folder through file and unpacked, and without
    // both there is nothing to load. The hook is asked only after unpacking, so a refusal opens
    // nothing but leaves the unpacked files on disk; with no hook, loading goes ahead.
    if (!done || !file[0] || !unpacked ||
        (g_projects_hooks.opens_archives && !g_projects_hooks.opens_archives()))
        return nullptr;
    // Only a project that really loaded enters the recent list.
    t_object *x = project_load(file, unpacked);
    if (x)
        recent_add(file, unpacked, vyl_fourcc("mPrj"));
    return x;
}

void project_copies_addmessages(t_class *c)
{
    // No argument types are declared in these registrations, so callers must pass exactly what
    // each function takes: for "clone", a C string and a folder id widened to a pointer.
    class_addmethod(c, as_method(msg_consolidate), "consolidate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_deconsolidate), "deconsolidate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_snapshot), "snapshot", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_clone), "clone", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_dupeproject), "dupeproject", ATOMTYPE_CANT, 0);
}
