/*
 * The inspector window's controller "inspectorcontroller": it keeps a
 * window patcher with a tab bar, a line and an inspector box in step with
 * the selection of a patcher view (its target view).  One shared
 * controller serves the stand-alone Inspector window; each patcher window
 * has its own for its sidebar, keyed by the window's holder.  With
 * nothing selected it may show the patcher's own attributes.  Its shared
 * settings are preferences of the category "Inspector".
 */
#include "inspectorcontroller_record.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/objectlist.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/defer.h"
#include "vyl/jcommand.h"
#include "vyl/obex.h"
#include "vyl/symobject.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/patcherview.h"
#include "vyl/preferences.h"
#include "vyl/translation.h"


namespace {

// Set once the class is registered; a value here makes later calls of
// inspectorcontroller_initclass return at once.
t_class *s_class = nullptr;
t_inspectorcontroller *s_shared = nullptr;
// Holds x, y, width and height of the last window. A width of 0 means that none is saved, and
// make_window_patcher then uses its defaults.
double s_savedrect[4] = {0, 0, 0, 0};
// Index of the last tab chosen in an inspector that saves it; -1 means none yet.
long s_lasttab = -1;
// The first two are read when an inspector box is built, so a change shows at the next build.
// s_showpatcherinspector is the starting value for new controllers and follows the latest toggle.
char s_showattrs = 0, s_showcolumnheader = 0, s_showpatcherinspector = 0;

/* Holder -> its sidebar controller (the table frees none). */
std::map<t_object *, t_inspectorcontroller *> &instances()
{
    static std::map<t_object *, t_inspectorcontroller *> table;
    return table;
}

/* The controllers alive, so that a late call finds out when its one went. */
std::set<t_inspectorcontroller *> &alive()
{
    static std::set<t_inspectorcontroller *> set;
    return set;
}

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_object *application()
{
    return sym("vyl")->s_thing;
}

// Null when there is no inspector box, so callers must test the result before they reach into it.
t_jinspector *inspector_of(t_inspectorcontroller *x)
{
    return reinterpret_cast<t_jinspector *>(x->inspectorbox);
}

// A null attribute gives a null name, which matches none of the symbols it is compared with.
t_symbol *attribute_name(void *attr)
{
    return attr ? static_cast<t_symbol *>(object_method(attr, sym("getname"))) : nullptr;
}

// Attaching makes the object's notifications arrive in controller_notify, so each object attached
// here needs a matching detach before the controller lets go of it while it still lives.
void attach(t_inspectorcontroller *x, t_object *o)
{
    if (o)
        object_attach_byptr_register(x, o, sym("nobox"));
}

void detach(t_inspectorcontroller *x, t_object *o)
{
    if (o)
        object_detach_byptr(x, o);
}

/* The view's selected boxes as a new array of object atoms. */
void selected_boxes(t_object *view, long *count, t_atom **atoms)
{
    *count = 0;
    *atoms = nullptr;
    // A failed query is reset to 0 and null, so callers can treat it as an empty selection and
    // still free the array without a test.
    if (view && object_attr_getvalueof(view, sym("selectedboxes"), count, atoms) != KERNEL_ERR_NONE) {
        *count = 0;
        *atoms = nullptr;
    }
}

// A view that does not answer getholder gives a null holder, as does a null view. Null is then an
// ordinary key in the sidebar table.
t_object *holder_of(t_object *view)
{
    t_object *holder = nullptr;
    if (view && zgetfn(view, sym("getholder")))
        object_method(view, sym("getholder"), &holder);
    return holder;
}

/* ---- Preferences ---- */

bool is_number(const t_atom *a)
{
    return atom_gettype(a) == ATOMTYPE_LONG || atom_gettype(a) == ATOMTYPE_FLOAT;
}

t_kernel_err rect_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc_array(4, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    *count = 4;
    for (int i = 0; i < 4; ++i)
        atom_setfloat(*atoms + i, s_savedrect[i]);
    return KERNEL_ERR_NONE;
}

/* Fewer than four numbers count as no rectangle (width 0). */
t_kernel_err rect_set(t_object *, t_object *, long count, t_atom *atoms)
{
    // A short or mixed list overwrites the saved rectangle with zeros rather than filling part of
    // it. For example, 100 80 500 stores 0 0 0 0, and the next window opens at 200 200 with size
    // 500 by 400.
    const bool whole = count >= 4 && atoms &&
                       std::all_of(atoms, atoms + 4, [](const t_atom &a) { return is_number(&a); });
    for (int i = 0; i < 4; ++i)
        s_savedrect[i] = whole ? atom_getfloat(atoms + i) : 0;
    return KERNEL_ERR_NONE;
}

// The variable is a template argument because the getter's signature has no room to pass one; each
// preference thus gets a function of its own.
template <typename T, T *Value>
t_kernel_err long_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setlong(*atoms, t_atom_long(*Value));
    *count = 1;
    return KERNEL_ERR_NONE;
}

template <typename T, T *Value>
t_kernel_err long_set(t_object *, t_object *, long count, t_atom *atoms)
{
    // An empty or non-numeric value is refused, and the variable keeps what it had.
    if (count < 1 || !atoms || !is_number(atoms))
        return KERNEL_ERR_GENERIC;
    *Value = T(atom_getlong(atoms));
    return KERNEL_ERR_NONE;
}

