/*
 * Where a project lives: its folder (a device project's is named after
 * the device and found in its development folder, the default device
 * projects folder or, without a product folder, beside the device file;
 * made when a frozen device is unfrozen into it), its category folders, the places no project may be
 * made in, the two default folders "Projects" and "Vyl for Sorn Devices"
 * in the user's product folder (made when first needed, removed at quit
 * when empty), and the development path of device projects.  A
 * development path read from a device's file makes folders only below the
 * device file's own folder.
 */
#include <cstring>
#include <string>

#include "project_internal.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/types.h"
#include "vyl/path_relative.h"

namespace {

// Works out which folder a project belongs in and hands it around as a path id, with 0 for none.
// project_getprojectfolder gives a project's stored path or, for a device project without one,
// joins a base folder with a folder name; the category folders and the making of device folders
// start from its result. The default of each kind is kept in s_defaults, which the preferences set
// by name and project_default_folder turns into a real folder when told to make it. A device
// project's path type has to be set before its path text, because the type decides the form the
// text is stored in.
constexpr const char *k_standard[2] = {"Projects", "Vyl for Sorn Devices"};
constexpr const char *k_older = "Vyl 6 Projects";

/* The default folder of each kind once known, with its absolute name,
   which the preferences may also set before the folder exists. */
struct DefaultFolder {
    // 0 while the folder is not known to exist. A folder can vanish later, so
    // project_default_folder tests the id with path_exists before it answers with it.
    t_pathid id = 0;
    t_symbol *name = nullptr;
};
// Index 0 is for ordinary projects, 1 for device projects, as in k_standard. A device argument has
// to be reduced to 0 or 1 before it is used as an index.
DefaultFolder s_defaults[2];

// True means the caller must give up: the names of the project file and of a device's folder are
// built from this name.
bool warn_invalid_name(t_project *x, const char *where)
{
    if (x->name && x->name->s_name[0])
        return false;
    object_warn(&x->ob, "project has invalid name (%s): what went wrong?", where);
    return true;
}

std::string folder_name_of(t_pathid folder)
{
    char name[MAX_PATH_CHARS];
    t_pathid parent = 0;
    // A failure gives "", which matches no standard name, so setdefaultpath then treats the folder
    // as an ordinary one.
    return path_getname(folder, name, &parent) == 0 ? name : "";
}

t_pathid parent_of(t_pathid folder)
{
    char name[MAX_PATH_CHARS];
    t_pathid parent = 0;
    return path_getname(folder, name, &parent) == 0 ? parent : 0;
}

/* A name that stays inside the folder it is looked up in. */
bool plain_name(const char *name)
{
    return name[0] && !std::strchr(name, '/') && !std::strchr(name, '\\') && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

t_pathid subfolder(t_pathid base, const char *name)
{
    t_pathid found = 0;
    // Only a negative id counts as a folder found; anything else becomes 0, so callers need a
    // single test.
    return base && plain_name(name) && path_getpath(base, name, &found) == 0 && found < 0 ? found : 0;
}

bool is_standard_name(const std::string &name, long device)
{
    // The older name is accepted for ordinary projects only, so an existing folder of that name
    // stays in use instead of getting a "Projects" folder inside it.
    return name == k_standard[device] || (!device && name == k_older);
}

/* Makes the folder (or its standard subfolder) the default of its kind. */
t_pathid setdefaultpath(t_pathid folder, long device)
{
    const std::string own = folder_name_of(folder);
    t_pathid parent = folder;
    std::string name = k_standard[device];
    // A folder that already bears a standard name is made again from its parent, which prevents
    // nesting: "Work/Projects" stays "Work/Projects", while "Work" gives "Work/Projects".
    if (is_standard_name(own, device)) {
        parent = parent_of(folder);
        name = own;
    }
    t_pathid made = 0;
    char text[MAX_PATH_CHARS];
    if (!parent || path_createfolder(parent, name.c_str(), &made) != 0 || !project_folder_pathname(made, text))
        return 0;
    // Id and name are recorded together, and only once both are known, so a failure above leaves
    // the earlier default in place.
    s_defaults[device] = {made, gensym(text)};
    return made;
}

/* The folder a stored name names, made when only its last part is
   missing; 0 when it names none. */
t_pathid stored_folder(t_symbol *name)
{
    t_pathid folder = 0;
    char file[MAX_PATH_CHARS];
    if (!name || !name->s_name[0] || path_frompotentialpathname(name->s_name, &folder, file) != 0)
        return 0;
    // An empty last part means that the whole path exists already; otherwise it holds the one name
    // still to be made.
    if (!file[0])
        return folder;
    t_pathid made = 0;
    return path_createfolder(folder, file, &made) == 0 ? made : 0;
}

// Tells whether a relative path leaves its starting folder at any point, not just at its end.
// "a/../b" runs through depths 1, 0, 1 and stays inside; "a/../../b" reaches -1 at its third part
// and climbs, even though a later part goes down again.
bool climbs_above(const char *text)
{
    long depth = 0;
    const char separator = path_getseparator(text) == '\\' ? '\\' : '/';
    for (const char *at = text; *at;) {
        const char *end = std::strchr(at, separator);
        const std::string component(at, end ? static_cast<size_t>(end - at) : std::strlen(at));
        // Empty parts, as in "a//b", and "." leave the depth unchanged.
        depth += component == ".." ? -1 : (component.empty() || component == "." ? 0 : 1);
        if (depth < 0)
            return true;
        at = end ? end + 1 : at + component.size();
    }
    return false;
}

/* Nothing in it but hidden entries; a folder inside counts, empty or not. */
bool holds_nothing(t_pathid folder)
{
    t_folderstate *state = path_openfolder(folder);
    // A folder that cannot be opened counts as not empty, so delete_if_empty leaves it alone.
    if (!state)
        return false;
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    bool empty = true;
    while (empty && path_foldernextfile(state, &type, name, 0))
        empty = name[0] == '.';
    path_closefolder(state);
    return empty;
}

/* Deletes a default folder that holds nothing. */
void delete_if_empty(t_pathid folder)
{
    if (!folder || !path_exists(folder, "") || !holds_nothing(folder))
        return;
    const std::string name = folder_name_of(folder);
    // The deletion goes by parent and name, so a folder whose parent cannot be found stays.
    if (t_pathid parent = parent_of(folder))
        path_deletefolder(parent, name.c_str());
}

t_symbol *conformed(const char *text, long type)
{
    char out[MAX_PATH_CHARS];
    // When the conversion fails or yields nothing, the text is kept as given rather than lost.
    return path_nameconform(text, out, PATH_STYLE_SYSTEM, type) == 0 && out[0] ? gensym(out) : gensym(text);
}

/* The folder of the device file a device project came from: its
   patcher's "###pluginvol###", else the patcher's own folder. */
t_pathid device_file_folder(t_project *x)
{
    t_atom_long vol = 0;
    if (x->owner && object_obex_lookuplong(x->owner, gensym("###pluginvol###"), &vol) == KERNEL_ERR_NONE && vol)
        return t_pathid(vol);
    return x->ownervol;
}

/* Where device projects without a development folder live: the default
   device-projects folder while the user has a product folder, else the
   device file's own folder (no Documents folder is made for them). */
t_pathid device_projects_base(t_pathid beside)
{
    // This can create the default device folder, so even asking for a device project's folder may
    // make one on disk.
    return path_uservylfolder() ? project_default_folder(1, true) : beside;
}

/* "NAME Project" for the device file NAME.avyd. */
std::string device_folder_name(const char *file)
{
    std::string name = file ? file : "";
    const std::string suffix = ".avyd";
    // "Synth.avyd" and "Synth" both become "Synth Project". A bare ".avyd" leaves nothing and
    // gives "", which callers take as no name.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    return name.empty() ? "" : name + " Project";
}

/* ---- Messages ---- */

void *getprojectpath(t_project *x)
{
    // The id travels inside the pointer result and is widened through an integer of pointer size
    // first, so a negative id keeps its sign; the receiver has to cast it back.
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(project_getprojectfolder(x)));
}

void *getdefaultpath(t_project *x)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(project_get_defaultpath(x)));
}

