/*
 * The Add New File and Add Existing File commands.  A new file is made
 * where the user chooses in a save panel (a patcher or help file saved as
 * an empty patcher, any other file created empty), filed as an item and
 * opened; existing files chosen in an open panel are filed as items.
 */
#include <string>

#include "project_internal.h"
#include "project_record.h"
#include "vyl/attr_args.h"
#include "vyl/dialogpaths.h"
#include "vyl/internal/class.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/post.h"
#include "vyl/internal/projects_hooks.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/sysfile.h"

namespace {

constexpr short k_read_write = 3; /* any permission but reading alone opens for both */

bool is_patcher_kind(t_symbol *kind)
{
    return kind == gensym("patcher") || kind == gensym("helpfile");
}

/* An empty patcher saved to the file. */
bool save_empty_patcher(const char *name, t_pathid folder)
{
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    if (!patcher)
        return false;
    const bool saved = !object_method(patcher, gensym("saveto"), nullptr, name,
                                      reinterpret_cast<void *>(static_cast<t_ptr_int>(folder)));
    object_free(patcher);
    return saved;
}

/* An empty file of the type: made, or an existing one cut to nothing. */
bool make_empty_file(const char *name, t_pathid folder, t_fourcc type)
{
    t_filehandle file = nullptr;
    if (path_createsysfile(name, folder, type, &file) != 0 &&
        path_opensysfile(name, folder, &file, k_read_write) != 0)
        return false;
    const bool emptied = sysfile_seteof(file, 0) == KERNEL_ERR_NONE;
    sysfile_close(file);
    return emptied;
}

void take_chosen(void *context, const char *name, short path)
{
    if (path)
        project_add_file(static_cast<t_project *>(context), name, path, nullptr, nullptr);
}

void *msg_addnewfile(t_project *x, t_symbol *category)
{
    project_do_add_newfile(x, category && category->s_name[0] ? project_category_named(category->s_name) : nullptr);
    return nullptr;
}

void *msg_addexistingfile(t_project *x)
{
    project_add_existingfile(x);
    return nullptr;
}

} // namespace

void project_do_add_newfile(t_project *x, t_catref *cat)
{
    if (!x || !g_files_hooks.dialog_savefile)
        return;
    const t_fourcc types[] = {vyl_fourcc("JSON"), vyl_fourcc("TEXT")};
    const char *proposed = "New File.vylpat";
    dialog_setkey(vyl_fourcc("pspj"));
    t_pathid start = 0;
    if (project_has_path(x))
        start = cat ? project_getpathforcategory(x, cat) : project_getprojectfolder(x);
    char name[MAX_PATH_CHARS];
    strncpy_zero(name, proposed, MAX_PATH_CHARS);
    short folder = 0;
    t_fourcc type = types[0];
    if (g_files_hooks.dialog_savefile(name, &folder, &type, types, 2, static_cast<short>(start), proposed, nullptr,
                                      nullptr, 1) != 0)
        return;
    t_symbol *kind = project_file_kind(name, folder);
    if (project_has_path(x) && folder == project_getprojectfolder(x))
        if (t_pathid own = project_getpathforcategory(x, project_category_for_kind(kind)))
            folder = static_cast<short>(own);
    const bool made = is_patcher_kind(kind) ? save_empty_patcher(name, folder) : make_empty_file(name, folder, type);
    if (!made) {
        object_error(&x->ob, "could not create file %s", name);
        return;
    }
    project_pathcache_rebuild(x);
    t_dataspec *item = nullptr;
    project_add_file(x, name, folder, nullptr, &item);
    if (item) {
        project_organize_setup(x, 0);
        project_open_dataspec_vis(x, item, 1);
        if (is_patcher_kind(kind) && item->patcher)
            if (t_object *view = object_attr_getobj(item->patcher, gensym("firstview")))
                object_attr_setlong(view, gensym("locked"), 0);
    }
    project_schedule_view_update(x);
}

void project_add_existingfile(t_project *x)
{
    if (!x || !g_projects_hooks.choose_files)
        return;
    const t_pathid start = project_has_path(x) ? project_getprojectfolder(x) : 0;
    if (g_projects_hooks.choose_files(static_cast<short>(start), take_chosen, x) == 0)
        project_schedule_view_update(x);
}

void project_newfiles_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_addnewfile), "addnewfile", ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(msg_addexistingfile), "addexistingfile", 0);
}
