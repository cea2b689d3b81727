/*
 * The path lists and building folders into them.  The lists belong to the
 * main thread, but our own readers (lookups here and on other threads)
 * take the lists' lock while a build or a removal runs, and a node that is
 * unlinked is not freed at once: it waits for a queue element on the main
 * thread, so a plug-in walking a list head through its hook never steps on
 * freed memory.  Building follows symbolic links; since a folder occurs at
 * most once in a list and a folder already there is not scanned again, a
 * loop of links ends.
 */
#include "vyl/internal/pathlist.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

#include "path_internal.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/post.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/path.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/types.h"
#include "vyl/internal/pathobject.h"

static_assert(offsetof(t_pathlink, top) == 2 && offsetof(t_pathlink, mark) == 4 && offsetof(t_pathlink, next) == 8 &&
                  offsetof(t_pathlink, parent) == 16 && offsetof(t_pathlink, recursive) == 18,
              "pathlink layout");

namespace {

struct Lists {
    std::shared_mutex lock;
    t_pathlink *heads[PATHLIST_SUPPORT + 1] = {};
    std::mutex graveyard_lock;
    std::vector<t_pathlink *> graveyard;
    t_qelem *collector = nullptr;
    std::set<std::string> skiplist;
    bool skipping = false;
};

Lists &lists()
{
    static Lists &l = *new Lists;
    return l;
}

void collect(void *)
{
    path_freeunlinked();
}

/* Caller holds the lock exclusively. */
void bury(t_pathlink *node)
{
    Lists &l = lists();
    std::lock_guard<std::mutex> guard(l.graveyard_lock);
    l.graveyard.push_back(node);
    if (!l.collector)
        l.collector = qelem_new(nullptr, as_method(collect));
    if (l.collector)
        qelem_set(l.collector);
}

bool holds(t_pathlink *list, t_pathid path)
{
    for (t_pathlink *n = list; n; n = n->next)
        if (n->path == path)
            return true;
    return false;
}

/* Caller holds the lock exclusively; false when the folder is there. */
bool append(t_pathlink **list, t_pathid path, t_pathid top, t_pathid parent, short recursive)
{
    // One walk both looks for the folder and finds the end.
    t_pathlink **end = list;
    for (; *end; end = &(*end)->next)
        if ((*end)->path == path)
            return false;
    auto *node = reinterpret_cast<t_pathlink *>(sysmem_newptrclear(sizeof(t_pathlink)));
    if (!node)
        return false;
    *node = {path, top, 0, nullptr, parent, recursive};
    *end = node;
    return true;
}

bool skipped_name(const char *name)
{
    if (path_folder_filtered_by_name(name))
        return true;
    Lists &l = lists();
    return l.skipping && l.skiplist.count(name);
}

/* Calls visit(subfolder id) for each subfolder that scans may descend
   into, in the folder's name order. */
template <typename Visit>
void each_subfolder(t_pathid folder, Visit visit)
{
    t_folderstate *state = path_openfolder(folder);
    if (!state)
        return;
    t_fileref ref;
    while (path_foldernextfileref(state, &ref, 0)) {
        const char *name = ref.fr_name->s_name;
        t_pathid sub = 0;
        if ((ref.fr_flags & FILEREF_FOLDER) && !skipped_name(name) && path_getpath(folder, name, &sub) == 0)
            visit(sub);
    }
    path_closefolder(state);
}

/* Pre-order: each folder is followed at once by its whole subtree. */
void scan(t_pathlink **list, t_pathid folder, t_pathid top)
{
    each_subfolder(folder, [&](t_pathid sub) {
        if (append(list, sub, top, folder, 1))
            scan(list, sub, top);
    });
}

/* Rescanning a changed folder: a subfolder already in the list loses its
   mark and is always descended into; a new one comes in as in scan. */
void rescan(t_pathlink **list, t_pathid folder, t_pathid top)
{
    each_subfolder(folder, [&](t_pathid sub) {
        t_pathlink *known = *list;
        while (known && known->path != sub)
            known = known->next;
        if (known)
            known->mark = 0;
        else if (!append(list, sub, top, folder, 1))
            return;
        rescan(list, sub, top);
    });
}

bool volume_root(t_pathid path)
{
    std::string posix, parent;
    if (!vyl::files::posix_of(path, "", posix))
        return false;
    struct stat here, up;
    return posix == "/" || (stat(posix.c_str(), &here) == 0 && stat((posix + "/..").c_str(), &up) == 0 &&
                            here.st_dev != up.st_dev);
}

/* Unlinks the node of a folder; caller holds the lock exclusively. */
void unlink_node(t_pathlink **list, t_pathid path)
{
    for (t_pathlink **at = list; *at; at = &(*at)->next)
        if ((*at)->path == path) {
            t_pathlink *node = *at;
            *at = node->next;
            bury(node);
            return;
        }
}

void remove_with_children(t_pathlink **list, t_pathid path)
{
    std::vector<t_pathid> children;
    for (t_pathlink *n = *list; n; n = n->next)
        if (n->parent == path && n->path != path)
            children.push_back(n->path);
    for (t_pathid child : children)
        remove_with_children(list, child);
    unlink_node(list, path);
}

void mark_with_children(t_pathlink *list, t_pathid path, short value)
{
    for (t_pathlink *n = list; n; n = n->next) {
        if (n->path == path)
            n->mark = value;
        else if (n->parent == path)
            mark_with_children(list, n->path, value);
    }
}

/* Tells the remote path synchronisation, when one runs, of a folder added
   directly to the search path or about to leave it.  Called without the
   lists' lock: the receiver may look at the lists. */
void announce(const char *selector, t_pathid path, long recursive, bool with_flag)
{
    t_object *sync = gensym("##remotevylpathsync_instance##")->s_thing;
    if (!sync)
        return;
    t_atom args[2];
    atom_setlong(args, path);
    atom_setlong(args + 1, recursive);
    object_method_typed(sync, gensym(selector), with_flag ? 2 : 1, args, nullptr);
}

bool is_search(t_pathlink **list)
{
    return list == &lists().heads[PATHLIST_SEARCH];
}

std::string absolute_name(t_pathid path)
{
    char name[MAX_PATH_CHARS];
    return path_topathname(path, "", name) == 0 ? name : "";
}

void rebuild_default(t_pathid path, long recursive)
{
    t_pathlink **list = &lists().heads[PATHLIST_DEFAULT];
    {
        std::unique_lock<std::shared_mutex> guard(lists().lock);
        while (*list)
            unlink_node(list, (*list)->path);
    }
    path_build(list, path, recursive);
}

} // namespace