// Asking also makes the category's folder when it is missing, since project_getpathforcategory
// creates it. The answer is 0 for a null kind or a project without a folder.
void *getpathforfilekind(t_project *x, t_symbol *kind)
{
    t_catref *cat = kind ? project_category_for_kind(kind) : nullptr;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(cat ? project_getpathforcategory(x, cat) : 0));
}

// The name goes into the caller's buffer, which must hold MAX_PATH_CHARS; the result itself is
// always null.
void *getfoldername(t_project *x, char *out)
{
    if (out)
        project_getprojectfoldername(x, out);
    return nullptr;
}

} // namespace

long project_has_path(t_project *x)
{
    if (!x || warn_invalid_name(x, "project_has_path()"))
        return 0;
    // Both values are markers rather than folders. A device project whose path is still a marker
    // has no path here, even if project_getprojectfolder could work one out.
    return x->path != PROJECT_NOFOLDER && x->path != PROJECT_DEVICEFOLDER;
}

t_pathid project_getprojectfolder(t_project *x)
{
    if (!x || warn_invalid_name(x, "project_getprojectfolder()"))
        return 0;
    t_pathid folder = 0;
    if (x->path != PROJECT_NOFOLDER && x->path != PROJECT_DEVICEFOLDER) {
        // A stored path wins and is not checked against the disk here.
        folder = x->path;
    } else if (project_is_device(x)) {
        t_pathid base = project_get_devpath(x);
        if (!base)
            base = device_projects_base(device_file_folder(x));
        char name[MAX_PATH_CHARS];
        project_getprojectfoldername(x, name);
        // An empty name means that the development folder is itself the project folder. Otherwise
        // the subfolder is only looked up, and 0 says it does not exist yet.
        folder = name[0] ? subfolder(base, name) : base;
    }
    const t_pathid standard = project_default_folder(project_is_device(x), false);
    // The shared default folder is never a project's own folder; otherwise organising or filing
    // for one project would work on the folder that holds the others.
    return folder && folder == standard ? 0 : folder;
}

