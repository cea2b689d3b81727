/*
 * Files dropped on the project window: whether a category takes them (by
 * the kind of every dropped file) and adding them, a folder with all its
 * files; path names that do not resolve are skipped.  Drags inside the
 * application: a category takes a drag by its role (its kind); a drag of
 * the window's own items moves them, while the items are sorted by hand.
 * And what a drag of an item out of the window carries: its name and kind.
 */
#include <cstring>

#include "project_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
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

t_object *first_object(t_object *drag)
{
    return drag ? static_cast<t_object *>(object_method(drag, gensym("getobject"), reinterpret_cast<void *>(0))) : nullptr;
}

bool drag_has_role(t_object *drag, t_symbol *role)
{
    return object_method(drag, gensym("matchdragrole"), role, reinterpret_cast<void *>(0)) != nullptr;
}

bool any_kind_matches(t_hashtab *table, t_object *drag)
{
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (!table || hashtab_getkeys(table, &count, &keys) != KERNEL_ERR_NONE)
        return false;
    bool found = false;
    for (long k = 0; k < count && !found; ++k)
        found = drag_has_role(drag, keys[k]);
    sysmem_freeptr(keys);
    return found;
}

bool category_takes_drag(t_catref *cat, t_object *drag)
{
    return cat->include ? any_kind_matches(cat->include, drag) : !any_kind_matches(cat->exclude, drag);
}

t_catref *category_for_drag(t_catref *cat, t_object *drag)
{
    if (cat)
        return category_takes_drag(cat, drag) ? cat : nullptr;
    for (t_catref *each : project_catrefs())
        if (category_takes_drag(each, drag))
            return each;
    return nullptr;
}

bool own_view_drag(t_project *x, t_object *drag)
{
    return x->viewbox && first_object(drag) == x->viewbox;
}

void *msg_item_acceptsdrag(t_project *x, t_catref *cat, t_symbol *, t_object *drag)
{
    if (!drag || (own_view_drag(x, drag) && x->sortmode != 0))
        return nullptr;
    return reinterpret_cast<void *>(t_ptr_int(category_for_drag(cat, drag) ? 1 : 0));
}

long position_of(const vyl::projects::Category &items, const t_dataspec *item)
{
    for (size_t k = 0; k < items.order.size(); ++k)
        if (items.order[k] == item)
            return static_cast<long>(k);
    return -1;
}

void *msg_item_dragdrop(t_project *x, t_catref *cat, t_symbol *before, t_object *drag)
{
    t_object *dragged = first_object(drag);
    t_symbol *name = nullptr;
    if (dragged && zgetfn(dragged, gensym("getname")))
        object_method(dragged, gensym("getname"), &name);
    cat = drag ? category_for_drag(cat, drag) : nullptr;
    vyl::projects::Category *items = project_category_to_dict(x, cat);
    if (!items || !name || !name->s_name[0])
        return nullptr;
    t_dataspec *found = project_spec_from_cat_item_impl(x, cat, name, 1);
    t_dataspec *anchor = before ? project_spec_from_cat_item_impl(x, cat, before, 0) : nullptr;
    t_dataspec *kept = nullptr;
    if (found) {
        project_unfile_dataspec(x, found);
        if (own_view_drag(x, drag))
            kept = found;
        else
            project_free_dataspec(x, found);
    }
    if (!kept) {
        t_symbol *role = dragged ? object_attr_getsym(dragged, gensym("dragrole")) : nullptr;
        const long toplevel = cat->name == gensym("patchers") && items->order.empty();
        kept = project_create_dataspec(x, name, role, 1, 0, toplevel, 0);
        if (!kept)
            return reinterpret_cast<void *>(t_ptr_int(1));
    }
    if (project_add_dataspec(x, kept) != 0) {
        project_free_dataspec(x, kept);
        return reinterpret_cast<void *>(t_ptr_int(1));
    }
    // The anchor's place is read with the moved item already out of the
    // order, so a move from an earlier place needs no correction.
    if (anchor && anchor != kept)
        project_reorderitem(x, items, kept->name, position_of(*items, anchor));
    project_changed(x);
    project_schedule_view_update(x);
    return reinterpret_cast<void *>(t_ptr_int(1));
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
    class_addmethod(c, as_method(msg_item_acceptsdrag), "item_acceptsdrag", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_item_dragdrop), "item_dragdrop", ATOMTYPE_CANT, 0);
}
