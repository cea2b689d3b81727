/*
 * "listfiles": a text window listing the files a patcher's tree is made
 * of, the abstractions first, then the externals whose classes were
 * loaded from files, each with its folder, in columns.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "jpatcher_messages.h"
#include "jpatcher_record.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/pathobject.h"

namespace {

// One row of the listing. The flag groups the rows and also keeps the two kinds apart in the
// duplicate check, so an abstraction and an external can each have a row even under the same name.
struct Item {
    bool abstraction;
    std::string name;   // what sorts and is shown
    std::string kind;   // the label before the name
    std::string folder; // where it lies
};

// Gives an empty string for path 0 or a failed conversion, so such a row is still shown, only
// without its folder.
std::string folder_of(short path)
{
    char full[MAX_PATH_CHARS] = "";
    if (path == 0 || path_topathname(path, "", full) != 0)
        return "";
    return full;
}

// Compares kind and name but not folder: of two files with the same name in different folders,
// only the first one met gets a row.
bool listed(const std::vector<Item> &items, bool abstraction, const std::string &name)
{
    return std::any_of(items.begin(), items.end(),
                       [&](const Item &i) { return i.abstraction == abstraction && i.name == name; });
}

/* A nested patcher read from a file of its own, once per name. */
void add_abstraction(std::vector<Item> &items, t_jpatcher *y)
{
    const char *name = nullptr;
    if (y->p_filename && y->p_filename->s_name[0])
        name = y->p_filename->s_name;
    else if (y->p_title && y->p_title->s_name[0])
        name = y->p_title->s_name;
    else if (y->p_oldfilename && y->p_oldfilename->s_name[0])
        name = y->p_oldfilename->s_name;
    // The first non-empty name in the order above wins. A patcher with a name but no path is left
    // out.
    if (!name || !y->p_path || listed(items, true, name))
        return;
    items.push_back({true, name, "Abstraction    ", folder_of(y->p_path)});
}

/* An object whose class came from a file, once per class. */
void add_external(std::vector<Item> &items, t_object *object)
{
    t_class *c = object_class(object);
    if (!c || !c->c_filename || class_getpath(c) == 0)
        return;
    const std::string name = std::string(c->c_filename->s_name) + ".vyo";
    if (listed(items, false, name))
        return;
    // Each label is 15 characters long, which the column width in listing() counts on. The "dsp64"
    // test comes first, so a class with both methods is labelled Qex64.
    const char *kind = "Vyl Object     ";
    if (class_method(c, gensym("dsp64")))
        kind = "Qex64 Object   ";
    else if (class_method(c, gensym("dsp")))
        kind = "Qex32 Object   ";
    items.push_back({false, name, kind, folder_of(class_getpath(c))});
}

struct Walk {
    t_object *root;
    std::vector<Item> items;
};

long collect(t_object *patcher, void *arg)
{
    auto &walk = *static_cast<Walk *>(arg);
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    if (!x)
        return 0;
    // The patcher asked about is the subject of the listing and gets no row, but its boxes are
    // still read below.
    if (patcher != walk.root)
        add_abstraction(walk.items, x);
    for (size_t i = 0; x->p_boxes && i < x->p_boxes->size(); ++i) {
        t_object *box = x->p_boxes->at(i);
        t_object *object = box ? jbox_get_object(box) : nullptr;
        // An object that is itself a patcher is not an external; add_abstraction deals with
        // patchers as the walk reaches them.
        if (object && !vyl::patcher::as_patcher(object))
            add_external(walk.items, object);
    }
    return 0;
}

std::string listing(t_object *patcher, const char *name)
{
    Walk walk = {patcher, {}};
    long result = 0;
    jpatcher_traverse(patcher, collect, &walk, &result);
    // Abstractions sort before externals, then names compare by character code, so "Zed" comes
    // before "alpha".
    std::stable_sort(walk.items.begin(), walk.items.end(), [](const Item &a, const Item &b) {
        return a.abstraction != b.abstraction ? a.abstraction : a.name < b.name;
    });
    size_t widest = 0;
    for (const Item &i : walk.items)
        widest = std::max(widest, i.name.size());
    std::string text = std::string("Externals and subpatcher files for ") + name + ":\n";
    for (const Item &i : walk.items) {
        std::string line = i.kind + i.name;
        // 19 is the 15 characters of the label plus a gap of 4. With a longest name of 12
        // characters, every folder starts after 31 characters.
        line.resize(std::max(line.size(), widest + 19), ' ');
        text += line + i.folder + "\n";
    }
    return text;
}

/* The window made, for its maker to hold. */
t_object *msg_listfiles(t_jpatcher *x)
{
    t_object *patcher = &x->p_ob;
    // An empty or missing name falls back to the file name, and if that is null too, the title and
    // heading show an empty name.
    t_symbol *name = x->p_name && x->p_name->s_name[0] ? x->p_name : x->p_filename;
    const char *shown = name ? name->s_name : "";
    auto *window = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jed"), patcher, 0L));
    if (!window)
        return nullptr;
    object_attr_setsym(window, gensym("title"), gensym((std::string("File List (") + shown + ")").c_str()));
    const std::string text = listing(patcher, shown);
    object_method(window, gensym("settext"), text.c_str(), gensym("utf-8"));
    // Cleared after the text is set, so the window starts with its dirty flag at 0 whatever
    // filling it did.
    object_attr_setchar(window, gensym("dirty"), 0);
    return window;
}

} // namespace

void vyl::patcher::listfiles_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_listfiles), "listfiles", 0);
}
