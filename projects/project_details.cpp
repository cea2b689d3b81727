/*
 * The details pane under the project window's tree and the window's
 * layout: the text shown for the selected item (its name, kind, where its
 * file is, whether it is a dependency, whether it opens with the project)
 * or the selected category header, the selection events that show it,
 * the link that marks an item's parents, and the rectangles of the tree,
 * the divider and the details box as the window's size changes.
 */
#include <cstring>
#include <string>

#include "project_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/types.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"

namespace {

// Turns selection events from the tree into marked-up text in the details box, and lays out the
// window's three boxes. A selected row arrives as a category and a name, is resolved to the
// project's item, and its text is rebuilt from the item's current state. The box sends link clicks
// back to the project as "linkaction", which marks the parents of the selected item. Two shared
// fields link the events: each item's marked flag, and cachedselection, which holds the selection
// while the tree is rebuilt.
constexpr size_t k_details_max = 4096;
// Height taken from the tree while the pane shows. The offsets 118 and 117 in project_resized
// depend on it: at window height 600 the tree runs from 1 to 481, the divider sits at 482 and the
// details box starts at 483.
constexpr double k_details_height = 120.0;

std::string escaped(const char *text)
{
    // Item names, paths and headers are placed inside markup, where a "<" or "&" of their own
    // would otherwise be read as part of a tag.
    return vyl::markup_escaped(text);
}

bool opens_as_patcher(const t_dataspec *item)
{
    return item->kind == gensym("patcher") || item->kind == gensym("helpfile");
}

/* The file's absolute path and its place, or false when it cannot be
   found or named. */
bool located(t_project *x, t_dataspec *item, std::string &path, const char *&place)
{
    // An item known to be missing, or one kept in the device folder, has no file path to show, so
    // no search is made.
    if (item->missing || item->path == PROJECT_DEVICEFOLDER)
        return false;
    char name[MAX_PATH_CHARS], absolute[MAX_PATH_CHARS], native[MAX_PATH_CHARS];
    t_pathid folder = 0;
    long side = item->local;
    if (project_locate_dataspec(x, item, name, &folder, &side) != 0 || path_topathname(folder, name, absolute) != 0 ||
        path_nameconform(absolute, native, PATH_STYLE_NATIVE, PATH_TYPE_BOOT) != 0)
        return false;
    path = native;
    // The place follows the item's own local flag, not the side that the search may have written
    // into its copy. It is told apart by folder only for local items: the project folder or
    // anything below it, else the search path.
    if (!item->local)
        place = "global";
    else if (project_has_path(x) && (folder == x->path || path_inpath(folder, x->path)))
        place = "project folder";
    else
        place = "project search path";
    return true;
}

/* The window is a locked patcher shown in its patching mode. */
void set_rect(t_object *box, double x, double y, double w, double h)
{
    // A box that does not exist is skipped, so project_resized can hand over its fields untested.
    if (!box)
        return;
    t_atom rect[4];
    atom_setfloat(rect, x);
    atom_setfloat(rect + 1, y);
    atom_setfloat(rect + 2, w);
    atom_setfloat(rect + 3, h);
    object_attr_setvalueof(box, gensym("patching_rect"), 4, rect);
}

void show_details(t_project *x, t_catref *cat, t_symbol *name)
{
    t_dataspec *item = project_spec_from_cat_item_impl(x, cat, name, 0);
    // A row that matches no item leaves the pane as it was.
    if (item)
        project_setdetails(x, item, nullptr);
}

long clear_mark(t_project *, t_dataspec *item, t_catref *, void *)
{
    item->marked = 0;
    return 0;
}

void *msg_categoryitemselected(t_project *x, t_catref *cat, t_symbol *name)
{
    // A fresh selection drops the marks left by "show parent(s)". While a selection is cached for
    // a tree rebuild they stay, so a selection event in that time does not wipe them.
    if (!x->cachedselection)
        project_iterate_specs(x, clear_mark, nullptr);
    show_details(x, cat, name);
    return nullptr;
}

void *msg_headeritemselected(t_project *x, t_catref *cat)
{
    if (cat)
        project_setdetails(x, nullptr, cat->name);
    return nullptr;
}

long mark_parent(t_project *, t_dataspec *item, t_catref *, void *arg)
{
    const auto *parents = static_cast<const std::unordered_set<t_symbol *> *>(arg);
    // Parents are kept by name, so every item bearing one of those names is marked. Returning 0
    // lets the walk go on to the next item.
    if (parents->count(item->name))
        item->marked = 1;
    return 0;
}

/* "linkaction": the details pane's link to the selected item's parents. */
void *msg_linkaction(t_project *x, long argc, t_atom *argv)
{
    t_symbol *what = argc > 0 ? atom_getsym(argv) : nullptr;
    // "showparents" is the tag that project_details_text puts around the link; the two must stay
    // the same. Symbols are unique per text, so comparing pointers is enough.
    if (what != gensym("showparents") || !x->viewbox)
        return nullptr;
    t_catref *cat = nullptr;
    t_symbol *name = nullptr;
    object_method(x->viewbox, gensym("getselection"), &cat, &name);
    // Category and name start out null, so when the view reports no selected item the lookup is
    // skipped and nothing is marked.
    t_dataspec *item = cat && name ? project_spec_from_cat_item_impl(x, cat, name, 0) : nullptr;
    if (item && item->parents) {
        project_iterate_specs(x, mark_parent, item->parents.get());
        // Marking changes only the items; the tree shows it after this update.
        project_schedule_view_update(x);
    }
    return nullptr;
}

void *msg_categoryitemdoubleclicked(t_project *x, t_catref *cat, t_symbol *name)
{
    if (t_dataspec *item = project_spec_from_cat_item_impl(x, cat, name, 0))
        project_open_dataspec_vis(x, item, 1);
    return nullptr;
}

/* The selection kept across a rebuild of the view's tree. */
void *msg_regenerate_cacheselection(t_project *x, t_catref *cat, t_symbol *name)
{
    // The item itself is remembered, not its row, because the category is worked out afresh when
    // the selection is restored.
    x->cachedselection = project_spec_from_cat_item_impl(x, cat, name, 0);
    return nullptr;
}

void *msg_regenerate_restoreselection(t_project *x)
{
    t_dataspec *item = x->cachedselection;
    // Cleared before any early return, so later selections clear the marks again even when nothing
    // can be restored.
    x->cachedselection = nullptr;
    if (!item || !x->viewbox)
        return nullptr;
    t_catref *cat = project_category_for_kind(item->kind);
    // The row is selected again only if the name still leads to this very item; another item that
    // has come to bear the name is not selected in its place.
    if (project_spec_from_cat_item_impl(x, cat, item->name, 0) == item)
        object_method(x->viewbox, gensym("restoreselection"), cat, item->name);
    return nullptr;
}

/* The search field's text (UTF-8) filters the tree. */
void *msg_performsearch(t_project *x, const char *text)
{
    // Null counts as empty text.
    if (x->viewbox)
        object_attr_setsym(x->viewbox, gensym("filtertext"), gensym(text ? text : ""));
    return nullptr;
}

} // namespace