namespace vyl::files {

void path_build_below(t_pathlink **list, t_pathid path, t_pathid top, t_pathid parent, bool subfolders)
{
    if (!list || path == 0)
        return;
    bool added;
    {
        std::unique_lock<std::shared_mutex> guard(lists().lock);
        added = append(list, path, top, parent, 1);
        if (added && subfolders)
            scan(list, path, top);
    }
    if (added && is_search(list)) {
        search_path_changed();
        if (top == path)
            announce("notifypathadded", path, 1, true);
    }
}

bool is_volume_root(t_pathid path)
{
    return volume_root(path);
}

void search_path_rescan(t_pathid path)
{
    t_pathlink **list = path_listhead(PATHLIST_SEARCH);
    {
        std::unique_lock<std::shared_mutex> guard(lists().lock);
        t_pathlink *node = *list;
        while (node && node->path != path)
            node = node->next;
        if (!node || !node->recursive)
            return;
        for (t_pathlink *n = *list; n; n = n->next)
            n->mark = 0;
        mark_with_children(*list, path, 1);
        rescan(list, path, node->top);
        node->mark = 0;
        for (t_pathlink **at = list; *at;) {
            t_pathlink *gone = *at;
            if (!gone->mark) {
                at = &gone->next;
                continue;
            }
            *at = gone->next;
            bury(gone);
        }
    }
    search_path_changed();
}

} // namespace vyl::files