void define_preferences()
{
    const char *category = "Inspector";
    preferences_define("inspectorwindow_rect", "atom", "Inspector Location", "rect", category, 0, as_method(rect_get),
                       as_method(rect_set), 0);
    preferences_define("inspector_tab", "long", "Inspector Tab", "", category, 0,
                       as_method((long_get<long, &s_lasttab>)), as_method((long_set<long, &s_lasttab>)), 0);
    preferences_define("inspector_showattrs", "long", "Inspector Show Attribute Names", "", category, 0,
                       as_method((long_get<char, &s_showattrs>)), as_method((long_set<char, &s_showattrs>)), 0);
    preferences_define("inspector_showcolumnheader", "long", "Inspector Show Column Header", "", category, 0,
                       as_method((long_get<char, &s_showcolumnheader>)),
                       as_method((long_set<char, &s_showcolumnheader>)), 0);
}

/* ---- The window's contents ---- */

void layout(t_inspectorcontroller *x)
{
    inspector_resized(x->windowpatcher, x->inspectorbox, x->tabs, x->line, x->tabheight);
}

void remember_disclosure(t_inspectorcontroller *x)
{
    jinspector_rememberdisclosure(inspector_of(x));
}

void restore_disclosure(t_inspectorcontroller *x)
{
    jinspector_restoredisclosure(inspector_of(x));
}

// The disclosure state is taken before selectview and put back after it, because selecting a view
// fills the inspector anew. The index is kept even without a box, for save_state and later calls
// of selectview.
void change_view(t_inspectorcontroller *x, long index)
{
    remember_disclosure(x);
    x->viewindex = index;
    if (x->inspectorbox)
        object_method(x->inspectorbox, sym("selectview"), reinterpret_cast<void *>(index));
    restore_disclosure(x);
}

/* The one inspectee keeps the state of its inspector, with the tab. */
void save_state(t_inspectorcontroller *x)
{
    // Must run while the old box still exists, so inspectorcontroller_setup calls it before
    // free_contents. Without a box, or without a state from it, nothing is stored.
    t_jinspector *insp = inspector_of(x);
    t_dictionary *state = insp ? jinspector_getcachestate(insp) : nullptr;
    if (!state)
        return;
    // The tab belongs to the controller, not to the inspector, so it is added here; restore_state
    // reads it back under the same key.
    dictionary_appendlong(state, sym("tabview"), x->viewindex);
    jinspector_storestate(objectlist_getfirst(insp->inspectees), state);
}

// Each field is cleared and detached before its box is freed, so that the box's own free
// notification does not come back into controller_notify in the middle of the teardown. The line
// was not attached, hence no detach for it.
void free_contents(t_inspectorcontroller *x)
{
    if (t_object *box = x->inspectorbox) {
        x->inspectorbox = nullptr;
        detach(x, box);
        object_free(box);
    }
    if (t_object *tabs = x->tabs) {
        x->tabs = nullptr;
        detach(x, tabs);
        object_free(tabs);
    }
    if (t_object *line = x->line) {
        x->line = nullptr;
        object_free(line);
    }
}

// The early return keeps a view that is already the target from being attached a second time. A
// null view is allowed and leaves the controller without a target.
void set_target(t_inspectorcontroller *x, t_object *view)
{
    if (view == x->targetview)
        return;
    detach(x, x->targetview);
    x->targetview = view;
    attach(x, view);
}

// The sidebar flag picks the toolbar, so it must be set before the patcher is made;
// inspectorcontroller_setup does so right after creating a sidebar controller.
void make_window_patcher(t_inspectorcontroller *x)
{
    double r[4] = {s_savedrect[0], s_savedrect[1], s_savedrect[2], s_savedrect[3]};
    if (r[2] == 0) {
        r[0] = r[1] = 200;
        r[2] = 500;
        r[3] = 400;
    }
    x->windowpatcher = inspector_makepatcher(&x->ob, r[0], r[1], r[2], r[3],
                                             sym(x->sidebar ? "inspector" : "inspectorwindow_standalone"));
}

/* The tab a new inspector opens on (by name or by index). */
void choose_first_tab(t_inspectorcontroller *x)
{
    t_jinspector *insp = inspector_of(x);
    t_symbol *name = nullptr;
    // The tab is sought from the most to the least specific: the name stored with a single
    // inspectee, the name kept for the class when the inspectees share one, the last index used,
    // and at last index 1 or 0 depending on insp->objects.
    if (insp->savelasttab) {
        t_object *stored = nullptr;
        // The class of the stored object is checked before the cast, since the lookup can return
        // an object of another kind.
        if (objectlist_count(x->inspectees) == 1 &&
            object_obex_lookup(objectlist_getfirst(x->inspectees), sym("inspector_tab"), &stored) == KERNEL_ERR_NONE &&
            stored && object_classname(stored) == sym("symobject"))
            name = reinterpret_cast<t_symobject *>(stored)->s_sym;
        if (!name && objectlist_sameclass(x->inspectees))
            hashtab_lookupsym(jinspector_classtabs(), objectlist_classname(x->inspectees), &name);
    }
    if (name) {
        object_method(x->tabs, sym("symbol"), name);
        return;
    }
    const long index = insp->savelasttab && s_lasttab != -1 ? s_lasttab : insp->objects ? 1 : 0;
    object_method(x->tabs, sym("int"), reinterpret_cast<void *>(index));
}

