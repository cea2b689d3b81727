/*
 * The commands of a project, as the menus, the toolbar and the project
 * window reach them: one table of names with when each is enabled, its
 * check mark and its action; "updatecommand"; the inspector's hooks; and
 * building the project into a collective ("savecoll"), which says it
 * succeeded only once the collective is written.
 */
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "project_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/path.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/post.h"
#include "vyl/internal/projects_hooks.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/types.h"
#include "vyl/locatefile.h"
#include "vyl/path_folder.h"

namespace {

/* A command of the table: whether it is available (and its check mark,
   -1 for none), and what it does (its result). */
struct Command {
    const char *name;
    // Returns nonzero when the command is available. The caller sets check to -1 beforehand, so a
    // function without a check mark just leaves it alone.
    long (*enabled)(t_project *x, long *check);
    t_atom_long (*run)(t_project *x);
};

long always(t_project *, long *)
{
    return 1;
}

// For commands that work on the project's folder and mean nothing until there is one.
long with_path(t_project *x, long *)
{
    return project_has_path(x);
}

// Makes a nobox object with one argument, which may be null. The result can be null when the
// object cannot be made, so callers that go on to use it must test it.
t_object *made_by_name(const char *name, t_object *arg)
{
    return static_cast<t_object *>(object_new(gensym("nobox"), gensym(name), arg));
}

/* The "workspace" object's reveal of a file or folder; nothing without one. */
void reveal(t_pathid folder, const char *name)
{
    t_object *workspace = made_by_name("workspace", nullptr);
    if (!workspace)
        return;
    // The object is needed for this one message only, so it is freed straight after.
    object_method(workspace, gensym("revealinfinder"), reinterpret_cast<void *>(t_ptr_int(folder)), gensym(name));
    object_free(workspace);
}

t_atom_long show_folder(t_project *x)
{
    char name[MAX_PATH_CHARS] = "";
    t_pathid parent = 0;
    // The folder is split into its parent and its own name, because reveal shows a named thing
    // inside a folder. If the split fails, nothing is shown.
    if (path_getname(x->path, name, &parent) == 0)
        reveal(parent, name);
    return 0;
}

t_atom_long show_inspector(t_project *x)
{
    // The inspector is not remembered by the project, so each call asks for one anew; compare
    // searchpathwindow, which is kept and reused.
    made_by_name("singleinspector", &x->ob);
    return 0;
}

t_atom_long search_paths(t_project *x)
{
    // There is at most one such window per project. It is set up at the first call, and later
    // calls only bring it forward.
    if (!x->searchpathwindow) {
        x->searchpathwindow = made_by_name("filepreferences", &x->ob);
        if (!x->searchpathwindow)
            return 0;
        object_attr_setlong(x->searchpathwindow, gensym("showincludeincollective"), 1);
        // Attaching is what lets project_notify hear that the window was freed and clear the
        // pointer. Without it the next call would send "show" to a freed object.
        object_attach_byptr_register(x, x->searchpathwindow, gensym("nobox"));
        object_attr_setsym(x->searchpathwindow, gensym("title"), gensym("Project Search Paths"));
    }
    object_method(x->searchpathwindow, gensym("show"));
    return 0;
}

t_atom_long open_actions(t_project *x)
{
    const char *name = "openactions.txt";
    // A missing file is created empty, so that the editor has something to open. The handle is
    // closed at once, as only the file's existence is wanted. If it cannot be created, the editor
    // is not called.
    if (!path_exists(x->path, name)) {
        t_filehandle file = nullptr;
        if (path_createsysfile(name, x->path, vyl_fourcc("TEXT"), &file) != 0)
            return 0;
        sysfile_close(file);
    }
    if (g_projects_hooks.open_in_editor)
        g_projects_hooks.open_in_editor(name, x->path);
    return 0;
}

t_atom_long consolidate(t_project *x)
{
    // The argument gives the direction: 1 consolidates, 0 in deconsolidate undoes it. The outcome
    // becomes the command's result.
    return project_consolidate(x, 1);
}

t_atom_long deconsolidate(t_project *x)
{
    return project_consolidate(x, 0);
}

t_atom_long snapshot(t_project *x)
{
    // Sent as a message, so the method the class registered under that name does the work and this
    // file needs no direct call to it.
    object_method(x, gensym("snapshot"));
    return 0;
}

t_atom_long dupe(t_project *)
{
    return 1;
}

long not_device(t_project *x, long *)
{
    return !project_is_device(x);
}

long one_toplevel_file(t_project *x, long *)
{
    // The method's answer comes back as a pointer and is read as a number, nonzero meaning that
    // the command is available.
    return reinterpret_cast<t_ptr_int>(object_method(x, gensym("exportavydenable_internal")));
}

t_atom_long export_device(t_project *x)
{
    project_do_exportavyd(x);
    return 1;
}

long viewmode_check(t_project *x, long *check)
{
    *check = x->viewmode;
    return 1;
}

t_atom_long toggle_viewmode(t_project *x)
{
    // Set through the attribute and not in the field, so that set_viewmode also saves the project
    // and refreshes the window.
    object_attr_setlong(x, gensym("viewmode"), !x->viewmode);
    return 0;
}

t_atom_long new_file(t_project *x)
{
    project_do_add_newfile(x, nullptr);
    return 0;
}

t_atom_long existing_file(t_project *x)
{
    project_add_existingfile(x);
    return 0;
}

long details_check(t_project *x, long *check)
{
    *check = x->detailsvisible;
    return 1;
}

t_atom_long toggle_details(t_project *x)
{
    // This flag is flipped directly: it is not an attribute, and no save is asked for.
    // project_resized then lays the window out again for the new state.
    x->detailsvisible = !x->detailsvisible;
    project_resized(x);
    return 0;
}

t_atom_long reload(t_project *x)
{
    object_method(x, gensym("reloadproject"));
    return 0;
}

// Keeps the name in the table, and so known and enabled, though the command itself has nothing to
// do.
t_atom_long nothing(t_project *)
{
    return 0;
}

/* One file into the collective, each once. */
struct CollectiveFiles {
    t_object *collective;
    // Keyed by folder and name together: "a.wav" in two folders is two files, while two items that
    // lead to the same file add it once.
    std::set<std::pair<t_pathid, std::string>> written;
    bool failed = false;