void project_getprojectfoldername(t_project *x, char *out)
{
    out[0] = 0;
    if (!x || !x->name)
        return;
    if (!project_is_device(x)) {
        strncpy_zero(out, x->name->s_name, MAX_PATH_CHARS);
        return;
    }
    // With a development path that resolves, the name stays empty, which tells
    // project_getprojectfolder to use that folder directly. If the path does not resolve, the
    // usual "NAME Project" applies.
    if (x->devpathtype != 0 && project_get_devpath(x))
        return;
    strncpy_zero(out, device_folder_name(x->name->s_name).c_str(), MAX_PATH_CHARS);
}

extern "C" t_pathid project_makedevicefolder(t_object *project)
{
    t_project *x = project_of(project);
    if (!x || !project_is_device(x))
        return 0;
    // An existing folder is returned as it is; only when there is none is one made from the
    // device's name.
    if (t_pathid folder = project_getprojectfolder(x))
        return folder;
    return project_devicefolder_make(x->name, device_file_folder(x));
}

extern "C" t_pathid project_devicefolder_make(t_symbol *file, t_pathid beside)
{
    const std::string name = device_folder_name(file ? file->s_name : nullptr);
    const t_pathid base = device_projects_base(beside);
    t_pathid folder = 0;
    // The lookup comes first, so a folder from an earlier call is reused. An empty name or a
    // missing base gives 0.
    if (name.empty() || !base || (path_getpath(base, name.c_str(), &folder) != 0 &&
                                  project_makefolder(base, name.c_str(), &folder) != 0))
        return 0;
    return folder;
}

short project_makefolder(t_pathid parent, const char *name, t_pathid *made)
{
    // A failing query is no error here: it usually means that nothing of that name exists yet, and
    // the creation goes ahead.
    t_path_fileinfo info;
    if (path_fileinfo(name, parent, &info) == 0 && (info.flags & PATH_FILEINFO_ALIAS))
        return -1;
    return path_createfolder(parent, name, made);
}

t_pathid project_getpathforcategory(t_project *x, t_catref *cat)
{
    const t_pathid folder = project_has_path(x) ? project_getprojectfolder(x) : 0;
    t_pathid made = 0;
    if (!folder || !cat || project_makefolder(folder, cat->name->s_name, &made) != 0)
        return 0;
    return made;
}

t_pathid project_default_folder(long device, bool make)
{
    device = device ? 1 : 0;
    DefaultFolder &known = s_defaults[device];
    if (known.id && path_exists(known.id, ""))
        return known.id;
    // Without make, nothing is created or recorded, and a name set in the preferences but not yet
    // made is not considered; only the standard folder inside the product folder is looked for.
    if (!make) {
        const t_pathid product = path_uservylfolder();
        return product ? subfolder(product, k_standard[device]) : 0;
    }
    // The name from the preferences comes first. If its folder cannot be had, the product folder
    // below serves as the fallback.
    if (t_pathid stored = stored_folder(known.name))
        if (t_pathid made = setdefaultpath(stored, device))
            return made;
    const t_pathid product = path_uservylfolder_make();
    return product ? setdefaultpath(product, device) : 0;
}