// Tells the patcher's own attributes from a selection of boxes. It relies on
// inspectorcontroller_checkselection setting inspectedpatcher before it has the inspector rebuilt.
bool inspects_patcher(t_inspectorcontroller *x)
{
    return x->inspectedpatcher && objectlist_getfirst(x->inspectees) == x->inspectedpatcher;
}

// Expects a window patcher and contents already freed by free_contents, since the fields for box,
// tabs and line are simply overwritten. If the box cannot be made, the new inspectees stay but
// there are no tabs.
void build_inspector(t_inspectorcontroller *x, long count, t_atom *objects)
{
    if (x->inspectees)
        object_free(x->inspectees);
    x->inspectees = objectlist_new_fromatoms(count, objects, 0);
    // The pointers are copied so that the builder gets a plain array of its own, apart from the
    // list kept in x->inspectees.
    std::vector<t_object *> list(x->inspectees->objects, x->inspectees->objects + objectlist_count(x->inspectees));
    x->inspectorbox = inspector_makeinspector(&x->ob, x->windowpatcher, long(list.size()), list.data(),
                                              sym("inspector_background"), sym("refbar_stripe2"), x->tabheight,
                                              inspects_patcher(x) ? 0 : 1, s_showattrs);
    if (!x->inspectorbox)
        return;
    // savelasttab has to be on before choose_first_tab runs, because that method looks for a
    // remembered tab just when it is set.
    for (const char *name : {"objtype", "showsaveable", "savelasttab"})
        object_attr_setlong(x->inspectorbox, sym(name), 1);
    object_attr_setlong(x->inspectorbox, sym("top_inset"), 0);
    object_attr_setlong(x->inspectorbox, sym("bottom_inset"), 0);
    jdataview_setcolumnheaderheight(inspector_of(x)->dv, s_showcolumnheader ? 24 : 0);
    x->tabs = inspector_maketab(&x->ob, x->windowpatcher, x->inspectorbox, &x->line, "", x->tabheight);
    // Attached before the first tab is chosen, so that the activetab change reaches from_tabs,
    // which selects the matching view in the inspector.
    attach(x, x->tabs);
    if (x->tabs)
        choose_first_tab(x);
    inspectorcontroller_settitle(x);
    // These widths were saved when an earlier view was hidden; a new box would otherwise start
    // with its default columns.
    if (x->columnwidths)
        jdataview_restorecolumnwidths(inspector_of(x)->dv, x->columnwidths);
}

void set_window_title(t_inspectorcontroller *x, t_symbol *title)
{
    if (x->windowpatcher)
        object_attr_setsym(x->windowpatcher, sym("title"), title);
}

/* ---- Later, on the main thread ---- */

/* Runs the task later, unless the controller is gone by then. */
template <void (*Task)(t_inspectorcontroller *, t_symbol *)>
void later(t_inspectorcontroller *x, t_symbol *s)
{
    // The controller may be freed between the request and the call, so the task looks its address
    // up in alive() before using it. The lambda captures nothing, since it must turn into a plain
    // function pointer; the symbol travels as an argument.
    defer_low(x, as_method(+[](t_inspectorcontroller *c, t_symbol *text, short, t_atom *) {
                  if (alive().count(c))
                      Task(c, text);
              }),
              s, 0, nullptr);
}

// Called through later, because inspectorcontroller_vis may make or find the window view after
// set-up; a direct call during set-up could meet a null view.
void refresh_toolbars(t_inspectorcontroller *x, t_symbol *)
{
    if (x->windowview)
        object_method(x->windowview, sym("refreshtoolbars"));
}

void show_search_text(t_inspectorcontroller *x, t_symbol *text)
{
    if (x->windowview)
        patcherview_setsearchbartext(x->windowview, text->s_name);
}

void restore_state(t_inspectorcontroller *x)
{
    t_jinspector *insp = inspector_of(x);
    // A state is looked up for a single inspectee. With several, or with no inspector, the tab
    // picked by choose_first_tab stands.
    t_dictionary *state = insp && objectlist_count(x->inspectees) == 1
                              ? jinspector_storedstate(objectlist_getfirst(x->inspectees))
                              : nullptr;
    if (!state)
        return;
    t_atom tab, filter;
    const bool hastab =
        dictionary_getatom(state, sym("tabview"), &tab) == KERNEL_ERR_NONE && atom_gettype(&tab) == ATOMTYPE_LONG;
    if (hastab)
        x->viewindex = long(atom_getlong(&tab));
    const bool searched = dictionary_getatom(state, sym("filtertext"), &filter) == KERNEL_ERR_NONE &&
                          atom_gettype(&filter) == ATOMTYPE_SYM && atom_getsym(&filter)->s_name[0];
    if (searched) {
        // The search text is set before the tab or view is selected, so that the view is filled
        // with the filter in place. With tabview 2 and filtertext font, viewindex becomes 2,
        // searchtext becomes font, tab 2 is selected, and the search field shows the word later.
        insp->searchtext = atom_getsym(&filter);
        // Without a saved tab the current view is selected again, just to apply the filter.
        if (hastab && x->tabs)
            object_method(x->tabs, sym("int"), reinterpret_cast<void *>(x->viewindex));
        else
            object_method(x->inspectorbox, sym("selectview"), reinterpret_cast<void *>(x->viewindex));
        later<show_search_text>(x, insp->searchtext);
    } else if (hastab && x->tabs) {
        object_method(x->tabs, sym("int"), reinterpret_cast<void *>(x->viewindex));
    }
    jinspector_restorecachestate(insp, state);
}

} // namespace

