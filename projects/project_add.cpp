/*
 * Files becoming items of a project and items leaving it: adding a file
 * or a whole folder (kept where it is, or copied into its category folder
 * when the project localises everything), deleting an item, switching an
 * item between the project's own copy and the application's, reordering,
 * and the file-usage reports of a patcher's dependencies, which copy each
 * dependency into the project without making it an item.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "project_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/filekind.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/projects_hooks.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/types.h"

namespace {

// Turns files into project items and answers the messages that ask for it. An added file is sorted
// into a category by its kind, checked against an item already holding its name, given a side (the
// application's or the project's, perhaps by copying), then made into an item and placed in order.
// Adding a folder feeds its files through the same path one by one. Dependency reports only copy
// files and make no item. Negative folder ids name real folders here, and positive ones are
// refused. Handlers return their numbers cast to pointers.
void *as_answer(t_ptr_int value)
{
    return reinterpret_cast<void *>(value);
}

// Symbols are interned, so comparing pointers compares the text. An empty hook or an absent
// property counts as no.
bool external_says_yes(const char *name, t_pathid folder, const char *key)
{
    return g_projects_hooks.external_property &&
           g_projects_hooks.external_property(gensym(name), folder, gensym(key)) == gensym("yes");
}

/* Externals of the product and those kept out of collectives stay out of
   projects too (posted). */
bool refused_external(const char *name, t_pathid folder)
{
    if (external_says_yes(name, folder, "wuzfactoryexternal")) {
        object_warn(nullptr, "%s: cannot add Wuz factory externals to projects", name);
        return true;
    }
    if (external_says_yes(name, folder, "wuzexcludefromcollectives")) {
        object_warn(nullptr, "%s: cannot add excluded external to projects", name);
        return true;
    }
    return false;
}

/* Where a new item's file is kept: global when the application finds this
   very file; otherwise the project's, copied into its category folder when
   the project localises everything.  False when the copy fails. */
bool decide_side(t_project *x, const char *name, t_pathid &folder, t_catref *cat, long &local, t_pathid &recorded)
{
    recorded = 0;
    if (!project_has_path(x) || !x->autolocalize) {
        char found[MAX_PATH_CHARS];
        strncpy_zero(found, name, MAX_PATH_CHARS);
        t_pathid where = 0;
        t_fourcc type = 0;
        // The search may end at another file of the same name or rewrite the name, so both folder
        // and name must match before the item counts as the application's.
        if (locatefile_extended_flags_internal(found, &where, &type, nullptr, 0, LOCATEFILE_NOPATCHERFOLDER) == 0 &&
            where == folder && std::strcmp(found, name) == 0) {
            local = 0;
            return true;
        }
        local = 1;
        // The first search may have rewritten the buffer, so the name is copied in again. The
        // folder is recorded only when the project's own lookup misses this file: if the lookup
        // ends in folder -5 and the file lies in -9, then -9 is recorded; if it ends in -9,
        // recorded stays 0.
        strncpy_zero(found, name, MAX_PATH_CHARS);
        if (project_doresolvefile(x, found, &where, 1) != 0 || where != folder)
            recorded = folder;
        return true;
    }
    local = 1;
    t_pathid inside = 0;
    // A file of this name already somewhere under the project's folder is used where it lies and
    // nothing is copied. The caller's folder is changed to match, as it is after a copy, because
    // the item is then made from that folder.
    if (project_path_resolvefile_recursive(x, name, project_getprojectfolder(x), &inside) == 0) {
        folder = inside;
        return true;
    }
    const t_pathid target = project_getpathforcategory(x, cat);
    if (!target || path_copyfile(folder, name, target, name) != 0)
        return false;
    project_pathcache_rebuild(x);
    folder = target;
    return true;
}

/* Copies a reported dependency into its category folder unless that
   folder holds a file of the name. */
void copy_dependency(t_project *x, const char *name, t_pathid folder)
{
    if (!name || !name[0] || folder >= 0)
        return;
    t_catref *cat = project_category_for_kind(project_file_kind(name, folder));
    const t_pathid target = cat ? project_getpathforcategory(x, cat) : 0;
    if (!target || path_exists(target, name) || path_copyfile(folder, name, target, name) != 0)
        return;
    project_pathcache_rebuild(x);
}