t_pathid project_get_defaultpath(t_project *x)
{
    return project_default_folder(project_is_device(x), true);
}

short project_getdefaultpotentialvol(long device)
{
    return project_default_folder(device, false);
}

void project_getdefaultpotentialpath(char *out, long device)
{
    if (!out)
        return;
    out[0] = 0;
    const DefaultFolder &known = s_defaults[device ? 1 : 0];
    // A known name is given even when its folder does not exist yet. Without one, the default
    // folder is made so that there is a path to show.
    if (known.name && known.name->s_name[0]) {
        strncpy_zero(out, known.name->s_name, MAX_PATH_CHARS);
        return;
    }
    project_folder_pathname(project_default_folder(device, true), out);
}

// Unlike project_getdefaultpotentialpath this never makes a folder, so it tells whether a default
// has been set or made so far.
void project_storeddefaultpath(char *out, long device)
{
    if (!out)
        return;
    const DefaultFolder &known = s_defaults[device ? 1 : 0];
    strncpy_zero(out, known.name ? known.name->s_name : "", MAX_PATH_CHARS);
}

// The text goes in and comes out: it is replaced by the path really chosen, or emptied when none
// can be formed, so the buffer must hold MAX_PATH_CHARS. Null or empty text changes nothing.
void project_setdefaultpotentialpath(char *text, long device)
{
    if (!text || !text[0])
        return;
    device = device ? 1 : 0;
    t_pathid folder = 0;
    char last[MAX_PATH_CHARS];
    if (path_frompotentialpathname(text, &folder, last) != 0) {
        text[0] = 0;
        return;
    }
    std::string chosen;
    char name[MAX_PATH_CHARS];
    if (!last[0]) {
        /* An existing folder keeps a standard name or gets one below it. */
        if (!project_folder_pathname(folder, name)) {
            text[0] = 0;
            return;
        }
        chosen = name;
        // For ordinary projects an existing "Work" becomes "Work/Projects", while an existing
        // "Work/Vyl 6 Projects" is kept as it is.
        if (!is_standard_name(folder_name_of(folder), device))
            chosen += std::string("/") + k_standard[device];
    } else if (last == std::string(k_older) ||
               (device && last == std::string(k_standard[1]) && folder == path_userdocfolder())) {
        // These places do not exist on disk, since the last part was left over, so the choice
        // moves to the standard folder inside the product folder.
        const t_pathid product = path_uservylfolder_make();
        if (!product || !project_folder_pathname(product, name)) {
            text[0] = 0;
            return;
        }
        chosen = std::string(name) + "/" + k_standard[device];
    } else {
        if (!project_folder_pathname(folder, name)) {
            text[0] = 0;
            return;
        }
        chosen = std::string(name) + "/" + (is_standard_name(last, device) ? std::string(last) : k_standard[device]);
    }
    // The old default goes before the new path is looked up. If both are the same empty folder,
    // the lookup then finds nothing and stores id 0 with the name, and project_default_folder
    // makes the folder again when it is needed.
    delete_if_empty(s_defaults[device].id);
    strncpy_zero(text, chosen.c_str(), MAX_PATH_CHARS);
    t_pathid found = 0;
    char file[MAX_PATH_CHARS];
    s_defaults[device] = {path_frompathname(text, &found, file) == 0 && !file[0] ? found : t_pathid(0), gensym(text)};
}

void project_folders_shutdown()
{
    for (DefaultFolder &known : s_defaults) {
        delete_if_empty(known.id);
        // Forgets id and name together, so nothing keeps pointing at a folder just deleted.
        known = {};
    }
}

bool project_location_refused(t_symbol *name, t_pathid folder)
{
    char text[MAX_PATH_CHARS];
    // A folder without a path name is refused too, but silently.
    if (path_topathname(folder, "", text) != 0)
        return true;
    std::string path = text, home;
    char home_text[MAX_PATH_CHARS];
    if (path_userfolder() && path_topathname(path_userfolder(), "", home_text) == 0)
        home = home_text;
    // Trailing slashes would make the comparison with the home folder fail; a lone "/" is kept.
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    const size_t cut = path.rfind('/');
    // A root such as "/" ends in its separator, so its last part is empty and it is refused. A
    // folder named "Desktop" is refused wherever it lies.
    const std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
    const bool refused = folder == path_userfolder() || path == home || last.empty() || last == "Desktop" ||
                         (path_desktopfolder() && folder == path_desktopfolder());
    if (refused) {
        const char *n = name ? name->s_name : "";
        error("The project '%s' appears to have been moved to an inappropriate location (%s).", n, text);
        error("Please put the %s.vylproj file back in its original enclosing folder and try again.", n);
    }
    return refused;
}