/* ---- Setting up ---- */

t_inspectorcontroller *inspectorcontroller_setup(t_object *view, long count, t_atom *objects, long sidebar)
{
    // Finds or makes the controller for this view, then replaces its contents with an inspector
    // for the given objects. The controller and its window patcher are reused from one selection
    // to the next; the inspector box, tabs and line are built anew. Null comes back if a sidebar
    // controller cannot be made.
    t_object *holder = holder_of(view);
    // Must come before s_shared is read, since the first call creates the shared controller.
    inspectorcontroller_initclass();
    t_inspectorcontroller *x = s_shared;
    if (sidebar) {
        auto found = instances().find(holder);
        if (found != instances().end()) {
            x = found->second;
        } else {
            x = static_cast<t_inspectorcontroller *>(object_new(sym("nobox"), sym("inspectorcontroller")));
            if (!x)
                return nullptr;
            // Set before anything is built, because toolbar, title and the clean-up in
            // controller_free depend on it.
            x->sidebar = 1;
            instances()[holder] = x;
        }
    }
    // The same objects again keep the present box, with its scrolling and search. rebuild_for
    // therefore empties the controller first when it wants a new box for them.
    if (count > 0 && objectlist_atom_sameobjects(x->inspectees, count, objects))
        return x;
    // A request for no objects leaves a patcher inspector standing if it already shows for this
    // view. inspectorcontroller_open relies on it: it asks with count 0 first and lets the
    // selection check bring in the patcher afterwards.
    if (count == 0 && (!x->sidebar || x->showpatcherinspector) && x->inspectedpatcher &&
        objectlist_getfirst(x->inspectees) == x->inspectedpatcher && objectlist_count(x->inspectees) == 1 &&
        view == x->targetview)
        return x;
    // The state is read from the old box and stored with its old inspectee, so this has to precede
    // both freeing the box and replacing the list.
    save_state(x);
    free_contents(x);
    x->holder = holder;
    set_target(x, view);
    if (!x->windowpatcher)
        make_window_patcher(x);
    if (count > 0 && x->windowpatcher) {
        build_inspector(x, count, objects);
    } else {
        set_window_title(x, sym("inspector"));
        jclue_clear();
        if (x->inspectees)
            object_free(x->inspectees);
        // An empty list takes the place of the old one instead of null, since other methods pass
        // x->inspectees on without a test.
        x->inspectees = objectlist_new(0, nullptr);
    }
    later<refresh_toolbars>(x, nullptr);
    // Comes after the build, as it works on the new box; with nothing inspected there is no box
    // and it returns at once.
    restore_state(x);
    return x;
}

void inspectorcontroller_settitle(t_inspectorcontroller *x)
{
    if (!x)
        return;
    // For a patcher the second argument is 0, for boxes 1, the same distinction as the boxtarget
    // given to the inspector.
    t_symbol *name = objectlist_objectname(x->inspectees, inspects_patcher(x) ? 0 : 1, x->sidebar);
    t_symbol *title = gensym_tr("inspector");
    if (name && name->s_name[0]) {
        // The translated pattern is the format itself, so each translation must keep its single
        // %s. With the English pattern, foo gives the title foo inspector; text beyond 511 bytes
        // is cut off.
        char text[512];
        std::snprintf(text, sizeof text, gensym_tr("%s inspector")->s_name, name->s_name);
        title = gensym(text);
    }
    set_window_title(x, title);
}

/* ---- Showing ---- */

t_object *inspectorcontroller_vis(t_inspectorcontroller *x, long editname)
{
    if (!x || !x->windowpatcher)
        return nullptr;
    if (!x->sidebar) {
        object_method(x->windowpatcher, sym("ownervis"), x);
        // Showing the window can bring a different view than last time. The attachment then moves
        // to the new one, and the size constraint is sent again; for an unchanged view both steps
        // are skipped.
        if (t_object *view = jpatcher_get_firstview(x->windowpatcher); view && view != x->windowview) {
            detach(x, x->windowview);
            x->windowview = view;
            t_atom constrain[5];
            atom_setsym(constrain, sym("constraincontent"));
            const t_atom_long sizes[4] = {310, 280, 3000, 3000};
            for (int i = 0; i < 4; ++i)
                atom_setlong(constrain + 1 + i, sizes[i]);
            object_method_typed(x->windowpatcher, sym("window"), 5, constrain, nullptr);
            attach(x, view);
        }
    } else {
        // The sidebar's view is made on first showing and kept for later ones. It is then handed
        // to the root view of the target, which opens it as a drawer; without a target view there
        // is nowhere to show it.
        if (!x->windowview) {
            t_atom args[2];
            atom_setobj(args, x->windowpatcher);
            atom_setsym(args + 1, sym(""));
            x->windowview = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("patcherview"), 2, args));
            if (x->windowview) {
                object_attr_setobj(x->windowview, sym("owner"), &x->ob);
                attach(x, x->windowview);
            }
        }
        t_object *root = nullptr;
        if (x->targetview && zgetfn(x->targetview, sym("rootpatcherview")))
            object_method(x->targetview, sym("rootpatcherview"), &root);
        if (root && x->windowview)
            object_method(root, sym("opendrawerwithpatcherview"), x->windowview);
    }
    layout(x);
    // Index 3 is the tab named by jinspector_alltabname in inspector_maketab. It is selected
    // before the edit starts, so that varname is sought in that view and not in whichever tab was
    // open.
    if (editname && x->inspectorbox) {
        if (x->tabs)
            object_method(x->tabs, sym("int"), reinterpret_cast<void *>(3));
        object_method(x->inspectorbox, sym("editattr"), sym("varname"), nullptr);
    }
    return x->windowview;
}

