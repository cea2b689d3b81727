/*
 * The contextual menus of the project window: the item menu (what can be
 * done to an item, by its side and state; "(" marks a disabled entry) and
 * the header menu, and the actions of their entries: open, reveal,
 * include or remove, open on project load, switch sides, copy into the
 * project folder, and rewriting a patcher file in the current form
 * ("Update Dependencies"), which never writes over another file.
 */
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "project_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/projects_hooks.h"
#include "vyl/internal/types.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"

namespace {

using Menu = std::vector<const char *>;

// The array comes from sysmem_newptr and is handed out through the items pointer; nothing here
// frees it. A failed allocation skips the loop and answers null.
t_symbol **to_symbols(const Menu &menu)
{
    auto **out = reinterpret_cast<t_symbol **>(sysmem_newptr(static_cast<long>(menu.size() * sizeof(t_symbol *))));
    for (size_t k = 0; out && k < menu.size(); ++k)
        out[k] = gensym(menu[k]);
    return out;
}

// Either pointer may be null. With items null no array is allocated, so a caller asking just for
// the count has nothing to release.
void answer(const Menu &menu, long *count, t_symbol ***items)
{
    if (count)
        *count = static_cast<long>(menu.size());
    if (items)
        *items = to_symbols(menu);
}

// Symbols are compared by address, which works because gensym gives one symbol per string. The
// answer enables entries 4 and 7 of the item menu.
bool opens_as_patcher(const t_dataspec *item)
{
    return item->kind == gensym("patcher") || item->kind == gensym("helpfile");
}

// True for the project's own folder and for folders below it. A zero folder or a project without a
// path answers false, so a failed lookup can be passed in directly.
bool inside_project(t_project *x, t_pathid folder)
{
    return project_has_path(x) && folder && (folder == x->path || path_inpath(folder, x->path));
}

/* Where the file of the name is found with the side wanted; 0 when not. */
t_pathid found_on_side(t_project *x, t_dataspec *item, long wanted, char *name)
{
    // The lookup gets a writable buffer, so the shared text of the symbol is copied first. The
    // buffer must hold MAX_PATH_CHARS; strncpy adds no terminator to a name that fills it, hence
    // the next line.
    std::strncpy(name, item->name->s_name, MAX_PATH_CHARS - 1);
    name[MAX_PATH_CHARS - 1] = '\0';
    t_pathid folder = 0;
    long side = wanted;
    // side goes in as the wish and comes back as the side where the file was found. A hit on the
    // other side counts as not found.
    if (project_locatefile_flags(x, name, &folder, nullptr, nullptr, 0, &side, 0) != 0 || side != wanted)
        return 0;
    return folder;
}

/* Entries 5 and 6: by the item's side and where its file is. */
void side_entries(t_project *x, t_dataspec *item, Menu &menu)
{
    char name[MAX_PATH_CHARS];
    if (item->local) {
        std::strncpy(name, item->name->s_name, sizeof name - 1);
        name[sizeof name - 1] = '\0';
        t_pathid global = 0;
        t_fourcc type = 0;
        // Just the success of this search counts, to enable or disable the entry; the folder and
        // type it fills in are dropped.
        const bool found = locatefile_extended_flags_internal(name, &global, &type, nullptr, 0, 0) == 0;
        menu.push_back(found ? "Use Global Version" : "(Use Global Version");
        char mine[MAX_PATH_CHARS];
        const t_pathid folder = found_on_side(x, item, PROJECT_SIDE_PROJECT, mine);
        // A file already inside the project folder needs no copying. One that the project side
        // finds elsewhere, as through a search path, gets the enabled entry.
        if (item->missing || inside_project(x, folder))
            menu.push_back("(Copy to Project Folder, Overwriting Existing");
        else
            menu.push_back("Copy to Project Folder");
        return;
    }
    const t_pathid folder = found_on_side(x, item, PROJECT_SIDE_PROJECT, name);
    // With no project-side version, choosing entry 5 makes switch_sides copy the global file in,
    // so the entry is worded as a copy. Overwriting is disabled as there is nothing to replace.
    // Every branch adds exactly two entries, which keeps "Update Dependencies" at index 7.
    if (!folder) {
        menu.push_back("Copy To Project Folder");
        menu.push_back("(Copy To Project Folder, Overwriting Existing");
    } else if (!inside_project(x, folder)) {
        menu.push_back("Use Version in Project Search Path");
        menu.push_back("Copy To Project Folder");
    } else {
        menu.push_back("Use Version in Project Folder");
        menu.push_back("Copy to Project Folder, Overwriting Existing");
    }
}

// An entry's position is its meaning: msg_contextualmenuresult switches on the index alone.
// Entries that don't apply are therefore disabled with "(" and not left out, and the order here
// must match the cases there.
Menu item_menu(t_project *x, t_dataspec *item)
{
    if (item->path == PROJECT_DEVICEFOLDER && project_is_device(x))
        return {"Open"};
    // The shortened menu still has "Remove From Project" at index 3, after the separator at 2, so
    // the same case handles it as in the full menu.
    if (!project_has_path(x) || item->missing || item->path == PROJECT_DEVICEFOLDER)
        return {"(Open", "(Reveal in Finder", "-", "Remove From Project"};
    Menu menu = {"Open", "Reveal in Finder", "-", item->isexplicit ? "Remove From Project" : "Include in Project"};
    if (item->isexplicit && opens_as_patcher(item))
        menu.push_back(item->toplevel ? "Don't Open on Project Load" : "Open on Project Load");
    else
        menu.push_back("(Open on Project Load");
    side_entries(x, item, menu);
    menu.push_back(opens_as_patcher(item) ? "Update Dependencies" : "(Update Dependencies");
    return menu;
}

void *msg_getcontextualmenu(t_project *x, t_catref *cat, t_symbol *name, long *count, t_symbol ***items)
{
    // The outputs are cleared before the lookup, so an unknown item leaves a count of 0 and a null
    // array.
    if (count)
        *count = 0;
    if (items)
        *items = nullptr;
    if (t_dataspec *item = project_spec_from_cat_item_impl(x, cat, name, 0))
        answer(item_menu(x, item), count, items);
    return nullptr;
}

void *msg_getheadercontextualmenu(t_project *x, t_catref *cat, long *count, t_symbol ***items)
{
    if (count)
        *count = 0;
    if (items)
        *items = nullptr;
    if (cat && project_catref_index(cat) >= 0)
        answer({"Add Existing File...", "Add New File..."}, count, items);
    return nullptr;
}

// The indexes follow the two entries listed in msg_getheadercontextualmenu. The category is used
// for a new file only; existing files are chosen without it.
void *msg_headercontextualmenuresult(t_project *x, t_catref *cat, t_ptr_int index)
{
    if (index == 0)
        project_add_existingfile(x);
    else if (index == 1)
        project_do_add_newfile(x, cat);
    return nullptr;
}

/* The file copied into the item's category folder (made when missing). */
bool copy_into_category(t_project *x, t_dataspec *item, const char *name, t_pathid from, bool overwrite)
{
    t_pathid target = project_getpathforcategory(x, project_category_of_item(x, item));
    if (!target) {
        char folder[MAX_PATH_CHARS];
        std::strncpy(folder, project_category_of_item(x, item)->name->s_name, sizeof folder - 1);
        folder[sizeof folder - 1] = '\0';
        if (project_makefolder(x->path, folder, &target) != 0)
            return false;
    }
    // This must come before the overwrite branch: with source and target the same folder, that
    // branch would delete the file and leave nothing to copy.
    if (target == from)
        return true;
    if (path_exists(target, name)) {
        // A file already there is kept and counts as success, so switch_sides then uses the
        // project's existing version.
        if (!overwrite)
            return true;
        path_deletefile(name, target);
    }
    return path_copyfile(from, name, target, name) == 0;
}

long rewatch(t_project *x, t_dataspec *item, t_catref *, void *)
{
    project_watch_dataspec(x, item);
    if (item->patcher)
        object_method(item->patcher, gensym("updatepathids"));
    return 0;
}

// Call this after local and path have been updated, since the notification and the watchers work
// from the item's new state. Afterwards all items are watched again, and those with an open
// patcher are told to update their path ids.
void after_side_change(t_project *x, t_dataspec *item, t_pathid folder)
{
    project_notify_item(x, gensym("modified"), item);
    project_watch_dataspec_forfile(x, item, folder);
    project_schedule_view_update(x);
    project_iterate_specs(x, rewatch, nullptr);
    project_changed(x);
}

void switch_sides(t_project *x, t_dataspec *item)
{
    char name[MAX_PATH_CHARS];
    const long wanted = item->local ? PROJECT_SIDE_GLOBAL : PROJECT_SIDE_PROJECT;
    t_pathid folder = found_on_side(x, item, wanted, name);
    // Only a move to the project side may copy. For an item found just globally, the file is
    // copied to its category folder, folder becomes that folder, and local turns from 0 to 1.
    if (!item->local && !folder) {
        t_pathid global = found_on_side(x, item, PROJECT_SIDE_GLOBAL, name);
        if (global && copy_into_category(x, item, name, global, false)) {
            project_pathcache_rebuild(x);
            // Asked for again because copy_into_category may only now have made the category
            // folder.
            folder = project_getpathforcategory(x, project_category_of_item(x, item));
        }
        item->path = 0;
    }
    item->local = !item->local;
    after_side_change(x, item, folder);
}

void copy_to_project(t_project *x, t_dataspec *item)
{
    char name[MAX_PATH_CHARS];
    // The source is the version the item uses now. A global file replaces the project's copy; a
    // local one is brought into the category folder from wherever the project found it.
    const t_pathid from = found_on_side(x, item, item->local ? PROJECT_SIDE_PROJECT : PROJECT_SIDE_GLOBAL, name);
    if (!from || !copy_into_category(x, item, name, from, true))
        return;
    project_pathcache_rebuild(x);
    item->local = 1;
    item->path = 0;
    after_side_change(x, item, project_getpathforcategory(x, project_category_of_item(x, item)));
}

/* name.bak.ext, or name.bak without a suffix. */
std::string backup_name(const std::string &name)
{
    // Only the last dot counts: "a.b.vylpat" gives "a.b.bak.vylpat". A leading dot is no suffix,
    // so ".hidden" gives ".hidden.bak".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name + ".bak" : name.substr(0, dot) + ".bak" + name.substr(dot);
}

std::string current_form_name(const std::string &name)
{
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string suffix = dot == std::string::npos ? "" : name.substr(dot);
    // Both tests are needed, as ".vylhelp" does not contain ".help". So "synth.help" becomes
    // "synth.vylhelp", while "synth.txt" and plain "synth" become "synth.vylpat".
    const bool help = suffix.find(".help") != std::string::npos || suffix.find(".vylhelp") != std::string::npos;
    return stem + (help ? ".vylhelp" : ".vylpat");
}

/* "Update Dependencies": the item's patcher file read and saved again in
   the current form, a backup kept beside it; another file of the new
   name is never written over. */
void update_dependencies(t_project *x, t_dataspec *item)
{
    char name[MAX_PATH_CHARS];
    t_pathid folder = 0;
    long side = item->local;
    if (project_locate_dataspec(x, item, name, &folder, &side) != 0 || folder == PROJECT_DEVICEFOLDER)
        return;
    const std::string target = current_form_name(name);
    // A file already in the current form keeps its name and is rewritten in place, so only a
    // differing target can collide. The test precedes closing and backing up, so a refusal leaves
    // everything as it was.
    if (target != name && path_exists(folder, target.c_str())) {
        object_error(&x->ob, "project: %s exists and is not replaced", target.c_str());
        return;
    }
    // After the close this pointer serves only as a flag that the patcher was open, to reopen it
    // at the end; it must not be dereferenced then.
    t_object *open = item->patcher;
    if (open) {
        object_method(open, gensym("wclose"));
        if (item->patcher)
            return; // it refused to close
    }
    // Watching stops before the files are written and resumes below, when the item may have a new
    // name.
    project_unwatch_dataspec(item);
    const std::string backup = backup_name(name);
    // One backup is kept per name: an earlier one makes way for the file as it is now.
    if (path_exists(folder, backup.c_str()))
        path_deletefile(backup.c_str(), folder);
    path_copyfile(folder, name, folder, backup.c_str());
    t_object *patcher = nullptr;
    if (g_projects_hooks.fileload) {
        vyl::EventScope scope(EVENTCONTEXT_CLASS_UNKNOWN, 0, 0, &x->ob);
        patcher = g_projects_hooks.fileload(name, folder, vyl_fourcc("JSON"));
    }
    if (patcher) {
        object_method(patcher, gensym("saveto"), nullptr, target.c_str(), reinterpret_cast<void *>(t_ptr_int(folder)));
        object_free(patcher);
        if (target != name) {
            // The item is unfiled while it still has its old name and filed again once both name
            // fields are set. The old file stays on disk: "synth.help" remains beside
            // "synth.bak.help" and "synth.vylhelp".
            project_unfile_dataspec(x, item);
            item->name = gensym(target.c_str());
            std::string lower = target;
            for (char &c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            item->lowername = gensym(lower.c_str());
            project_add_dataspec(x, item);
        }
    }
    project_watch_dataspec(x, item);
    project_forget_dependencies(x, item);
    project_schedule_view_update(x);
    project_changed(x);
    if (open)
        project_open_dataspec_vis(x, item, 1);
}

void remove_or_include(t_project *x, t_dataspec *item)
{
    // The view drops its selection first, before the item it may show as selected is deleted.
    if (x->viewbox)
        object_method(x->viewbox, gensym("deselect"));
    if (item->isexplicit) {
        project_delete_dataspec(x, item, 0);
    } else {
        // An item that was not explicit becomes so; its entry 3 then reads "Remove From Project",
        // and a patcher can be set to open on project load.
        item->isexplicit = 1;
        project_changed(x);
    }
    project_schedule_view_update(x);
}

void reveal_item(t_project *x, t_dataspec *item)
{
    char name[MAX_PATH_CHARS];
    t_pathid folder = 0;
    long side = item->local;
    if (project_locate_dataspec(x, item, name, &folder, &side) != 0)
        return;
    // The workspace object is made just to carry this one message, and freed at once.
    if (t_object *workspace = static_cast<t_object *>(object_new(gensym("nobox"), gensym("workspace")))) {
        object_method(workspace, gensym("revealinfinder"), reinterpret_cast<void *>(t_ptr_int(folder)), gensym(name));
        object_free(workspace);
    }
}

void *msg_contextualmenuresult(t_project *x, t_catref *cat, t_symbol *name, t_ptr_int index)
{
    // The item is looked up afresh by category and name, so one that has gone since the menu was
    // built is ignored.
    t_dataspec *item = project_spec_from_cat_item_impl(x, cat, name, 0);
    if (!item)
        return nullptr;
    switch (index) {
    case 0: project_open_dataspec_vis(x, item, 1); break;
    case 1: reveal_item(x, item); break;
    case 3: remove_or_include(x, item); break;
    case 4:
        item->toplevel = !item->toplevel;
        project_changed(x);
        project_schedule_view_update(x);
        break;
    case 5: switch_sides(x, item); break;
    case 6: copy_to_project(x, item); break;
    case 7:
        // The kind is tested again here, so index 7 does nothing for other files even if it is
        // sent.
        if (opens_as_patcher(item))
            update_dependencies(x, item);
        break;
    default: break;
    }
    return nullptr;
}

} // namespace

void project_menus_addmessages(t_class *c)
{
    // These handlers take raw C pointers such as t_catref * and long *, which message atoms can't
    // carry, hence ATOMTYPE_CANT.
    class_addmethod(c, as_method(msg_getcontextualmenu), "getcontextualmenu", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_contextualmenuresult), "contextualmenuresult", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getheadercontextualmenu), "getheadercontextualmenu", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_headercontextualmenuresult), "headercontextualmenuresult", ATOMTYPE_CANT, 0);
}
