/*
 * Opening a project from its ".vylproj" file: the same file opened twice
 * answers the project already open; a file whose folder is not named like
 * it (neither name a prefix of the other, letter case ignored) is refused,
 * so that a project file copied elsewhere never organises a stranger's
 * folder.  The list of projects opened from a file, the opening of items
 * (patchers through the start-up's loader, other files in the text
 * editor), the top-level patchers and the open actions ("openactions.txt")
 * scheduled after reading, and reloading.
 */
#include <cctype>
#include <cstring>
#include <string>

#include "project_internal.h"
#include "vyl/defer.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/projects_hooks.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/types.h"

t_projects_hooks g_projects_hooks = {};

namespace {

constexpr t_fourcc k_device_type = vyl_fourcc("avyd");
constexpr const char *k_suffix = ".vylproj";

t_linklist *s_loader_projectlist = nullptr;

t_symbol *open_projects_symbol()
{
    static t_symbol *const s = gensym("##currently_open_projects##");
    return s;
}

std::string lowered(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/* The project's name: the file's up to its suffix. */
std::string name_of_file(const std::string &file)
{
    const size_t n = std::strlen(k_suffix);
    if (file.size() > n && file.compare(file.size() - n, n, k_suffix) == 0)
        return file.substr(0, file.size() - n);
    return file;
}

/* A project file lies in a folder named like it when one of the two
   names begins the other, letter case ignored (Song in "Song 2"). */
bool in_its_own_folder(const std::string &project, t_pathid folder)
{
    char name[MAX_PATH_CHARS] = "";
    t_pathid parent = 0;
    if (path_getname(folder, name, &parent) != 0)
        return false;
    const std::string a = lowered(project), b = lowered(name);
    return a.compare(0, b.size(), b) == 0 || b.compare(0, a.size(), a) == 0;
}

t_project *open_project_of(const char *file, t_pathid folder)
{
    if (!s_loader_projectlist)
        return nullptr;
    for (long i = 0, n = linklist_getsize(s_loader_projectlist); i < n; ++i) {
        auto *x = static_cast<t_project *>(linklist_getindex(s_loader_projectlist, i));
        if (x && x->name && std::string(x->name->s_name) + k_suffix == file && project_getprojectfolder(x) == folder)
            return x;
    }
    return nullptr;
}

bool opens_as_patcher(t_project *x, t_dataspec *item, const char *name, t_pathid folder, t_fourcc *type)
{
    t_fourcc types[16];
    short count = 0;
    if (!g_projects_hooks.patcher_types)
        return false;
    g_projects_hooks.patcher_types(types, &count);
    *type = 0;
    /* A text file is of a patcher's type too; only a patcher item is one. */
    return project_category_of_item(x, item) == project_category_named("patchers") &&
           fileformat_filetype(name, folder, type, types, count, 1) && *type != 0;
}

/* The patcher an item is opened as, or null (handed to the editor, or
   not loaded). */
t_object *load_item(t_project *x, t_dataspec *item, char *name, t_pathid folder, t_fourcc *type)
{
    if (folder == PROJECT_DEVICEFOLDER && item->embedded) {
        *type = k_device_type;
        return item->embedded;
    }
    if (!opens_as_patcher(x, item, name, folder, type)) {
        if (g_projects_hooks.open_in_editor)
            g_projects_hooks.open_in_editor(name, folder);
        return nullptr;
    }
    t_object *patcher = g_projects_hooks.fileload ? g_projects_hooks.fileload(name, folder, *type) : nullptr;
    if (patcher)
        recent_add(name, folder, *type);
    return patcher;
}

/* A top-level item, opened once the project has been read. */
void open_toplevel(t_project *x, t_symbol *name, long, t_atom *)
{
    t_dataspec *item = project_spec_from_cat_item_impl(x, project_category_named("patchers"), name, 1);
    if (item && !project_open_dataspec_vis(x, item, 1))
        object_error(&x->ob, "project %s: %s not found", x->name->s_name, name->s_name);
}

void reopen(t_project *x, t_symbol *name, long, t_atom *)
{
    t_dataspec *item = nullptr;
    if (!project_itemname_is_unique(x, name, &item) && item)
        project_open_dataspec_vis(x, item, 1);
}

void run_openactions(t_project *x, t_symbol *, long, t_atom *)
{
    project_openactions_read(x);
}

void reload(t_project *x, t_symbol *, long, t_atom *)
{
    const std::string file = std::string(x->name->s_name) + k_suffix;
    const t_pathid folder = project_getprojectfolder(x);
    object_free(x);
    if (folder)
        project_load(file.c_str(), folder);
}

void *msg_reloadproject(t_project *x)
{
    defer_low(x, as_method(reload), nullptr, 0, nullptr);
    return nullptr;
}

/* Shows the project's window, made at the first showing. */
void *msg_vis(t_project *x)
{
    project_window_show(x);
    return nullptr;
}

} // namespace

void project_openlist_add(t_project *x)
{
    if (!s_loader_projectlist) {
        s_loader_projectlist = linklist_new();
        linklist_flags(s_loader_projectlist, OBJ_FLAG_REF);
        open_projects_symbol()->s_thing = reinterpret_cast<t_object *>(s_loader_projectlist);
    }
    linklist_append(s_loader_projectlist, x);
}

void project_unload(t_project *x)
{
    if (!s_loader_projectlist || linklist_objptr2index(s_loader_projectlist, x) < 0)
        return;
    linklist_chuckobject(s_loader_projectlist, x);
    if (linklist_getsize(s_loader_projectlist) == 0) {
        object_free(s_loader_projectlist);
        s_loader_projectlist = nullptr;
        open_projects_symbol()->s_thing = nullptr;
    }
}

void project_schedule_open(t_project *x, t_dataspec *item)
{
    const bool opens = item->toplevel && (item->kind == gensym("patcher") || item->kind == gensym("helpfile"));
    if (opens && !x->noopen)
        defer_low(x, as_method(open_toplevel), item->name, 0, nullptr);
}

void project_schedule_reopen(t_project *x, t_dataspec *item)
{
    defer_low(x, as_method(reopen), item->name, 0, nullptr);
}

void project_schedule_openactions(t_project *x)
{
    defer_low(x, as_method(run_openactions), nullptr, 0, nullptr);
}

void project_openactions_read(t_project *x)
{
    const t_pathid folder = project_has_path(x) ? project_getprojectfolder(x) : 0;
    if (folder && g_files_hooks.load_messages && path_exists(folder, "openactions.txt")) {
        vyl::EventScope scope(EVENTCONTEXT_CLASS_UNKNOWN, 0, 0, &x->ob);
        g_files_hooks.load_messages("openactions.txt", folder);
    }
}

long project_open_dataspec_vis(t_project *x, t_dataspec *item, long show)
{
    if (!x || !item)
        return 0;
    if (item->patcher) {
        object_method(item->patcher, gensym("front"));
        return 1;
    }
    vyl::EventScope scope(EVENTCONTEXT_CLASS_UNKNOWN, 0, 0, &x->ob);
    char name[MAX_PATH_CHARS];
    t_pathid folder = 0;
    long side = item->local;
    if (project_locate_dataspec(x, item, name, &folder, &side) != 0)
        return 0;
    t_fourcc type = 0;
    t_object *patcher = load_item(x, item, name, folder, &type);
    if (!patcher)
        return 1;
    if (type != k_device_type)
        object_attr_setobj(patcher, gensym("project"), &x->ob);
    if (show)
        object_method(patcher, gensym("vis"));
    object_attach_byptr_register(x, patcher, gensym("nobox"));
    item->patcher = patcher;
    ++x->opencount;
    return 1;
}

t_object *project_open_patcher(t_project *x, t_symbol *name, long show)
{
    t_dataspec *item = project_spec_from_cat_item_impl(x, project_category_named("patchers"), name, 1);
    if (!item)
        return nullptr;
    project_open_dataspec_vis(x, item, show);
    return item->patcher;
}

t_object *project_openpatcher(t_object *project, t_symbol *name, long show)
{
    if (!project || object_classname(project) != gensym("project"))
        return nullptr;
    return project_open_patcher(reinterpret_cast<t_project *>(project), name, show);
}

void project_load_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_reloadproject), "reloadproject", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_vis), "vis", ATOMTYPE_CANT, 0);
}

extern "C" t_object *project_load(const char *file, t_pathid folder)
{
    if (!file || !file[0] || !folder)
        return nullptr;
    if (t_project *open = open_project_of(file, folder)) {
        object_method(open, gensym("vis"));
        return &open->ob;
    }
    const std::string name = name_of_file(file);
    if (!in_its_own_folder(name, folder)) {
        error("project '%s' is probably not in its project folder (which should have the same name)", file);
        error("to avoid unwanted side effects, project '%s' will not be loaded.", file);
        return nullptr;
    }
    t_object *x = project_new(gensym(name.c_str()), folder, 0);
    if (!x)
        return nullptr;
    auto *project = reinterpret_cast<t_project *>(x);
    project_openlist_add(project);
    if (!project->hideprojectwindow)
        project_window_show(project);
    return x;
}