// Builds for the selection, shows the result, and for an empty selection then lets the check
// decide between the patcher and an empty window. The check has to follow the showing, because a
// sidebar whose view is not visible ignores it.
t_object *inspectorcontroller_open(t_object *view, long editname, long sidebar)
{
    long count = 0;
    t_atom *atoms = nullptr;
    selected_boxes(view, &count, &atoms);
    t_inspectorcontroller *x = inspectorcontroller_setup(view, count, atoms, sidebar);
    sysmem_freeptr(atoms);
    t_object *shown = inspectorcontroller_vis(x, editname);
    if (x && count == 0)
        inspectorcontroller_checkselection(x, 0);
    return shown;
}

/* ---- Following the selection ---- */

namespace {

// Goes through the ordinary set-up with no objects, so the old state is saved here too, and a
// patcher inspector that still counts as current for the view is kept.
void empty(t_inspectorcontroller *x)
{
    inspectorcontroller_setup(x->targetview, 0, nullptr, x->sidebar);
}

bool window_view_visible(t_inspectorcontroller *x)
{
    return x->windowview && patcherview_get_visible(x->windowview);
}

// Replaces the inspector. With force, the disclosure state and the scroll position are carried
// from the old box to the new one, so that a refresh of the same objects does not jump.
void rebuild_for(t_inspectorcontroller *x, long count, t_atom *atoms, long force)
{
    t_dictionary *open = nullptr;
    double min = 0, max = 0, start = 0, size = 0;
    bool scrolled = false;
    t_jinspector *insp = inspector_of(x);
    if (force && objectlist_count(x->inspectees) > 0 && insp) {
        jinspector_rememberdisclosure(insp);
        // A clone is needed because the original belongs to the old inspector, which is freed
        // below.
        open = insp->disclosure ? dictionary_clone(insp->disclosure) : nullptr;
        scrolled = insp->dv && jdataview_getvertscrollvalues(insp->dv, &min, &max, &start, &size) == 0;
    }
    // Dropping the old list first keeps the set-up from taking the same objects for no change and
    // returning early.
    if (objectlist_count(x->inspectees) > 0)
        empty(x);
    inspectorcontroller_setup(x->targetview, count, atoms, x->sidebar);
    layout(x);
    // The pointer read above belongs to the freed box, so it must be fetched again.
    insp = inspector_of(x);
    if (open && insp) {
        if (insp->disclosure)
            object_free(insp->disclosure);
        // The new inspector takes over the clone; clearing open keeps the last lines from freeing
        // it as well. If no new box was made, they do free it.
        insp->disclosure = open;
        open = nullptr;
        jinspector_restoredisclosure(insp);
        if (scrolled && insp->dv)
            jdataview_setvertscrollvalues(insp->dv, start, size);
    }
    if (open)
        object_free(open);
}

} // namespace

// Selected boxes come first; with none, the target's patcher may be inspected instead. A sidebar
// that is not visible does nothing here and catches up in from_window_view. Force rebuilds
// selected boxes even if they are the same as before.
void inspectorcontroller_checkselection(t_inspectorcontroller *x, long force)
{
    if (!x || (x->sidebar && !window_view_visible(x)))
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    selected_boxes(x->targetview, &count, &atoms);
    if (count > 0) {
        // Cleared before the rebuild, or emptying could keep the patcher inspector, and the new
        // inspector would be built as one for a patcher if that patcher headed the list.
        x->inspectedpatcher = nullptr;
        if (force || !objectlist_atom_sameobjects(x->inspectees, count, atoms))
            rebuild_for(x, count, atoms, force);
        sysmem_freeptr(atoms);
        return;
    }
    sysmem_freeptr(atoms);
    t_object *patcher = x->targetview ? patcherview_get_patcher(x->targetview) : nullptr;
    // The switch concerns sidebars; the stand-alone window shows the patcher whenever no box is
    // selected.
    if (x->sidebar && !x->showpatcherinspector) {
        x->inspectedpatcher = nullptr;
        empty(x);
    } else if (patcher && x->inspectedpatcher == patcher && objectlist_getfirst(x->inspectees) == patcher) {
        return;
    } else if (patcher) {
        // Set before the rebuild, because box target and title are chosen by comparing the
        // inspectee with this field.
        x->inspectedpatcher = patcher;
        t_atom a;
        atom_setobj(&a, patcher);
        rebuild_for(x, 1, &a, 0);
    } else {
        empty(x);
    }
}

/* ---- Notifications ---- */