    void add(const char *name, t_pathid folder)
    {
        // The order of the tests matters. Folder 0 is not recorded at all, and a pair is recorded
        // before it is added, so a file that fails is not tried again. A failure is only noted,
        // and the remaining files still go in.
        if (folder && written.insert({folder, name}).second &&
            g_projects_hooks.collective_add(collective, name, folder) != 0)
            failed = true;
    }
};

long add_item_file(t_project *x, t_dataspec *item, t_catref *, void *arg)
{
    char name[MAX_PATH_CHARS];
    t_pathid folder = 0;
    long side = 0;
    // Missing items, items in the device folder and items that cannot be located are passed over
    // without marking the collective as failed. Locating fills in the real name and folder, which
    // are what add compares.
    if (!item->missing && item->path != PROJECT_DEVICEFOLDER &&
        project_locate_dataspec(x, item, name, &folder, &side) == 0)
        static_cast<CollectiveFiles *>(arg)->add(name, folder);
    return 0;
}

// Takes the files directly in the folder: subfolders are not entered, and names beginning with a
// dot are left out.
void add_folder_files(CollectiveFiles &files, t_pathid folder)
{
    for (const t_folder_entry &entry : project_folder_entries(folder))
        if (!entry.folder && entry.name[0] != '.')
            files.add(entry.name.c_str(), folder);
}

/* "<project>.vyf" in the project folder: every located item, then the
   files of the search-path entries included in collectives. */
bool write_collective(t_project *x)
{
    const t_projects_hooks &hooks = g_projects_hooks;
    // All three hooks are checked before anything begins, so a collective is never started that
    // could not be filled or ended.
    if (!project_has_path(x) || !hooks.collective_begin || !hooks.collective_add || !hooks.collective_end)
        return false;
    const std::string file = std::string(x->name->s_name) + ".vyf";
    // For a project named "demo" the file is "demo.vyf". From here on every path must reach
    // collective_end, so no return may be added in between once the collective exists.
    CollectiveFiles files{hooks.collective_begin(file.c_str(), x->path), {}};
    if (!files.collective)
        return false;
    project_iterate_specs(x, add_item_file, &files);
    // The project's own entry is left out, since its items have just been walked; other entries
    // count only if they are marked for inclusion and have a folder.
    for (const auto &entry : x->contents->searchpath)
        if (entry && entry->includeincollective && entry->folder && !entry->self)
            add_folder_files(files, entry->folder);
    // The collective is ended even when a file failed, and the result is kept apart so that both
    // conditions are judged after it is closed.
    const bool closed = hooks.collective_end(files.collective) == 0;
    return closed && !files.failed;
}

// The outcome is told in the console. The command's result is 1 either way, so it does not show
// whether the build succeeded.
t_atom_long savecoll(t_project *x)
{
    if (write_collective(x))
        post("Successfully built project %s to %s.", x->name->s_name, "collective");
    else
        object_error(&x->ob, "project %s: could not build the collective", x->name->s_name);
    return 1;
}

// A new command needs only a row here: registration, enabling and running all go by this table.
// Names must be unique, because the lookup stops at the first match.
const Command k_commands[] = {
    {"showprojectfolder", with_path, show_folder},
    {"showprojectinspector", always, show_inspector},
    {"projectsearchpaths", always, search_paths},
    {"showopenactions", with_path, open_actions},
    {"consolidate", with_path, consolidate},
    {"deconsolidate", with_path, deconsolidate},
    {"snapshot", with_path, snapshot},
    {"savecoll", always, savecoll},
    {"dupeproject", not_device, dupe},
    {"exportavyd", one_toplevel_file, export_device},
    {"projectviewmode", viewmode_check, toggle_viewmode},
    {"addnewfile", always, new_file},
    {"addexistingfile", always, existing_file},
    {"showitemdetails", details_check, toggle_details},
    {"reloadproject", with_path, reload},
    {"sidebarsearchbarenabler", always, nothing},
};

// The pointer returned leads into the static table, so it stays valid and must not be freed. A
// null or unknown name gives null.
const Command *command_named(t_symbol *name)
{
    for (const Command &c : k_commands)
        if (name && std::strcmp(c.name, name->s_name) == 0)
            return &c;
    return nullptr;
}

// One handler serves every command and finds the row by the name it was called with. An unknown
// name stores 0 in rv, when there is one, and returns an error.
t_kernel_err command_handler(t_project *x, t_symbol *cmd, long, t_atom *, t_atom *rv)
{
    const Command *c = command_named(cmd);
    const t_atom_long result = c ? c->run(x) : 0;
    if (rv)
        atom_setlong(rv, result);
    return c ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
}

long command_enabler(t_project *x, t_symbol *cmd)
{
    const Command *c = command_named(cmd);
    if (!c)
        return 0;
    long check = -1;
    const long enabled = c->enabled(x, &check);
    // Only a check of 0 or more is passed on. With viewmode 0 the mark is cleared, with 1 it is
    // set, and for a command that left check at -1 the menu's mark is not touched.
    if (check >= 0 && g_projects_hooks.command_setstate)
        g_projects_hooks.command_setstate(cmd, check);
    return enabled;
}

// Answers with the same function the command registration uses, so both routes agree on what is
// enabled. The command is reported as handled even when its name is unknown; it is then disabled.
long msg_updatecommand(t_project *x, t_symbol *cmd, t_atom_long *handled)
{
    if (handled)
        *handled = 1;
    return command_enabler(x, cmd);
}

t_symbol *msg_inspector_title(t_project *)
{
    return gensym("Project Inspector");
}

void msg_inspector_customize(t_project *, t_object *inspector)
{
    if (inspector)
        object_attr_setfloat(inspector, gensym("name_width"), 260.0);
}

void msg_inspector_rect(t_project *, double *rect)
{
    if (rect) {
        // Only the last two values are replaced; the first two stay as the caller had them.
        rect[2] = 400.0;
        rect[3] = 280.0;
    }
}

} // namespace

void project_commands_addmessages(t_class *c)
{
    // The table is walked once at class set-up, giving every command the same handler and enabler;
    // the name is all that tells them apart later.
    for (const Command &command : k_commands)
        class_addcommand(c, as_method(command_handler), as_method(command_enabler), as_method(command_handler),
                         command.name);
    class_addmethod(c, as_method(msg_updatecommand), "updatecommand", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_inspector_title), "inspector_title", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_inspector_customize), "inspector_customize", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_inspector_rect), "inspector_rect", ATOMTYPE_CANT, 0);
}