extern "C" {

t_pathlink **path_listhead(long kind)
{
    if (kind < 0 || kind > PATHLIST_SUPPORT)
        return nullptr;
    return &lists().heads[kind];
}

void path_build(t_pathlink **list, t_pathid path, long recursive)
{
    if (!list || path == 0)
        return;
    if (recursive && volume_root(path)) {
        error("cannot build search path from root directory");
        return;
    }
    bool added;
    {
        std::unique_lock<std::shared_mutex> guard(lists().lock);
        added = append(list, path, path, 0, recursive ? 1 : 0);
        if (added && recursive)
            scan(list, path, path);
    }
    if (added && is_search(list)) {
        vyl::files::search_path_changed();
        announce("notifypathadded", path, recursive ? 1 : 0, true);
    }
}

void path_addnamed(long kind, const char *pathname, long recursive, long)
{
    t_pathid path = 0;
    char name[MAX_PATH_CHARS];
    if (kind != PATHLIST_STARTUP && kind != PATHLIST_SEARCH && kind != PATHLIST_HELP)
        return;
    if (pathname && path_frompathname(pathname, &path, name) == 0 && !name[0])
        path_build(path_listhead(kind), path, recursive);
}

void path_makefromsymbol(long kind, t_symbol *pathsym, long recursive)
{
    t_pathobject po;
    if (!pathsym || pathobject_fromstring(&po, pathsym->s_name) != 0)
        return;
    if (kind == PATHLIST_STARTUP || kind == PATHLIST_SEARCH || kind == PATHLIST_HELP)
        path_build(path_listhead(kind), pathobject_genpath(&po), recursive);
}

void path_addpath(t_pathid path, long recursive, long slot)
{
    path_build(path_listhead(PATHLIST_SEARCH), path, recursive);
    if (slot) {
        const std::string name = absolute_name(path);
        if (!name.empty())
            path_setprefstring(PATHLIST_SEARCH, slot, gensym(name.c_str()), recursive ? PATHSLOT_RECURSIVE : 0,
                               gensym("<none>"), 1);
    }
}

void path_addsearchpath(t_pathid path, t_pathid parent)
{
    t_pathlink **list = path_listhead(PATHLIST_SEARCH);
    bool direct;
    {
        std::unique_lock<std::shared_mutex> guard(lists().lock);
        const t_pathid top = *list ? (*list)->path : path;
        direct = append(list, path, top, parent, 0) && top == path;
    }
    vyl::files::search_path_changed();
    if (direct)
        announce("notifypathadded", path, 0, true);
}

void path_removefromlist(t_pathlink **list, t_pathid path)
{
    if (!list)
        return;
    bool present;
    {
        std::shared_lock<std::shared_mutex> guard(lists().lock);
        present = holds(*list, path);
    }
    if (present && is_search(list))
        announce("notifypathwillberemoved", path, 0, false);
    {
        std::unique_lock<std::shared_mutex> guard(lists().lock);
        for (t_pathlink **at = list; *at;) {
            if ((*at)->top == path) {
                t_pathlink *node = *at;
                *at = node->next;
                bury(node);
            } else {
                at = &(*at)->next;
            }
        }
    }
    if (is_search(list))
        vyl::files::search_path_changed();
}

void path_removepath(t_pathid path)
{
    path_removefromlist(path_listhead(PATHLIST_SEARCH), path);
}

void path_removenamed(long, const char *pathname)
{
    t_pathid path = 0;
    char name[MAX_PATH_CHARS];
    if (pathname && path_frompathname(pathname, &path, name) == 0 && !name[0])
        path_removepath(path);
}

void path_remove(t_pathlink **list, t_pathid path, long withchildren)
{
    if (!list)
        return;
    {
        std::unique_lock<std::shared_mutex> guard(lists().lock);
        if (withchildren)
            remove_with_children(list, path);
        else
            unlink_node(list, path);
    }
    if (is_search(list))
        vyl::files::search_path_changed();
}

void path_freeunlinked(void)
{
    Lists &l = lists();
    std::vector<t_pathlink *> dead;
    {
        std::lock_guard<std::mutex> guard(l.graveyard_lock);
        dead.swap(l.graveyard);
    }
    for (t_pathlink *node : dead)
        sysmem_freeptr(node);
}

void path_restoredefault(t_pathid path)
{
    rebuild_default(path, 0);
}

/* While the start-up runs (a start-up context anywhere on this thread's
   stack) the default path stays the application folder, and while a
   project governs the current event it keeps it too. */
void path_setdefault(t_pathid path, long recursive)
{
    if (path >= 0 || event_getproject(nullptr))
        return;
    for (t_eventcontext *ec = eventcontext_get(); ec; ec = ec->ec_previous)
        if (ec->ec_class == EVENTCONTEXT_CLASS_STARTUP)
            return;
    rebuild_default(path, recursive);
}

t_pathid path_getdefault(void)
{
    std::shared_lock<std::shared_mutex> guard(lists().lock);
    t_pathlink *first = lists().heads[PATHLIST_DEFAULT];
    return first ? first->path : 0;
}

short path_getnext(t_pathlink **list, t_pathid *path)
{
    if (!path || !list)
        return -1;
    std::shared_lock<std::shared_mutex> guard(lists().lock);
    if (*path == 0) {
        if (!*list)
            return -1;
        *path = (*list)->path;
        return 0;
    }
    for (t_pathlink *n = *list; n; n = n->next)
        if (n->path == *path) {
            if (!n->next)
                return -1;
            *path = n->next->path;
            return 0;
        }
    return -1;
}

long path_listcount(t_pathlink **list)
{
    if (!list)
        return 0;
    std::shared_lock<std::shared_mutex> guard(lists().lock);
    long count = 0;
    for (t_pathlink *n = *list; n; n = n->next)
        ++count;
    return count;
}

void path_printlist(t_pathlink **list)
{
    std::vector<std::string> names;
    if (list) {
        std::shared_lock<std::shared_mutex> guard(lists().lock);
        for (t_pathlink *n = *list; n; n = n->next)
            names.push_back(absolute_name(n->path));
    }
    for (const std::string &name : names)
        post(" %s", name.c_str());
}

t_handle path_tobuffer(t_pathlink **list)
{
    std::string text;
    if (list) {
        std::shared_lock<std::shared_mutex> guard(lists().lock);
        for (t_pathlink *n = *list; n; n = n->next)
            text += absolute_name(n->path) + "\n";
    }
    t_handle h = sysmem_newhandle(static_cast<t_ptr_int>(text.size() + 1));
    if (h)
        std::memcpy(*h, text.c_str(), text.size() + 1);
    return h;
}

void path_settemp(t_pathlink **list, t_pathid path, long children, short value)
{
    if (!list)
        return;
    std::unique_lock<std::shared_mutex> guard(lists().lock);
    if (children) {
        mark_with_children(*list, path, value);
        return;
    }
    for (t_pathlink *n = *list; n; n = n->next)
        if (n->path == path)
            n->mark = value;
}

void path_setpermanent(void) {}

short nameinpath(const char *name, t_pathid *path)
{
    return path_nameinpath(name, 0, path);
}

short path_nameinpath(const char *name, t_pathid folder, t_pathid *path)
{
    if (!name)
        return -1;
    std::vector<t_pathid> candidates;
    {
        std::shared_lock<std::shared_mutex> guard(lists().lock);
        for (t_pathlink *n = lists().heads[PATHLIST_SEARCH]; n; n = n->next)
            if (!folder || n->path == folder || n->parent == folder)
                candidates.push_back(n->path);
    }
    for (t_pathid candidate : candidates) {
        char own[MAX_PATH_CHARS];
        if (path_getname(candidate, own, nullptr) == 0 && !std::strcmp(own, name)) {
            if (path)
                *path = candidate;
            return 0;
        }
    }
    return -1;
}

short path_sysnameinpath(const char *name, t_pathid *path)
{
    if (!name || !*name)
        return -1;
    for (const std::string &root : {vyl::files::support_folder(), vyl::files::application_folder()}) {
        const std::string sub = vyl::files::posix_join(root, name);
        t_pathid found = 0;
        char rest[MAX_PATH_CHARS];
        if (vyl::files::is_folder(sub) && path_frompathname(sub.c_str(), &found, rest) == 0 && !rest[0]) {
            if (path)
                *path = found;
            return 0;
        }
    }
    t_pathid support = 0;
    char rest[MAX_PATH_CHARS];
    const std::string support_posix = vyl::files::posix_join(vyl::files::support_folder(), "support");
    if ((g_vyl_target_flags & VYL_EDITION_SUPPORT) && vyl::files::is_folder(support_posix) &&
        path_frompathname(support_posix.c_str(), &support, rest) == 0 && path_nameinpath(name, support, path) == 0)
        return 0;
    return nameinpath(name, path);
}

void path_printnamed(const char *name)
{
    t_pathid found = 0;
    const std::string absolute = path_sysnameinpath(name, &found) == 0 ? absolute_name(found) : "";
    post(" %s", absolute.empty() ? "<no named path>" : absolute.c_str());
}

/* The fast path cache mirrors the search path; until it exists the list
   itself answers. */
short path_insearchpath(t_pathid path)
{
    std::shared_lock<std::shared_mutex> guard(lists().lock);
    return path && holds(lists().heads[PATHLIST_SEARCH], path) ? 1 : 0;
}

short path_inpath(t_pathid path, t_pathid folder)
{
    for (int depth = 0; path && depth < 4096; ++depth) {
        if (path == folder)
            return 1;
        char name[MAX_PATH_CHARS];
        t_pathid parent = 0;
        if (path_getname(path, name, &parent) != 0 || !name[0] || !parent || parent == path)
            return 0;
        path = parent;
    }
    return 0;
}

long path_folder_filtered_by_name(const char *name)
{
    return name && (name[0] == '.' || !std::strcmp(name, "node_modules")) ? 1 : 0;
}

long path_folder_filtered(t_pathid path)
{
    char name[MAX_PATH_CHARS];
    return path_getname(path, name, nullptr) == 0 ? path_folder_filtered_by_name(name) : 0;
}

void path_addtoskiplist(const char *name)
{
    if (!name)
        return;
    std::unique_lock<std::shared_mutex> guard(lists().lock);
    lists().skiplist.insert(name);
}

long path_checkskiplist(const char *name)
{
    std::shared_lock<std::shared_mutex> guard(lists().lock);
    return name && lists().skipping && lists().skiplist.count(name) ? 1 : 0;
}

/* Switching skipping off also frees the list, as the start-up scans want. */
void path_setskipping(long on)
{
    std::unique_lock<std::shared_mutex> guard(lists().lock);
    lists().skipping = on != 0;
    if (!on)
        lists().skiplist.clear();
}

} // extern "C"