namespace {

// The window patcher is on its way out. Its position is kept for the next window while a view can
// still be asked, then the pointers into it are dropped without freeing anything.
void forget_window_patcher(t_inspectorcontroller *x)
{
    if (t_object *view = x->windowview ? x->windowview : jpatcher_get_firstview(x->windowpatcher)) {
        t_rect r = {0, 0, 0, 0};
        if (patcherview_get_rect(view, &r) == KERNEL_ERR_NONE) {
            s_savedrect[0] = r.x;
            s_savedrect[1] = r.y;
            s_savedrect[2] = r.width;
            s_savedrect[3] = r.height;
        }
    }
    // The boxes and the view go with the patcher.
    x->windowpatcher = nullptr;
    x->line = nullptr;
    x->tabs = nullptr;
    x->inspectorbox = nullptr;
    x->inspectedpatcher = nullptr;
    detach(x, x->windowview);
    x->windowview = nullptr;
    detach(x, x->targetview);
    x->targetview = nullptr;
    // With the entry gone, the next set-up for this holder makes a new sidebar controller.
    if (x->sidebar)
        instances().erase(x->holder);
    if (x->inspectees)
        object_free(x->inspectees);
    x->inspectees = objectlist_new(0, nullptr);
}

// A sidebar controller ends with its view, so the caller must not touch x after this call. The
// stand-alone one lives on without a target. The pointer is cleared first so that controller_free
// does not detach from the dying view.
void target_view_freed(t_inspectorcontroller *x)
{
    x->targetview = nullptr;
    if (x->sidebar) {
        object_free(x);
        return;
    }
    x->holder = nullptr;
    x->inspectedpatcher = nullptr;
    empty(x);
}

void end_value_change(t_jinspector *insp)
{
    insp->inchange = 0;
    t_attreditor *e = nullptr;
    // getselected answers null on success and leaves the editor in e, which can still be null when
    // no row is selected.
    if (object_method(insp, sym("getselected"), &e) == nullptr && e)
        attreditor_endchange(e);
}

bool user_patcher_view(t_object *view)
{
    if (!view || object_classname(view) != sym("patcherview"))
        return false;
    t_object *owner = object_attr_getobj(view, sym("owner"));
    // An unlocked view qualifies whatever its owner. A locked one qualifies if it has no owner or
    // one of class sornowner.
    return !patcherview_get_locked(view) || !owner || object_classname(owner) == sym("sornowner");
}

bool has_colour_panel(t_object *view)
{
    t_object *patcher = patcherview_get_patcher(view);
    t_object *panel = nullptr;
    return patcher && object_obex_lookup(patcher, sym("colorpanel"), &panel) == KERNEL_ERR_NONE && panel;
}

void follow_active_window(t_inspectorcontroller *x)
{
    t_object *window = x->app ? object_attr_getobj(x->app, sym("activewindow")) : nullptr;
    auto *v = window ? static_cast<t_object *>(object_method(window, sym("getassoc"))) : nullptr;
    // A sidebar follows just the windows of its own holder, so activating another patcher leaves
    // it alone.
    if (x->sidebar && (!v || holder_of(v) != x->holder))
        return;
    t_jinspector *insp = inspector_of(x);
    // A value change in progress is closed off first, and this activation does not move the
    // target.
    if (insp && insp->inchange) {
        end_value_change(insp);
        return;
    }
    // Activating the inspector's own window must not make it inspect itself, and the present
    // target needs no change.
    if (!x->windowpatcher || !v || v == x->windowview || v == x->targetview)
        return;
    const bool modal = insp && insp->modal;
    // Three cases: a user's patcher becomes the target unless the inspector is modal or the
    // patcher holds a colour panel; a patcher view that does not qualify leaves things as they
    // are; a window of another kind drops the target.
    if (user_patcher_view(v)) {
        if (!modal && !has_colour_panel(v)) {
            set_target(x, v);
            inspectorcontroller_checkselection(x, 0);
        }
    } else if (object_classname(v) != sym("patcherview") && !modal) {
        detach(x, x->targetview);
        x->targetview = nullptr;
        empty(x);
    }
}

// Selection changes during a drag are ignored and made up for by one check at its end. During a
// transaction they are just noted: three changes between begin and end lead to a single check at
// the end, and none lead to no check.
void from_target_view(t_inspectorcontroller *x, t_symbol *msg, void *data)
{
    if (msg == sym("startdrag")) {
        x->dragging = 1;
    } else if (msg == sym("enddrag")) {
        x->dragging = 0;
        inspectorcontroller_checkselection(x, 0);
    } else if (msg == sym("begintransaction")) {
        x->intransaction = 1;
        x->selectionpending = 0;
    } else if (msg == sym("endtransaction")) {
        x->intransaction = 0;
        if (x->selectionpending) {
            x->selectionpending = 0;
            inspectorcontroller_checkselection(x, 0);
        }
    } else if (msg == sym("attr_modified") && attribute_name(data) == sym("selectedboxes") && !x->dragging) {
        if (x->intransaction)
            x->selectionpending = 1;
        else
            inspectorcontroller_checkselection(x, 0);
    } else if (msg == sym("free")) {
        // This may free x, so nothing may follow it here or in controller_notify that uses the
        // controller.
        target_view_freed(x);
    }
}

// After a redraw request the present view is selected again. A change of row makes the window view
// update its commands, which come back as questions to controller_updatecommand.
void from_inspector(t_inspectorcontroller *x, t_symbol *msg)
{
    if (msg == sym("redraw")) {
        object_method(x->inspectorbox, sym("selectview"), reinterpret_cast<void *>(x->viewindex));
    } else if (msg == sym("selectedrow") || msg == sym("unselected")) {
        if (x->windowview)
            object_method(x->windowview, sym("commandupdate"));
    } else if (msg == sym("free")) {
        x->inspectorbox = nullptr;
    }
}

void from_tabs(t_inspectorcontroller *x, t_symbol *msg, void *data)
{
    if (msg == sym("free")) {
        x->tabs = nullptr;
        return;
    }
    if (msg != sym("attr_modified") || attribute_name(data) != sym("activetab"))
        return;
    // The index is read from the tab box after the change, so clicks and the int or symbol
    // messages sent by this controller take the same path to change_view.
    const long index = long(object_attr_getlong(x->tabs, sym("activetab")));
    change_view(x, index);
    if (x->inspectorbox && inspector_of(x)->savelasttab)
        s_lasttab = index;
}

void from_window_view(t_inspectorcontroller *x, t_symbol *msg, void *data)
{
    if (msg == sym("free")) {
        x->windowview = nullptr;
        return;
    }
    if (msg != sym("attr_modified"))
        return;
    t_symbol *name = attribute_name(data);
    // Checks were skipped while a sidebar was hidden, so becoming visible brings it up to date
    // with the selection before the layout.
    if (name == sym("visible") && patcherview_get_visible(x->windowview)) {
        inspectorcontroller_checkselection(x, 0);
        layout(x);
    } else if (name == sym("rect")) {
        layout(x);
    }
}

t_kernel_err controller_notify(t_inspectorcontroller *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // Unset fields are null, so a null sender would match the first of them and be taken for that
    // object.
    if (!sender)
        return KERNEL_ERR_NONE;
    if (sender == x->targetview) {
        from_target_view(x, msg, data);
    } else if (sender == x->app && msg == sym("attr_modified") && attribute_name(data) == sym("activewindow")) {
        follow_active_window(x);
    } else if (sender == x->tabs) {
        from_tabs(x, msg, data);
    } else if (sender == x->windowview) {
        from_window_view(x, msg, data);
    } else if (sender == x->inspectorbox) {
        from_inspector(x, msg);
    } else if (sender == x->windowpatcher && msg == sym("free")) {
        forget_window_patcher(x);
    }
    return KERNEL_ERR_NONE;
}

/* ---- Methods ---- */

void controller_patcherview_invis(t_inspectorcontroller *x, t_object *view)
{
    t_jinspector *insp = inspector_of(x);
    if (!insp || !insp->dv)
        return;
    // The widths outlive the box and go to the next one in build_inspector. The old dictionary is
    // freed and the field cleared before the new one is written through its address.
    if (x->columnwidths)
        object_free(x->columnwidths);
    x->columnwidths = nullptr;
    jdataview_savecolumnwidths(insp->dv, &x->columnwidths);
    jdataview_obscuring(insp->dv, view);
}

/* The search field's text, as UTF-8. */
void controller_performsearch(t_inspectorcontroller *x, const char *text)
{
    t_jinspector *insp = inspector_of(x);
    if (!insp)
        return;
    remember_disclosure(x);
    // The text is set before the view is selected again, so that the selection applies it; null
    // text clears the search. The disclosure state is saved and restored around it as in
    // change_view.
    insp->searchtext = sym(text ? text : "");
    object_method(x->inspectorbox, sym("selectview"), reinterpret_cast<void *>(x->viewindex));
    restore_disclosure(x);
}

} // namespace