std::string project_details_text(t_project *x, t_dataspec *item)
{
    std::string text = "<b>" + escaped(item->name->s_name) + "</b><br />";
    text += "Kind: <i>" + std::string(item->kind ? item->kind->s_name : "") + "</i><br />";
    std::string path;
    const char *place = "";
    if (located(x, item, path, place)) {
        // Shown only for a mismatch: a local item then reads "[expected global]", a global one
        // "[expected project-managed]".
        const char *expected = !item->mismatch ? "" : item->local ? " [expected global]" : " [expected project-managed]";
        text += "Path: <i>" + escaped(path.c_str()) + "</i> (" + place + ")" + expected + "<br />";
    } else {
        text += "Path: <i><b>missing</b></i><br />";
    }
    // An item without recorded parents gets no dependency line, and so no link to click.
    if (item->parents && !item->parents->empty())
        text += std::string("<i>") + (item->isexplicit ? "Explicit" : "Implicit") +
                "</i> dependency [<showparents>show parent(s)</showparents>]<br />";
    if (opens_as_patcher(item))
        text += std::string("Is") + (item->toplevel ? "" : " <i>not</i>") + " opened on project load" +
                (item->patcher ? " (currently open)" : "") + "<br />";
    // Keeps the text to 4095 bytes, which with a closing zero fills k_details_max.
    if (text.size() > k_details_max - 1)
        text.resize(k_details_max - 1);
    return text;
}

void project_setdetails(t_project *x, t_dataspec *item, t_symbol *header)
{
    if (!x->detailsbox)
        return;
    object_attr_setobj(x->detailsbox, gensym("listener"), &x->ob);
    object_attr_setsym(x->detailsbox, gensym("listenermessage"), gensym("linkaction"));
    // "prepend2" puts text before what the box holds, so the old text is emptied first; otherwise
    // the last selection's details would remain below the new ones. An item wins over a header,
    // and with neither the box ends up empty.
    object_attr_setsym(x->detailsbox, gensym("text"), gensym(""));
    const std::string text = item ? project_details_text(x, item) : header ? escaped(header->s_name) : "";
    object_method(x->detailsbox, gensym("prepend2"), text.c_str());
}

void project_resized(t_project *x)
{
    if (!x->windowview)
        return;
    double rect[4] = {0, 0, 0, 0};
    long count = 4;
    t_atom atoms[4];
    t_atom *out = atoms;
    // If the rectangle cannot be read, rect keeps its zeros and the boxes are laid out for a
    // window of no size.
    if (object_attr_getvalueof(x->windowview, gensym("rect"), &count, &out) == KERNEL_ERR_NONE && count >= 4)
        for (int k = 0; k < 4; ++k)
            rect[k] = atom_getfloat(out + k);
    std::memcpy(x->viewrect, rect, sizeof rect);
    const double w = rect[2], h = rect[3];
    set_rect(x->viewbox, 0, 1, w, x->detailsvisible ? h - k_details_height : h);
    if (x->detailsvisible) {
        set_rect(x->dividerbox, 0, h - 118, w + 1, 1);
        set_rect(x->detailsbox, 0, h - 117, w + 1, 119);
    }
    // With the pane hidden, the divider and details box keep their last rectangles and are only
    // hidden, while the tree has already been given the full height.
    for (t_object *box : {x->dividerbox, x->detailsbox})
        if (box)
            object_attr_setlong(box, gensym("hidden"), x->detailsvisible ? 0 : 1);
}

void project_details_addmessages(t_class *c)
{
    // The category and name arguments arrive as plain pointers, so the senders must match these
    // signatures exactly.
    class_addmethod(c, as_method(msg_categoryitemselected), "categoryitemselected", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_headeritemselected), "headeritemselected", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_linkaction), "linkaction", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_performsearch), "performsearch", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_categoryitemdoubleclicked), "categoryitemdoubleclicked", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_regenerate_cacheselection), "regenerate_cacheselection", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_regenerate_restoreselection), "regenerate_restoreselection", ATOMTYPE_CANT, 0);
}
