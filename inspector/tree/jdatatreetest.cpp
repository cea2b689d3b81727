/*
 * The demonstration box of the data tree, "jdatatreetest": a box that
 * shows the folder tree under the default path as it was when the box was
 * made, built whole when a patcher view shows the box, and posts each of
 * the tree's callbacks to the console.  Items "child1", "child2", "root"
 * and "child3" get their own colours and styles; names that begin with
 * "." are left out.  A linked folder that leads back to a folder already
 * on the way down is listed but not entered.  The sub-items answer of an
 * item is posted when it changes, not at every question.
 */
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data_tree_component.h"
#include "jdatatreetest.h"
#include "vyl/attr_attr.h"
#include "vyl/class.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jdatatree.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/path_folder.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"
#include "vyl/post.h"
#include "vyl/proxy.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

struct t_jdatatreetest {
    t_jbox box;
    t_jdatatree *tree;
    void *outlet; // never used
    t_jdatatreetest_folder *root;
};

t_class *s_class = nullptr;

t_jdatatreetest_folder *record_of(t_jdatatreeitem *item)
{
    return static_cast<t_jdatatreetest_folder *>(item->data);
}

// ---- Building the tree ----

/* The folders on the way down from the root, by device and inode. */
using Walk = std::vector<std::pair<dev_t, ino_t>>;

bool identify(t_pathid path, std::pair<dev_t, ino_t> &id)
{
    char posix[MAX_PATH_CHARS];
    struct stat info;
    if (path_toabsolutesystempath(path, "", posix) != 0 || stat(posix, &info) != 0)
        return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

/* The sub-folder's path id, when it is a folder not already on the walk. */
bool enterable(t_pathid folder, const char *name, const Walk &walk, t_pathid &sub, std::pair<dev_t, ino_t> &id)
{
    char full[MAX_PATH_CHARS], last[MAX_PATH_CHARS];
    if (path_topathname(folder, name, full) != 0 || path_frompathname(full, &sub, last) != 0)
        return false;
    if (!identify(sub, id))
        return false;
    for (const auto &on : walk)
        if (on == id)
            return false;
    return true;
}

void dopopulate(t_jdatatreetest *x, t_pathid folder, t_jdatatreeitem *parent, Walk &walk)
{
    t_folderstate *state = path_openfolder(folder);
    if (!state)
        return; // unreadable: nothing under it
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(state, &type, name, 0)) {
        if (name[0] == '.')
            continue;
        auto *record = reinterpret_cast<t_jdatatreetest_folder *>(sysmem_newptrclear(sizeof(t_jdatatreetest_folder)));
        if (!record)
            continue;
        record->path = folder;
        record->name = gensym(name);
        t_jdatatreeitem *item = jdatatreeitem_new(record->name, record);
        if (!item) {
            sysmem_freeptr(record);
            continue;
        }
        object_attach_byptr_register(x, item, gensym("nobox"));
        parent->item->addSubItem(item->item);
        t_pathid sub = 0;
        std::pair<dev_t, ino_t> id;
        if (type == vyl_fourcc("fold") && enterable(folder, name, walk, sub, id)) {
            record->isfolder = 1;
            record->path = sub;
            item->data = item->item->data = record;
            walk.push_back(id);
            dopopulate(x, sub, item, walk);
            walk.pop_back();
        }
    }
    path_closefolder(state);
}

// ---- The tree's callbacks ----

void on_openclose(t_jdatatree *tree, t_jdatatreeitem *item, unsigned char open)
{
    if (tree->client)
        object_post(tree->client, "jdatatreetest: openclose callback for %s (%d)", item->name->s_name, int(open));
}

void on_click(t_jdatatree *tree, t_jdatatreeitem *item, int x, int y)
{
    if (tree->client)
        object_post(tree->client, "jdatatreetest: click callback for %s (%d %d)", item->name->s_name, x, y);
}

void on_doubleclick(t_jdatatree *tree, t_jdatatreeitem *item, int x, int y)
{
    if (tree->client)
        object_post(tree->client, "jdatatreetest: dblclick callback for %s (%d %d)", item->name->s_name, x, y);
}

void on_select(t_jdatatree *tree, t_jdatatreeitem *item, unsigned char selected)
{
    if (tree->client)
        object_post(tree->client, "jdatatreetest: select callback for %s (%d)", item->name->s_name, int(selected));
}

void on_gettext(t_jdatatree *, t_jdatatreeitem *, char **, long *)
{
    // No text of its own: the item's name shows.
}

void on_gettextcolor(t_jdatatree *tree, t_jdatatreeitem *item, t_jrgba *colour)
{
    if (!tree->client)
        return;
    if (item->name == gensym("child1")) {
        colour->red = 1.0;
    } else if (item->name == gensym("child2")) {
        colour->blue = 1.0;
        colour->alpha = 0.5;
    }
}

void on_gettextstyle(t_jdatatree *tree, t_jdatatreeitem *item, DATATREEITEM_STYLE *style,
                     DATATREEITEM_ALIGN *alignment)
{
    if (!tree->client)
        return;
    if (item->name == gensym("root")) {
        *style = 1; // bold
        *alignment = 4; // centred
    } else if (item->name == gensym("child3")) {
        *style = 6; // italic, underlined
        *alignment = 2; // right
    }
}