void inspectorcontroller_togglepatcher(t_inspectorcontroller *x)
{
    // The new setting becomes the start value for controllers made later, while others already
    // open keep theirs.
    x->showpatcherinspector = char(!x->showpatcherinspector);
    s_showpatcherinspector = x->showpatcherinspector;
    inspectorcontroller_checkselection(x, 0);
}

namespace {

void controller_checkselection_method(t_inspectorcontroller *x)
{
    inspectorcontroller_checkselection(x, 0);
}

void forced_check(t_inspectorcontroller *x, t_symbol *)
{
    inspectorcontroller_checkselection(x, 1);
}

// Put off because a forced check frees and rebuilds the inspector box, which the sender of the
// message may still be using.
void controller_forceselectioncheck(t_inspectorcontroller *x)
{
    later<forced_check>(x, nullptr);
}

// inspector_maketab asks for this name to label the second tab, so the tab and the filter returned
// by the next method belong together.
t_symbol *controller_getcommontabname(t_inspectorcontroller *)
{
    return gensym_tr("Layout");
}

void *controller_getcommontabfiltermethod(t_inspectorcontroller *)
{
    return reinterpret_cast<void *>(&jinspector_common_filter);
}

// Order does not matter: equal counts and each given object found among the inspectees make a
// match, so A B matches B A.
long controller_matchinspectees(t_inspectorcontroller *x, long count, t_object **objects)
{
    if (objectlist_count(x->inspectees) != count)
        return 0;
    for (long i = 0; i < count; ++i)
        if (!objectlist_contains(x->inspectees, objects[i]))
            return 0;
    return 1;
}

t_object *controller_getfontview(t_inspectorcontroller *x)
{
    return x->targetview;
}

void controller_updatelookandfeel(t_inspectorcontroller *x)
{
    inspector_tabfont(x->tabs);
}

long controller_toolbarcommandvisible(t_inspectorcontroller *x, t_symbol *command)
{
    if (command != sym("sidebarpatcherinspector"))
        return 1;
    // The button for the patcher inspector makes sense while nothing or a patcher is inspected;
    // with a box as first inspectee it is hidden. Other commands stay visible.
    t_object *first = objectlist_getfirst(x->inspectees);
    return !first || jpatcher_is_patcher(first);
}

t_symbol *controller_viewnameforindex(t_inspectorcontroller *x, long index)
{
    return inspector_tabname(x->tabs, index, gensym_tr("Layout"));
}

/* A command-state question from the window view: ours are answered (and
   marked handled), with their check marks. */
long controller_updatecommand(t_inspectorcontroller *x, t_symbol *command, t_atom_long *handled)
{
    // -1 stands for no check mark and remains unless inspectorcontroller_commandenabled writes a
    // state.
    long checked = -1;
    const long enabled = inspectorcontroller_commandenabled(x, command, &checked);
    return inspector_answercommand(command, enabled, checked, handled);
}

void controller_free(t_inspectorcontroller *x)
{
    // Comes out of the set first, so tasks still waiting in later find the controller gone.
    alive().erase(x);
    if (x == s_shared)
        s_shared = nullptr;
    if (x->sidebar) {
        // The entry is removed just when it still points to x: after the window patcher went, the
        // holder may have been given a new controller.
        auto found = instances().find(x->holder);
        if (found != instances().end() && found->second == x)
            instances().erase(found);
    }
    // Detached before the patcher is freed, so the end of the boxes and the view does not send
    // notifications into a half-freed controller.
    for (t_object *o : {x->app, x->targetview, x->tabs, x->inspectorbox, x->windowview})
        detach(x, o);
    if (t_object *patcher = x->windowpatcher) {
        detach(x, patcher);
        x->windowpatcher = nullptr;
        object_free(patcher);
    }
    if (x->inspectees)
        object_free(x->inspectees);
    if (x->columnwidths)
        object_free(x->columnwidths);
}

void *controller_new(t_symbol *, long, t_atom *)
{
    auto *x = static_cast<t_inspectorcontroller *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // Starts with an empty list, so the first set-up can compare and free it like a later one.
    x->inspectees = objectlist_new(0, nullptr);
    x->showpatcherinspector = s_showpatcherinspector;
    x->tabheight = JINSPECTOR_TABHEIGHT;
    x->app = application();
    // Lets changes of the application's activewindow reach controller_notify, which passes them to
    // follow_active_window.
    if (x->app)
        object_attach_byptr(x, x->app);
    alive().insert(x);
    return x;
}

void add_methods(t_class *c)
{
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {as_method(controller_notify), "notify"},
        {as_method(controller_updatecommand), "updatecommand"},
        {as_method(controller_patcherview_invis), "patcherview_invis"},
        {as_method(controller_performsearch), "performsearch"},
        {as_method(controller_getcommontabname), "getcommontabname"},
        {as_method(controller_getcommontabfiltermethod), "getcommontabfiltermethod"},
        {as_method(controller_matchinspectees), "matchinspectees"},
        {as_method(controller_getfontview), "getfontview"},
        {as_method(controller_toolbarcommandvisible), "toolbarcommandvisible"},
        {as_method(controller_viewnameforindex), "viewnameforindex"},
    };
    // These take raw pointers and C values in their own signatures, so they are added as
    // ATOMTYPE_CANT, apart from the three below that need no arguments.
    for (const auto &entry : cant)
        class_addmethod(c, entry.m, entry.name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(controller_checkselection_method), "checkselection", 0);
    class_addmethod(c, as_method(controller_forceselectioncheck), "forceselectioncheck", 0);
    class_addmethod(c, as_method(controller_updatelookandfeel), "updatelookandfeel", 0);
    class_addattr(c, attr_offset_new("activeview", sym("object"), 0, nullptr, nullptr,
                                     long(offsetof(t_inspectorcontroller, activeview))));
}

} // namespace

