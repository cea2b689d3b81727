/*
 * The path start-up: the application folder becomes the default path, the
 * Wuz root goes into the search path with the standard package folders it
 * holds, then (edition bit 2) the application folder with its subfolders
 * (a stand-alone application: its own files and its support folder);
 * plug-ins get the list heads and a few calls through bound symbols.  The
 * kept ids never change afterwards.  Then the full edition reads the
 * users' slots from "vylsearchpaths.txt" and adds its built-in slots (the
 * Library folders, the examples, the snapshots) and the help path, and the
 * packages bring in their folders.
 */
#include "vyl/internal/path_startup.h"

#include <sys/stat.h>

#include <mutex>
#include <string>

#include "path_internal.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"
#include "vyl/textpreferences.h"

namespace {

/* The subfolders of the Wuz root (and of every package) that belong to the
   search path, in order, ended by a null. */
const char *const kPackageFolders[] = {"devices",    "examples",     "extensions",   "externals",  "patchers", "help",
                                       "interfaces", "java-classes", "jsextensions", "jsui",       "media",    "misc",
                                       "docs",       "lessons",      "clippings",    "javascript", "code",     "extras",
                                       "tours",      "object-icons", nullptr};

struct Kept {
    std::mutex lock;
    FSRef app_ref = {};
    t_pathid app = 0;
    t_pathid resources = 0;
    t_pathid wuz = 0;
};

Kept &kept()
{
    static Kept &k = *new Kept;
    return k;
}

bool is_bundle()
{
    return !(g_vyl_target_flags & VYL_EDITION_NOBUNDLE);
}

t_object *as_thing(void *address)
{
    return static_cast<t_object *>(address);
}

/* The hooks through which plug-ins reach the lists and a few calls. */
void bind_plugin_hooks()
{
    gensym("__pathlist_search__")->s_thing = as_thing(path_listhead(PATHLIST_SEARCH));
    gensym("__pathlist_startup__")->s_thing = as_thing(path_listhead(PATHLIST_STARTUP));
    gensym("__pathlist_help__")->s_thing = as_thing(path_listhead(PATHLIST_HELP));
    gensym("__pathlist_default__")->s_thing = as_thing(path_listhead(PATHLIST_DEFAULT));
    gensym("__pref_resfile__")->s_thing = nullptr; /* no resource files on this platform */
    gensym("__locatefile_extended_flags__")->s_thing = as_thing(reinterpret_cast<void *>(locatefile_extended_flags));
    gensym("__path_getsearchpath_forcontext__")->s_thing =
        as_thing(reinterpret_cast<void *>(path_getsearchpath_forcontext));
}

/* The Wuz root as one recursive node without its subfolders, then each
   standard package folder it holds with its whole subtree. */
void build_resources(t_pathid wuz)
{
    t_pathlink **search = path_listhead(PATHLIST_SEARCH);
    vyl::files::path_build_below(search, wuz, wuz, 0, false);
    path_addtoskiplist("unibrowser");
    path_setskipping(1);
    for (const char *const *name = kPackageFolders; *name; ++name) {
        t_pathid sub = 0;
        if (path_getpath(wuz, *name, &sub) == 0 && sub < 0)
            vyl::files::path_build_below(search, sub, wuz, wuz, true);
    }
    path_setskipping(0);
}

/* A Wuz root that is a volume root (the application folder at the top of
   a volume) keeps its name but stays out of the search path, which would
   otherwise hold the whole volume's files. */
void find_plugin_paths()
{
    const std::string posix = vyl::files::support_folder();
    const t_pathid wuz = vyl::files::folder_id(posix);
    {
        std::lock_guard<std::mutex> guard(kept().lock);
        kept().wuz = wuz;
    }
    if (wuz && !vyl::files::is_volume_root(wuz))
        build_resources(wuz);
}

bool runs_standalone()
{
    return g_files_hooks.runs_standalone && g_files_hooks.runs_standalone();
}

/* A "resources" folder inside the given one, or none. */
std::string resources_inside(const std::string &folder)
{
    const std::string inside = vyl::files::posix_join(folder, "resources");
    return vyl::files::is_folder(inside) ? inside : "";
}

/* What a stand-alone application searches besides its own folder: a
   bundle's resources folder; otherwise the "support" folder at the end of
   Contents/Resources/Wuz (or resources)/support, or the "resources" folder
   of the deepest folder of that chain that exists. */
std::string standalone_support_folder()
{
    if (is_bundle())
        return vyl::files::resources_folder();
    std::string at = vyl::files::application_folder();
    for (const char *step : {"Contents", "Resources"}) {
        const std::string next = vyl::files::posix_join(at, step);
        if (!vyl::files::is_folder(next))
            return resources_inside(at);
        at = next;
    }
    std::string wuz = vyl::files::posix_join(at, "Wuz");
    if (!vyl::files::is_folder(wuz))
        wuz = vyl::files::posix_join(at, "resources");
    if (!vyl::files::is_folder(wuz))
        return resources_inside(at);
    const std::string support = vyl::files::posix_join(wuz, "support");
    return vyl::files::is_folder(support) ? support : resources_inside(wuz);
}

/* The application folder with its subfolders (only its own files when it
   runs stand-alone, with its support folder instead); never a volume
   root, which would bring in the whole volume. */
void build_application_paths(t_pathid app)
{
    const bool standalone = runs_standalone();
    if (app && !(is_bundle() && vyl::files::is_volume_root(app)))
        path_build(path_listhead(PATHLIST_SEARCH), app, standalone ? 0 : 1);
    if (!standalone)
        return;
    const std::string support = standalone_support_folder();
    if (const t_pathid folder = support.empty() ? 0 : vyl::files::folder_id(support)) {
        path_build(path_listhead(PATHLIST_SEARCH), folder, 1);
        path_build(path_listhead(PATHLIST_SUPPORT), folder, 1);
    }
}

std::string posix_name(t_pathid path)
{
    std::string posix;
    return path && vyl::files::posix_of(path, "", posix) ? posix : "";
}

/* A built-in slot: the folder (created when missing) goes recursively into
   the search path and its absolute name into the slot; false when the
   folder cannot be made. */
bool builtin_slot(long slot, const std::string &posix, bool create, const char *label)
{
    const t_pathid path = posix.empty() ? 0 : vyl::files::folder_id(posix, create);
    char name[MAX_PATH_CHARS];
    if (!path || path_topathname(path, "", name) != 0)
        return false;
    path_build(path_listhead(PATHLIST_SEARCH), path, 1);
    path_setprefstring(PATHLIST_SEARCH, slot, gensym(name), PATHSLOT_RECURSIVE | PATHSLOT_FIXED, gensym(label), 0);
    return true;
}

void builtin_slots()
{
    long slot = 1;
    const std::string user = posix_name(path_uservylfolder());
    if (!user.empty() && builtin_slot(slot, user + "/Library", true, "User Library"))
        ++slot;
    const std::string shared = posix_name(path_systemvylfolder());
    if (!shared.empty() && builtin_slot(slot, shared + "/Library", true, "Global Library"))
        ++slot;
    path_setskipping(0);
    if (builtin_slot(slot, posix_name(path_examplesfolder()), false, "Examples"))
        ++slot;
    if (!user.empty())
        builtin_slot(slot, user + "/Snapshots", false, "Snapshots");
}

} // namespace

