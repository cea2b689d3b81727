/*
 * The items of a project.  Each category keeps its items in display order
 * with two indexes, by exact name and by lower-case name (the first such
 * item in display order), so that a lookup costs the same in a project of
 * ten items as in one of ten thousand, letter case ignored or not.  An
 * item is explicit when it was put in the project and implicit when it is
 * only a dependency of others (its parents); an implicit item lives while
 * it has parents.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "project_internal.h"
#include "vyl/internal/filekind.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"

using vyl::projects::Category;

namespace {

// The result is the key of the loose index. The text is cut at 511 characters first, so names that
// differ only after that share a key; items and lookups both get their keys here, and so are cut
// alike.
t_symbol *lowered(t_symbol *name)
{
    std::string text(name->s_name);
    if (text.size() > 511)
        text.resize(511);
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return gensym(text.c_str());
}

/* The first item of the lower-case name in display order, now. */
void reindex_loose(Category &cat, t_symbol *lowername)
{
    cat.loose.erase(lowername);
    for (t_dataspec *item : cat.order)
        if (item->lowername == lowername) {
            cat.loose.emplace(lowername, item);
            return;
        }
}

// Another item of the same exact name must be unfiled first, because the exact index is
// overwritten. The loose index keeps its entry: emplace does nothing when the key is there, so the
// item earliest in display order goes on answering.
void file_item(Category &cat, t_dataspec *item)
{
    cat.order.push_back(item);
    cat.exact[item->name] = item;
    cat.loose.emplace(item->lowername, item);
}

bool unfile_item(Category &cat, t_dataspec *item)
{
    auto at = std::find(cat.order.begin(), cat.order.end(), item);
    if (at == cat.order.end())
        return false;
    // The item leaves the order before reindex_loose runs, which would otherwise find it again and
    // put it back in the loose index.
    cat.order.erase(at);
    auto exact = cat.exact.find(item->name);
    if (exact != cat.exact.end() && exact->second == item)
        cat.exact.erase(exact);
    auto loose = cat.loose.find(item->lowername);
    if (loose != cat.loose.end() && loose->second == item)
        reindex_loose(cat, item->lowername);
    return true;
}

// Searches by the item's present name and compares pointers, so an item renamed while filed, or
// replaced by a namesake, counts as held nowhere.
Category *category_holding(t_project *x, t_dataspec *item)
{
    for (Category &cat : x->contents->categories) {
        auto exact = cat.exact.find(item->name);
        if (exact != cat.exact.end() && exact->second == item)
            return &cat;
    }
    return nullptr;
}

/* Every parents table forgets the name; implicit items left without a
   parent go too. */
long forget_parent(t_project *, t_dataspec *item, t_catref *, void *arg)
{
    auto *name = static_cast<t_symbol *>(arg);
    if (!item->parents || !item->parents->erase(name))
        return 0;
    if (!item->parents->empty())
        return 0;
    // An emptied table is dropped, because remove_if_orphaned takes a null table as the sign of no
    // parents. Returning 1 makes project_iterate_specs unfile and free the item; an implicit item
    // that never listed this name is left alone.
    item->parents.reset();
    return item->isexplicit ? 0 : 1;
}

long remove_if_implicit(t_project *, t_dataspec *item, t_catref *, void *)
{
    return item->isexplicit ? 0 : 1;
}

long forget_name(t_project *, t_dataspec *item, t_catref *, void *arg)
{
    if (item->parents && item->parents->erase(static_cast<t_symbol *>(arg)) && item->parents->empty())
        item->parents.reset();
    return 0;
}

long remove_if_orphaned(t_project *, t_dataspec *item, t_catref *, void *)
{
    return !item->isexplicit && !item->parents ? 1 : 0;
}

t_project_notice notice_of(t_project *x, t_dataspec *item)
{
    t_project_notice notice{item->name, 0, 0};
    char name[MAX_PATH_CHARS];
    t_pathid path = 0;
    long side = item->local;
    // Locating the file can search the disk and change item->path, so it is skipped while the
    // project is being freed, and the recorded path is sent. When the search fails, the notice
    // carries the item's own name and path 0.
    if (!x->freeing && project_locate_dataspec(x, item, name, &path, &side) == 0) {
        notice.name = gensym(name);
        notice.path = path;
    } else if (x->freeing) {
        notice.path = item->path;
    }
    return notice;
}

} // namespace

Category *project_category_to_dict(t_project *x, t_catref *cat)
{
    if (!x || !cat)
        return nullptr;
    for (Category &c : x->contents->categories)
        if (c.ref == cat)
            return &c;
    cpost("dictionary: bad catagory requested (%s)\n", cat->name->s_name);
    return nullptr;
}