// Can be called any number of times; the first call does the work. s_class is set before the
// shared controller is made, because controller_new allocates from it.
void inspectorcontroller_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("inspectorcontroller", as_method(controller_new), as_method(controller_free),
                           sizeof(t_inspectorcontroller), nullptr, ATOMTYPE_GIMME, 0);
    add_methods(c);
    inspectorcontroller_addcommands(c);
    class_register(sym("nobox"), c);
    s_class = c;
    define_preferences();
    s_shared = static_cast<t_inspectorcontroller *>(object_new(sym("nobox"), sym("inspectorcontroller")));
}

// Null until the class is set up, and again once the shared controller has been freed.
t_inspectorcontroller *inspectorcontroller_shared(void)
{
    return s_shared;
}

// The box is replaced whenever the selection is rebuilt, so ask again instead of keeping the
// pointer; the same goes for the tabs and the line.
t_object *inspectorcontroller_getinspector(t_inspectorcontroller *x)
{
    return x ? x->inspectorbox : nullptr;
}

t_object *inspectorcontroller_gettabs(t_inspectorcontroller *x)
{
    return x ? x->tabs : nullptr;
}

t_object *inspectorcontroller_getline(t_inspectorcontroller *x)
{
    return x ? x->line : nullptr;
}

t_object *inspectorcontroller_getwindowpatcher(t_inspectorcontroller *x)
{
    return x ? x->windowpatcher : nullptr;
}

t_object *inspectorcontroller_gettargetview(t_inspectorcontroller *x)
{
    return x ? x->targetview : nullptr;
}

// Gives the four stored numbers themselves, not a copy, so writing to them moves the next window
// that is made.
double *inspectorcontroller_savedrect(void)
{
    return s_savedrect;
}

// Points to the stored index; writing -1 forgets the last tab.
long *inspectorcontroller_lasttab(void)
{
    return &s_lasttab;
}

char *inspectorcontroller_showattrs(void)
{
    return &s_showattrs;
}

// As with the attribute names, a new value shows when the next inspector box is built; an open one
// is not changed.
char *inspectorcontroller_showcolumnheader(void)
{
    return &s_showcolumnheader;
}