void *msg_add(t_project *x, const char *name, void *folder)
{
    const auto path = static_cast<t_pathid>(reinterpret_cast<t_ptr_int>(folder));
    // The answer is 0 only when a new item was made; a file that already was an item gives -1,
    // even if it has just been made explicit.
    return as_answer(project_add_file(x, name, path, nullptr, nullptr) ? 0 : -1);
}

void *msg_addfolder(t_project *x, void *folder)
{
    return as_answer(project_addfolder(x, static_cast<t_pathid>(reinterpret_cast<t_ptr_int>(folder))));
}

void *msg_deleteitem(t_project *x, t_catref *cat, t_symbol *name)
{
    t_dataspec *item = project_spec_from_cat_item_impl(x, cat, name, 0);
    // Implicit and embedded items stay. The view update is scheduled whether or not something was
    // deleted.
    if (item && item->isexplicit && !item->embedded)
        project_delete_dataspec(x, item, 0);
    project_schedule_view_update(x);
    return nullptr;
}

t_dataspec *item_named(t_project *x, t_symbol *name)
{
    t_dataspec *item = nullptr;
    // The uniqueness test doubles as the search: when the name is taken it hands back the item
    // that has it.
    return name && !project_itemname_is_unique(x, name, &item) ? item : nullptr;
}

void *msg_setfilewantsglobal(t_project *x, t_symbol *name, void *flag)
{
    t_dataspec *item = item_named(x, name);
    // Here 1 means that no item has the name and 0 that the switch was made, while
    // "filewantsglobal" answers 1 for yes and 0 also for an unknown name.
    if (!item)
        return as_answer(1);
    item->local = flag ? 0 : 1;
    project_changed(x);
    return as_answer(0);
}

void *msg_filewantsglobal(t_project *x, t_symbol *name)
{
    t_dataspec *item = item_named(x, name);
    return as_answer(item && !item->local ? 1 : 0);
}

void *msg_addfile(t_project *x, t_atom_long flags, t_symbol *name, t_atom_long folder)
{
    // Only the lowest bit of the flags matters: 2 lets the copy happen, 3 prevents it.
    if (!(flags & 1) && name)
        copy_dependency(x, name->s_name, static_cast<t_pathid>(folder));
    return nullptr;
}

void *msg_addfilename(t_project *x, t_atom_long flags, t_symbol *name)
{
    if ((flags & 1) || !name)
        return nullptr;
    char found[MAX_PATH_CHARS];
    strncpy_zero(found, name->s_name, MAX_PATH_CHARS);
    t_pathid folder = 0;
    t_fourcc type = 0;
    // The report gives no folder, so the project's lookup supplies one. The copy uses the name as
    // the lookup left it.
    if (project_locatefile_flags(x, found, &folder, &type, nullptr, 0, nullptr, 0) == 0)
        copy_dependency(x, found, folder);
    return nullptr;
}

void *msg_nothing(t_project *)
{
    return nullptr;
}

} // namespace

t_symbol *project_file_kind(const char *name, t_pathid folder)
{
    t_symbol *kind = nullptr;
    filekind_getname(name, folder, &kind);
    return kind ? kind : gensym("file");
}

t_dataspec *project_create_dataspec_forfile(t_project *x, t_symbol *name, t_pathid folder, long isexplicit, long local,
                                            long toplevel, t_pathid recorded)
{
    // Folder 0 goes on without a check on disk, while a negative folder must really hold the file.
    // The caller owns the new item until project_add_dataspec accepts it.
    if (!x || !name || folder > 0)
        return nullptr;
    if (folder == 0)
        return project_create_dataspec(x, name, nullptr, isexplicit, local, toplevel, recorded);
    if (!path_exists(folder, name->s_name))
        return nullptr;
    return project_init_dataspec(name, project_file_kind(name->s_name, folder), isexplicit, local, toplevel, recorded);
}

