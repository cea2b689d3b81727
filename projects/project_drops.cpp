/*
 * Files dropped on the project window: whether a category takes them (by
 * the kind of every dropped file) and adding them, a folder with all its
 * files; path names that do not resolve are skipped.  And what a drag of
 * an item out of the window carries: its name and kind.
 */
#include <cstring>

#include "project_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"
#include "vyl/path_names.h"

namespace {

bool holds(t_hashtab *table, t_symbol *kind)
{
    t_object *found = nullptr;
    return table && hashtab_lookup(table, kind, &found) == KERNEL_ERR_NONE;
}

bool takes_kind(t_catref *cat, t_symbol *kind)
{
    return cat->include ? holds(cat->include, kind) : !holds(cat->exclude, kind);
}

/* A dropped path name as a folder and a file name (empty for a folder). */
bool resolve(const t_atom *a, t_pathid &folder, char *name)
{
    t_symbol *text = atom_gettype(a) == ATOMTYPE_SYM ? atom_getsym(a) : nullptr;
    name[0] = '\0';
    return text && text->s_name[0] && path_frompathname(text->s_name, &folder, name) == 0;
}

void *msg_candropfiles(t_project *x, t_catref *cat, t_symbol *item, long count, t_atom *atoms)
{
    if (!cat)
        return reinterpret_cast<void *>(t_ptr_int(item && item->s_name[0] ? 1 : 0));
    for (long k = 0; k < count; ++k) {
        t_pathid folder = 0;
        char name[MAX_PATH_CHARS];
        if (!resolve(atoms + k, folder, name) || !name[0])
            continue; // a folder is taken file by file
        if (!takes_kind(cat, project_file_kind(name, folder)))
            return nullptr;
    }
    return reinterpret_cast<void *>(t_ptr_int(1));
}

void *msg_dropfiles(t_project *x, t_catref *cat, t_symbol *before, long count, t_atom *atoms)
{
    long added = 0;
    for (long k = 0; k < count; ++k) {
        t_pathid folder = 0;
        char name[MAX_PATH_CHARS];
        if (!resolve(atoms + k, folder, name))
            continue;
        if (name[0])
            added += project_add_file(x, name, folder, cat ? before : nullptr, nullptr) ? 1 : 0;
        else
            added += project_addfolder(x, folder) == 0 ? 1 : 0;
    }
    return reinterpret_cast<void *>(t_ptr_int(added > 0 ? 1 : 0));
}

void *msg_getdragdescription(t_project *x, t_catref *cat, t_symbol *name, t_symbol **out, t_symbol **role)
{
    t_dataspec *item = project_spec_from_cat_item_impl(x, cat, name, 0);
    if (!item || !item->isexplicit)
        return nullptr;
    if (out)
        *out = item->name;
    if (role)
        *role = item->kind;
    return reinterpret_cast<void *>(t_ptr_int(1));
}

} // namespace

void project_drops_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_candropfiles), "candropfiles", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_dropfiles), "dropfiles", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getdragdescription), "getdragdescription", ATOMTYPE_CANT, 0);
}