t_dataspec *project_spec_from_cat_item_impl(t_project *x, t_catref *cat, t_symbol *name, long loose)
{
    Category *c = name ? project_category_to_dict(x, cat) : nullptr;
    if (!c)
        return nullptr;
    // An exact match wins over display order. With Kick.vylpat filed before kick.vylpat, asking
    // for kick.vylpat gives the second; KICK.vylpat matches neither exactly and gives the first,
    // and only when loose is set.
    auto exact = c->exact.find(name);
    if (exact != c->exact.end())
        return exact->second;
    if (!loose)
        return nullptr;
    auto found = c->loose.find(lowered(name));
    return found != c->loose.end() ? found->second : nullptr;
}

long project_itemname_is_unique(t_project *x, t_symbol *name, t_dataspec **found)
{
    if (found)
        *found = nullptr;
    for (t_catref *cat : project_catrefs())
        if (t_dataspec *item = project_spec_from_cat_item_impl(x, cat, name, 1)) {
            if (found)
                *found = item;
            return 0;
        }
    return 1;
}

t_catref *project_category_of_item(t_project *x, t_dataspec *item)
{
    Category *cat = x && item ? category_holding(x, item) : nullptr;
    return cat ? cat->ref : nullptr;
}

// Visits each category from its last item to its first. The callback steers the walk: 1 unfiles
// and frees the item, 2 stops everything with -1, other values go on. The order is copied because
// unfiling erases from cat.order.
long project_iterate_specs(t_project *x, t_project_itemfn fn, void *arg)
{
    if (!x || !fn)
        return 0;
    for (Category &cat : x->contents->categories) {
        const std::vector<t_dataspec *> snapshot = cat.order;
        for (auto at = snapshot.rbegin(); at != snapshot.rend(); ++at) {
            t_dataspec *item = *at;
            auto filed = cat.exact.find(item->name);
            if (filed == cat.exact.end() || filed->second != item)
                continue; /* removed by an earlier call of this walk */
            const long result = fn(x, item, cat.ref, arg);
            if (result == 1) {
                unfile_item(cat, item);
                project_free_dataspec(x, item);
            } else if (result == 2) {
                return -1;
            }
        }
    }
    return 0;
}

t_dataspec *project_init_dataspec(t_symbol *name, t_symbol *kind, long isexplicit, long local, long toplevel,
                                  t_pathid folder)
{
    auto *item = new (std::nothrow) t_dataspec{};
    if (!item)
        return nullptr;
    item->name = name;
    item->isexplicit = isexplicit;
    item->local = local;
    item->toplevel = toplevel;
    item->path = folder;
    if (!kind || !kind->s_name[0])
        filekind_getname_fromfilename(name->s_name, 0, &kind);
    item->kind = kind && kind->s_name[0] ? kind : gensym("file");
    item->lowername = lowered(name);
    return item;
}

t_dataspec *project_create_dataspec(t_project *x, t_symbol *name, t_symbol *kind, long isexplicit, long local,
                                    long toplevel, t_pathid folder)
{
    if (!x || !name || !name->s_name[0])
        return nullptr;
    t_dataspec *item = project_init_dataspec(name, kind, isexplicit, local, toplevel, folder);
    if (!item)
        return nullptr;
    char found[MAX_PATH_CHARS];
    t_pathid where = 0;
    long side = local ? PROJECT_SIDE_PROJECT : PROJECT_SIDE_GLOBAL;
    // An item that cannot be located is still returned, marked missing. Its kind is then the
    // caller's or plain file; the guess that project_init_dataspec made from the name is dropped.
    if (project_locate_dataspec(x, item, found, &where, &side) != 0) {
        item->kind = kind && kind->s_name[0] ? kind : gensym("file");
        item->missing = 1;
        return item;
    }
    if (where > 0 && !project_is_device(x)) {
        delete item;
        return nullptr;
    }
    if (where != item->path)
        item->path = 0;
    // The lookup may answer with another name, and the item takes it. Both names must change
    // together, and before filing, since the two indexes are keyed by them.
    if (std::strcmp(found, name->s_name) != 0) {
        item->name = gensym(found);
        item->lowername = lowered(item->name);
    }
    t_symbol *found_kind = nullptr;
    filekind_getname(item->name->s_name, where, &found_kind);
    item->kind = found_kind;
    // The side found wins over the side asked for: an item asked for as local but found among the
    // application's places ends with mismatch 1 and local set to the application's side.
    if ((side != 0) != (local != 0)) {
        item->mismatch = 1;
        item->local = side;
    }
    item->missing = 0;
    return item;
}