// Returns 1, and sets out, only for a newly made item. Refusals, failures and names already
// present all return 0 with out null.
long project_add_file(t_project *x, const char *name, t_pathid folder, t_symbol *before, t_dataspec **out)
{
    if (out)
        *out = nullptr;
    if (!x || !name || !name[0] || folder > 0)
        return 0;
    t_catref *cat = project_category_for_kind(project_file_kind(name, folder));
    if (!cat || (cat == project_category_named("externals") && refused_external(name, folder)))
        return 0;
    if (t_dataspec *existing = item_named(x, gensym(name))) {
        // A present item is kept and made explicit, so a file known only implicitly becomes one
        // the user added. A missing one is removed first, which frees the name for the new item.
        if (!existing->missing) {
            const bool was_implicit = !existing->isexplicit;
            existing->isexplicit = 1;
            if (was_implicit)
                project_schedule_view_update(x);
            project_changed(x);
            return 0;
        }
        project_delete_dataspec(x, existing, 1);
    }
    long local = 0;
    t_pathid recorded = 0;
    if (!decide_side(x, name, folder, cat, local, recorded))
        return 0;
    vyl::projects::Category *items = project_category_to_dict(x, cat);
    // Must be read before the item joins the category: the first patcher finds the order empty and
    // becomes top level, a second one does not.
    const long toplevel = cat == project_category_named("patchers") && items && items->order.empty();
    t_dataspec *item = project_create_dataspec_forfile(x, gensym(name), folder, 1, local, toplevel, recorded);
    if (!item)
        return 0;
    if (project_add_dataspec(x, item) != 0) {
        delete item;
        return 0;
    }
    if (before && before->s_name[0] && items) {
        const auto &order = items->order;
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i]->name == before) {
                // With a, b, c and the new d at the end, adding before b gives index 1 and the
                // order a, d, b, c. The loop has to stop here, since the call changes the very
                // list it walks.
                project_reorderitem(x, items, item->name, static_cast<long>(i));
                break;
            }
    }
    if (out)
        *out = item;
    return 1;
}

long project_addfolder(t_project *x, t_pathid folder)
{
    if (folder >= 0 || !path_exists(folder, ""))
        return -1;
    // Files that cannot be added are passed over and a bad subfolder is only posted, so 0 means
    // the folder was walked, not that everything in it was added.
    for (const auto &[entry, is_folder] : project_folder_entries(folder)) {
        if (!is_folder) {
            project_add_file(x, entry.c_str(), folder, nullptr, nullptr);
            continue;
        }
        t_pathid sub = 0;
        if (path_getpath(folder, entry.c_str(), &sub) != 0 || sub >= 0)
            cpost("project_addfolder: could not add path %s\n", entry.c_str());
        else
            project_addfolder(x, sub);
    }
    return 0;
}

long project_reorderitem(t_project *x, vyl::projects::Category *cat, t_symbol *name, long index)
{
    if (!x || !cat || !name || index < 0)
        return -1;
    auto &order = cat->order;
    auto at = std::find_if(order.begin(), order.end(), [&](t_dataspec *item) { return item->name == name; });
    if (at == order.end())
        return -1;
    t_dataspec *item = *at;
    order.erase(at);
    // The index counts places after the item has been taken out: moving a to 1 in a, b, c gives b,
    // a, c. An index past the end, such as 9, puts it last.
    order.insert(order.begin() + std::min<long>(index, static_cast<long>(order.size())), item);
    project_reindex_category(*cat);
    project_changed(x);
    project_schedule_view_update(x);
    return 0;
}

void project_add_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_add), "add", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_addfolder), "addfolder", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_deleteitem), "deleteitem", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_setfilewantsglobal), "setfilewantsglobal", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_filewantsglobal), "filewantsglobal", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_addfile), "addfile", ATOMTYPE_LONG, ATOMTYPE_SYM, ATOMTYPE_LONG, 0);
    // Both names share one handler and so take the same three arguments.
    class_addmethod(c, as_method(msg_addfile), "addfiletype", ATOMTYPE_LONG, ATOMTYPE_SYM, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(msg_addfilename), "addfilename", ATOMTYPE_LONG, ATOMTYPE_SYM, 0);
    // These four are accepted and do nothing, each with the arguments its sender passes.
    class_addmethod(c, as_method(msg_nothing), "addpathname", ATOMTYPE_LONG, ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(msg_nothing), "copyfolder", ATOMTYPE_SYM, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(msg_nothing), "makefolder", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(msg_nothing), "addpackage", ATOMTYPE_SYM, ATOMTYPE_SYM, 0);
}