extern "C" {

void path_getprefpaths(void)
{
    if (!(g_vyl_target_flags & (VYL_EDITION_FULL | VYL_EDITION_HOST)))
        return;
    const t_pathid app = path_getapppath();
    if (app && !path_isapplicationfolder(app))
        path_build(path_listhead(PATHLIST_SEARCH), app, 0);
    path_setreadingprefs(1);
    textpreferences_read("vylsearchpaths.txt", 0, 1);
    if (g_vyl_target_flags & VYL_EDITION_HOST)
        path_addtoskiplist("docs");
    path_setskipping(1);
    builtin_slots();
    path_sethelppath(gensym("Wuz:/help"));
    path_setreadingprefs(0);
}

const char *const *path_packagefoldernames(void)
{
    return kPackageFolders;
}

void path_initprefs(void)
{
    path_getprefpaths();
    if (g_files_hooks.packages_path_build)
        g_files_hooks.packages_path_build();
}

void path_getappfileref(void)
{
    FSRef ref = {};
    if (!vyl::files::make_ref(vyl::files::application_file(), &ref))
        return;
    std::lock_guard<std::mutex> guard(kept().lock);
    kept().app_ref = ref;
}

void path_init(void)
{
    gensym("##temppath##")->s_thing = as_thing(reinterpret_cast<void *>(path_tempfolder));
    gensym("##remotevylpathsync_instance##");
    gensym("<none>");
    path_allocate_internal(1024, 1);
    const t_pathid app = vyl::files::folder_id(vyl::files::application_folder());
    const t_pathid resources = vyl::files::folder_id(vyl::files::resources_folder());
    {
        std::lock_guard<std::mutex> guard(kept().lock);
        kept().app = app;
        kept().resources = resources;
    }
    if (app)
        path_restoredefault(app);
    find_plugin_paths();
    if (g_vyl_target_flags & VYL_EDITION_APPPATHS)
        build_application_paths(app);
    bind_plugin_hooks();
}

t_pathid path_getapppath(void)
{
    std::lock_guard<std::mutex> guard(kept().lock);
    return kept().app;
}

t_pathid path_getsupportpath(void)
{
    std::lock_guard<std::mutex> guard(kept().lock);
    return kept().wuz;
}

t_pathid path_resourcespath(void)
{
    std::lock_guard<std::mutex> guard(kept().lock);
    return kept().resources;
}

short path_isapplicationfolder(t_pathid path)
{
    for (const char *folder : {"/usr/bin", "/usr/local/bin"})
        if (path && vyl::files::folder_id(folder) == path)
            return 1;
    return 0;
}

long path_getsearchpath_forcontext(long *count, t_pathid **paths)
{
    if (count)
        *count = 0;
    if (paths)
        *paths = nullptr;
    t_object *project = event_getproject(nullptr);
    if (!project || !count || !paths)
        return 0;
    return reinterpret_cast<t_atom_long>(object_method(project, gensym("getsearchpath"), count, paths));
}

} // extern "C"