/* A folder has sub-items when it holds an entry whose name does not begin
   with ".".  The toolkit asks at every move of the pointer over an item,
   and each post to the console moves the console's rows, which the
   toolkit answers with a move of the pointer where it is: only a changed
   answer is posted, or a pointer resting on the tree would post without
   end. */
void on_subitems(t_jdatatree *tree, t_jdatatreeitem *item, unsigned char *has)
{
    if (!tree->client)
        return;
    t_jdatatreetest_folder *record = record_of(item);
    if (record && record->isfolder) {
        if (t_folderstate *state = path_openfolder(record->path)) {
            char name[MAX_PATH_CHARS];
            while (!*has && path_foldernextfile(state, nullptr, name, 0))
                *has = name[0] != '.';
            path_closefolder(state);
        }
    }
    const char answer = *has ? 2 : 1;
    if (record && record->told == answer)
        return;
    if (record)
        record->told = answer;
    object_post(tree->client, "jdatatreetest: subitem callback for %s", item->name->s_name);
}

// ---- The box ----

t_atom_long jdatatreetest_notify(t_jdatatreetest *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    static t_symbol *const item_class = gensym("jdatatreeitem");
    if (msg != gensym("free") || !sender || object_classname(sender) != item_class)
        return jbox_notify(&x->box, s, msg, sender, data);
    auto *item = static_cast<t_jdatatreeitem *>(sender);
    object_detach_byptr(x, item);
    t_jdatatreetest_folder *record = record_of(item);
    if (record == x->root)
        x->root = nullptr;
    sysmem_freeptr(record);
    item->data = nullptr;
    object_post(&x->box.b_ob, "jdatatreetest: free called for %s", item->name->s_name);
    return 0;
}

void jdatatreetest_showroot(t_jdatatreetest *x, t_atom_long show)
{
    if (x->tree->view)
        x->tree->view->setRootItemVisible(show != 0);
}

void jdatatreetest_paint(t_jdatatreetest *, t_object *)
{
}

void jdatatreetest_newpatcherview(t_jdatatreetest *x, t_object *view)
{
    jdatatree_patchervis(x->tree, view);
}

void jdatatreetest_freepatcherview(t_jdatatreetest *x, t_object *)
{
    if (x->tree->root)
        object_detach_byptr(x->tree, x->tree->root);
    x->tree->root = nullptr;
    x->tree->view = nullptr;
}

t_jdatatreetest_folder *default_folder_record()
{
    const t_pathid path = path_getdefault();
    char name[MAX_PATH_CHARS];
    t_pathid parent = 0;
    if (!path || path_getname(path, name, &parent) != 0)
        return nullptr;
    auto *record = reinterpret_cast<t_jdatatreetest_folder *>(sysmem_newptrclear(sizeof(t_jdatatreetest_folder)));
    if (record) {
        record->isfolder = 1;
        record->path = path;
        record->name = gensym(name);
    }
    return record;
}

void *jdatatreetest_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_jdatatreetest *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->tree = jdatatree_new();
    if (!x->tree) {
        object_free(x);
        return nullptr;
    }
    x->tree->client = &x->box.b_ob;
    x->tree->callbacks = {on_openclose, on_click,        on_doubleclick,  on_select,
                          on_gettext,   on_gettextstyle, on_gettextcolor, on_subitems};
    const bool made = jbox_new(&x->box, 327, argc, argv) == KERNEL_ERR_NONE;
    x->outlet = outlet_new(x, nullptr);
    x->root = default_folder_record();
    if (t_object *patcher = jbox_get_patcher(&x->box.b_ob))
        jpatcher_addboxlistener(patcher, &x->box.b_ob);
    if (made)
        jbox_ready(&x->box);
    return x;
}

/* The box part goes first: its views drop their trees while the tree
   still stands. */
void jdatatreetest_free(t_jdatatreetest *x)
{
    if (t_object *patcher = jbox_get_patcher(&x->box.b_ob))
        jpatcher_removeboxlistener(patcher, &x->box.b_ob);
    jbox_free(&x->box);
    if (x->tree)
        object_free(x->tree);
    sysmem_freeptr(x->root);
}

} // namespace

void jdatatreetest_initclass()
{
    t_class *c = class_new("jdatatreetest", as_method(jdatatreetest_new), as_method(jdatatreetest_free),
                           sizeof(t_jdatatreetest), nullptr, ATOMTYPE_GIMME, 0);
    jbox_initclass(c, 8192);
    class_addmethod(c, as_method(jdatatreetest_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jdatatreetest_showroot), "showroot", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(jdatatreetest_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jdatatreetest_newpatcherview), "newpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jdatatreetest_freepatcherview), "freepatcherview", ATOMTYPE_CANT, 0);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    class_register(gensym("box"), c);
    s_class = c;
}

t_jdatatreeitem *jdatatreetest_populate(t_object *box)
{
    auto *x = reinterpret_cast<t_jdatatreetest *>(box);
    if (!x->root)
        return nullptr;
    t_jdatatreeitem *root = jdatatreeitem_new(x->root->name, x->root);
    if (!root)
        return nullptr;
    Walk walk;
    std::pair<dev_t, ino_t> id;
    if (identify(x->root->path, id))
        walk.push_back(id);
    dopopulate(x, x->root->path, root, walk);
    return root;
}