void project_set_devpathtype(t_project *x, t_atom_long type)
{
    // An unknown type, or any type on a project that is no device project, falls back to 0.
    if ((type != 0 && type != 1 && type != 2) || !project_is_device(x))
        type = 0;
    // The user's setting is saved only when leaving type 0, so changing between 1 and 2 cannot
    // overwrite it with the 0 set here. With autoorganize at 1, going 0, 1, 2, 0 ends at 1 again.
    if (type != 0 && x->devpathtype == 0) {
        x->savedautoorganize = x->autoorganize;
        x->autoorganize = 0;
    } else if (type == 0 && x->devpathtype != 0) {
        x->autoorganize = x->savedautoorganize;
    }
    x->devpathtype = type;
    object_attr_setdisabled(&x->ob, gensym("devpath"), type == 0);
}

void project_set_devpath(t_project *x, t_symbol *text, long rebuild)
{
    if (!project_is_device(x) || !text || !text->s_name[0]) {
        x->devpath = gensym(".");
    } else if (x->devpathtype == 2) {
        // Type 2 stores an absolute path: a relative text is resolved against the device file's
        // folder, and if that fails the text is stored in its conformed form.
        char file[MAX_PATH_CHARS], name[MAX_PATH_CHARS];
        t_pathid folder = 0;
        if (path_isrelativepath(text->s_name) && x->pluginvol &&
            path_fromrelativepath(x->pluginvol, text->s_name, file, &folder, 0) == 0 &&
            path_topathname(folder, file, name) == 0)
            x->devpath = gensym(name);
        else
            x->devpath = conformed(text->s_name, PATH_TYPE_ABSOLUTE);
    } else if (x->devpathtype == 1 && !path_isrelativepath(text->s_name) && x->pluginvol) {
        char relative[MAX_PATH_CHARS];
        // Type 1 stores a path relative to the device file's folder; a text that cannot be
        // expressed that way is kept unchanged.
        x->devpath = path_torelativepath(x->pluginvol, text->s_name, relative) == 0 ? gensym(relative) : text;
    } else {
        x->devpath = text;
    }
    // The cached id belongs to the old text, and project_get_devpath would go on returning it as
    // long as that folder exists.
    x->devpathcache = 0;
    if (project_is_device(x)) {
        // The marker has to be set first: with an old folder still in path,
        // project_getprojectfolder would return that folder instead of working out the new one.
        x->path = PROJECT_DEVICEFOLDER;
        x->path = project_getprojectfolder(x);
    }
    if (rebuild) {
        project_searchpath_addself(x);
        project_pathcache_rebuild(x);
    }
}

t_pathid project_get_devpath(t_project *x)
{
    if (!project_is_device(x) || (x->devpathtype != 1 && x->devpathtype != 2) || !x->devpath || !x->devpath->s_name[0])
        return 0;
    // The cached folder is checked on each call; once it is gone, the text is resolved again.
    if (x->devpathcache && path_exists(x->devpathcache, ""))
        return x->devpathcache;
    const char *text = x->devpath->s_name;
    char file[MAX_PATH_CHARS];
    t_pathid folder = 0;
    if (path_isrelativepath(text)) {
        // The last argument allows folders to be made only when the path never climbs. "../Shared"
        // is therefore only looked up, while "Shared/Parts" may be created.
        if (!x->pluginvol || path_fromrelativepath(x->pluginvol, text, file, &folder, !climbs_above(text)) != 0)
            return 0;
    } else if (path_frompathname(text, &folder, file) != 0) {
        return 0;
    }
    // A leftover file part means the path does not end in a folder. Such a result is not cached,
    // so a later call tries again.
    if (file[0] || folder >= 0)
        return 0;
    x->devpathcache = folder;
    return folder;
}

void project_folders_addmessages(t_class *c)
{
    class_addmethod(c, as_method(getprojectpath), "getprojectpath", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getdefaultpath), "getdefaultpath", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getpathforfilekind), "getpathforfilekind", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getfoldername), "getfoldername", ATOMTYPE_CANT, 0);
}