// On 0 the category holds the item; on -1 nothing was filed and the item remains the caller's. A
// different item of the same exact name is freed first, so its delete notice goes out before the
// add notice. Names that differ only in letter case stay side by side.
long project_add_dataspec(t_project *x, t_dataspec *item)
{
    t_catref *ref = item ? project_category_for_kind(item->kind) : nullptr;
    Category *cat = ref ? project_category_to_dict(x, ref) : nullptr;
    if (!cat)
        return -1;
    auto same = cat->exact.find(item->name);
    if (same != cat->exact.end() && same->second != item) {
        t_dataspec *old = same->second;
        unfile_item(*cat, old);
        project_free_dataspec(x, old);
    }
    file_item(*cat, item);
    project_watch_dataspec(x, item);
    project_notify_item(x, gensym("add"), item);
    project_changed(x);
    return 0;
}

void project_reindex_category(Category &cat)
{
    cat.loose.clear();
    for (t_dataspec *item : cat.order)
        cat.loose.emplace(item->lowername, item);
}

void project_unfile_dataspec(t_project *x, t_dataspec *item)
{
    if (Category *cat = category_holding(x, item))
        unfile_item(*cat, item);
}

void project_delete_dataspec(t_project *x, t_dataspec *item, long force)
{
    if (!x || !item)
        return;
    t_symbol *name = item->name;
    // An item that others still depend on is only made implicit. This comes before the walk so
    // that, if its last parent is its own name, forget_parent removes it too; the item must not be
    // used after the walk.
    if (!force && item->parents && !item->parents->empty()) {
        item->isexplicit = 0;
        project_iterate_specs(x, forget_parent, name);
        project_changed(x);
        return;
    }
    // Unfiled first so that the walk cannot meet this item: forget_parent could have it freed
    // there, and it would be freed a second time below.
    project_unfile_dataspec(x, item);
    project_iterate_specs(x, forget_parent, name);
    project_free_dataspec(x, item);
    project_changed(x);
}

// Leaves the indexes alone, so the item must be unfiled before. The notice is built while the item
// exists and sent once it is gone; receivers get a name and a path, not the item.
void project_free_dataspec(t_project *x, t_dataspec *item)
{
    if (!item)
        return;
    const t_project_notice notice = notice_of(x, item);
    if (x && x->cachedselection == item)
        x->cachedselection = nullptr; // a selection kept across a rebuild of the window's tree
    if (item->watcher)
        object_free(item->watcher);
    item->parents.reset();
    if (item->patcher) {
        t_object *patcher = item->patcher;
        item->patcher = nullptr;
        object_detach_byptr(x, patcher);
        if (patcher != item->embedded)
            object_method(patcher, gensym("wclose"));
        --x->opencount;
        if (x->autoorganize && !x->freeing)
            project_organize(x, 0);
    }
    delete item;
    t_project_notice sent = notice;
    object_notify(x, gensym("delete"), &sent);
    project_schedule_view_update(x);
}

void project_forget_dependencies(t_project *x, t_dataspec *item)
{
    if (!x || !item)
        return;
    // The first walk only strips the name from the parents tables; the second removes every
    // implicit item without parents. That can include the item passed in, so the pointer may be
    // dead on return.
    project_iterate_specs(x, forget_name, item->name);
    project_iterate_specs(x, remove_if_orphaned, nullptr);
}

void project_remove_implicit(t_project *x)
{
    project_iterate_specs(x, remove_if_implicit, nullptr);
    project_changed(x);
}

long project_item_flags(const t_dataspec *item)
{
    return (item->toplevel ? PROJECT_ITEM_TOPLEVEL : 0) | (item->isexplicit ? PROJECT_ITEM_EXPLICIT : 0) |
           (item->local ? PROJECT_ITEM_LOCAL : 0) | (item->missing ? PROJECT_ITEM_MISSING : 0) |
           (item->mismatch ? PROJECT_ITEM_MISMATCH : 0) | (item->marked ? PROJECT_ITEM_MARKED : 0);
}

void project_notify_item(t_project *x, t_symbol *message, t_dataspec *item)
{
    t_project_notice notice = notice_of(x, item);
    object_notify(x, message, &notice);
    project_schedule_view_update(x);
}

void project_schedule_view_update(t_project *x)
{
    if (x && x->viewupdate && !x->freeing)
        qelem_set(x->viewupdate);
}
