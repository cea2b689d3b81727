/*
 * The window object "parameter_map_window": the Mappings window of one
 * top patcher's mapping table, a locked patcher built in code with a
 * "MIDI" / "Keyboard" tab, a line under it and the table box
 * "parameter_map_windata" below.  The table refills it after every edit;
 * the tab filters the rows by source type and, in mapping mode, switches
 * the type that is learnt.  Its commands remove mappings, undo and redo
 * mapping edits, and save and load mapping files.  It is shown as a window
 * of its own (from the "mappings" box) or in a patcher window's sidebar.
 */
#include <cstring>
#include <string>
#include <vector>

#include "param_map_window_record.h"
#include "param_window_patcher.h"
#include "param_window_commands.h"

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jinspector_window.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/param_windows.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jcommand.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/patcherview.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace vyl::paramwindows {
namespace {

using vyl::inspector::WindowCommand;
using vyl::inspector::WindowCommands;

// Holds the mappings it last received in kept and passes the viewer those whose type equals
// filter, so a tab change refilters without asking the table again. window_new stores table,
// patcher and filter before it builds the window patcher, because the building code reads them,
// and sends the table its "updatewindow" last. window_makepatcherview keeps one view at a time, in
// a window or a sidebar, and lay_out fits the boxes to it. window_notify handles what comes back:
// freed objects, table updates, tab changes and resizes. It clears the pointer to a freed object,
// so other methods test for null.
t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The key under which forget_stored looks for this window, both on its view and on the mapping
// table.
t_symbol *window_key()
{
    return gensym("##mappingswindow##");
}

// Gives null when the viewer wasn't made or has been freed, so callers check the result before
// use.
t_parameter_map_windata *viewer_of(t_parameter_map_window *x)
{
    return reinterpret_cast<t_parameter_map_windata *>(x->viewer);
}

// Accepts null, which lets the teardown code pass any of its pointers without testing them first.
void detach(t_parameter_map_window *x, t_object *o)
{
    if (o)
        object_detach_byptr(x, o);
}

// ---- The filter ----

t_symbol *first_filter(t_parameter_map_window *x)
{
    // The type being learnt wins, if it has a name. Otherwise the window opens on the side that
    // has rows: 0 midi and 3 key mappings give "key", while none of either gives "midi".
    t_symbol *learning = nullptr;
    if (parameter_map_ismapping(x->patcher, &learning) && learning && learning->s_name[0])
        return learning;
    if (parameter_map_mapcount_forsource(x->patcher, sym("midi")) == 0 &&
        parameter_map_mapcount_forsource(x->patcher, sym("key")) > 0)
        return sym("key");
    return sym("midi");
}

/* The kept rows of the filter's source type go to the table box. */
void refilter(t_parameter_map_window *x)
{
    t_parameter_map_windata *viewer = viewer_of(x);
    if (!viewer)
        return;
    // Points into kept, so the list is good only until kept changes. That is enough here, since
    // map_windata_setrows copies the mappings before it returns.
    std::vector<const t_parameter_mapinfo *> shown;
    for (const t_parameter_mapinfo &m : *x->kept)
        if (x->filter && m.type == x->filter)
            shown.push_back(&m);
    map_windata_setrows(viewer, shown);
}

// A type other than the two known ones is its own label, which mirrors tab_changed taking the
// tab's name as the type.
t_symbol *tab_label(t_symbol *type)
{
    if (type == sym("midi"))
        return gensym_tr("MIDI");
    if (type == sym("key"))
        return gensym_tr("Keyboard");
    return type;
}

void show_filter(t_parameter_map_window *x, t_symbol *type)
{
    if (!type)
        return;
    // filter is set before the tab is switched. When the tab then reports its new activetab,
    // tab_changed finds the same filter and doesn't switch the learnt type as if the user had
    // clicked.
    x->filter = type;
    t_symbol *label = tab_label(type);
    if (x->tab && object_attr_getsym(x->tab, sym("activetabname")) != label)
        object_method(x->tab, sym("symbol"), label);
}

// Reads the tab's new position, filters the rows and, if mapping mode is on for another type,
// moves it to the chosen one.
void tab_changed(t_parameter_map_window *x)
{
    const t_atom_long tab = object_attr_getlong(x->tab, sym("activetab"));
    // The first two tabs are known by index, so their wording doesn't matter: 0 is midi and 1 is
    // key. That ties this line to the order of the tabs in make_tab.
    t_symbol *filter = tab == 0 ? sym("midi") : tab == 1 ? sym("key") : object_attr_getsym(x->tab, sym("activetabname"));
    const bool changed = filter != x->filter;
    x->filter = filter;
    refilter(x);
    t_symbol *learning = nullptr;
    // parameter_map_ismapping is asked only after a real change. Both tests are needed: an
    // unchanged filter or an equal learnt type must not start mapping anew.
    if (changed && parameter_map_ismapping(x->patcher, &learning) && learning != filter)
        parameter_map_mappingenabled(x->patcher, filter, 1);
}

// ---- Making the window patcher and its boxes ----

t_object *make_box(t_object *patcher, t_dictionary *d)
{
    // Uses up the dictionary, which is freed whether or not a box was made, so the caller must not
    // touch it again.
    t_object *box = newobject_fromdictionary(patcher, d);
    object_free(d);
    return box;
}

// Starts the description of a box with its class and rectangle. The caller adds further keys and
// passes it to make_box, which frees it.
t_dictionary *box_dictionary(const char *vylclass, double x, double y, double w, double h)
{
    t_dictionary *d = dictionary_new();
    t_atom at[4];
    atom_setfloat(at, x);
    atom_setfloat(at + 1, y);
    atom_setfloat(at + 2, w);
    atom_setfloat(at + 3, h);
    dictionary_appendsym(d, sym("vylclass"), sym(vylclass));
    dictionary_appendatoms(d, sym("patching_rect"), 4, at);
    return d;
}

void append_floats(t_dictionary *d, const char *key, std::initializer_list<double> values)
{
    std::vector<t_atom> atoms(values.size());
    size_t k = 0;
    for (double v : values)
        atom_setfloat(&atoms[k++], v);
    dictionary_appendatoms(d, sym(key), long(atoms.size()), atoms.data());
}

// Makes the table box at the place lay_out will give it in a 600 by 600 view: 30 down, 570 high.
// If the box can't be made, viewer stays null and make_windowpatcher reports failure.
void make_viewer(t_parameter_map_window *x)
{
    t_dictionary *d = box_dictionary("parameter_map_windata", 0, 30, 600, 570);
    dictionary_appendsym(d, sym("fontname"), sym("Arial"));
    dictionary_appendfloat(d, sym("fontsize"), 12);
    dictionary_appendfloat(d, sym("rowheight"), 18);
    append_floats(d, "selectcolor", {0.57, 0.54, 0.31, 1});
    t_object *box = make_box(x->windowpatcher, d);
    x->viewer = box ? jbox_get_object(box) : nullptr;
    if (!x->viewer)
        return;
    object_attach_byptr_register(x, x->viewer, sym("nobox"));
    object_attr_setobj(x->viewer, sym("owner"), &x->ob);
}

void make_tab(t_parameter_map_window *x);

t_symbol *title_of(t_parameter_map_window *x)
{
    // A missing patcher or name gives an empty string, so the title is then just the fixed words.
    t_symbol *name = x->patcher ? object_attr_getsym(x->patcher, sym("name")) : nullptr;
    return param_window_title("Mappings in %s", name ? name->s_name : "");
}

bool make_windowpatcher(t_parameter_map_window *x)
{
    const double rect[4] = {600, 100, 600, 600};
    x->windowpatcher = param_window_patcher(rect, title_of(x), sym("mappings"));
    if (!x->windowpatcher)
        return false;
    t_jrgba bg = {1, 1, 1, 1};
    jcolor_getcolor(sym("inspector_background"), &bg, nullptr);
    t_atom colour[4];
    // Steps through the colour as four numbers in a row, which relies on red being its first field
    // and the others following it directly.
    for (int k = 0; k < 4; ++k)
        atom_setfloat(colour + k, (&bg.red)[k]);
    object_attr_setvalueof(x->windowpatcher, sym("bgcolor"), 4, colour);
    jcolor_linkcolor(x->windowpatcher, sym("inspector_background"), sym("locked_bgcolor"));
    object_attr_setlong(x->windowpatcher, sym("enablehscroll"), 0);
    object_attr_setlong(x->windowpatcher, sym("enablevscroll"), 0);
    // From here on the freeing of the window patcher is reported to window_notify, which lets
    // forget drop the pointers to it and its boxes.
    object_attach_byptr_register(x, x->windowpatcher, sym("nobox"));
    make_viewer(x);
    make_tab(x);
    // The viewer is the one box the window can't do without; a missing tab or line leaves their
    // pointers null and the window still opens.
    return x->viewer != nullptr;
}

/* The tab and its line span the window; a view lays them out again. */
void make_tab(t_parameter_map_window *x)
{
    const double w = 600;
    // The line covers 29 to 31, so it overlaps the last unit of the tab above, which ends at 30,
    // and the first of the table below.
    t_dictionary *line = box_dictionary("sorn.line", 0, 29, w, 2);
    append_floats(line, "linecolor", {0.5, 0.5, 0.5, 1.0});
    t_object *linebox = make_box(x->windowpatcher, line);
    x->line = linebox ? jbox_get_object(linebox) : nullptr;
    if (x->line)
        object_attach_byptr_register(x, x->line, sym("nobox"));

    t_dictionary *d = box_dictionary("tab", 0, 0, w, 30);
    dictionary_appendfloat(d, sym("fontsize"), 11.6);
    dictionary_appendsym(d, sym("fontname"), systemfontname());
    dictionary_appendsym(d, sym("fontface"), sym("bold"));
    // tab_changed reads these by position, so the order must stay MIDI first and Keyboard second.
    t_atom tabs[2];
    atom_setsym(tabs, sym("MIDI"));
    atom_setsym(tabs + 1, sym("Keyboard"));
    dictionary_appendatoms(d, sym("tabs"), 2, tabs);
    for (const char *one : {"mode", "valign", "segmented", "colorselectedtext"})
        dictionary_appendlong(d, sym(one), 1);
    dictionary_appendsym(d, sym("annotation_name"), gensym_tr("View Selector"));
    dictionary_appendsym(d, sym("annotation"), gensym_tr("Use this tab to filter the mappings you are viewing"));
    t_object *tabbox = make_box(x->windowpatcher, d);
    x->tab = tabbox ? jbox_get_object(tabbox) : nullptr;
    if (!x->tab)
        return;
    jcolor_linkcolor(x->tab, sym("toolbar_enabled_off"), sym("tabcolor"));
    jcolor_linkcolor(x->tab, sym("inspector_tab"), sym("htabcolor"));
    object_attach_byptr_register(x, x->tab, sym("nobox"));
    // A fresh tab knows nothing of the filter picked in window_new, so it is brought in line here.
    show_filter(x, x->filter);
}

void lay_out(t_parameter_map_window *x)
{
    t_rect r = {0, 0, 0, 0};
    // Without a view, or when its rectangle can't be read, the boxes keep the places they have.
    if (!x->view || patcherview_get_rect(x->view, &r) != KERNEL_ERR_NONE)
        return;
    if (x->viewer) {
        // The table takes what is left under the tab: a view 400 high gives it 370, and one of 30
        // or less gives it 0, never a negative height.
        t_rect below = {0, 30, r.width, r.height > 30 ? r.height - 30 : 0};
        jbox_set_rect_for_view(x->viewer, x->view, &below);
    }
    if (x->line) {
        t_rect line = {0, 29, r.width, 2};
        jbox_set_patching_rect(x->line, &line);
    }
    if (x->tab) {
        t_rect top = {0, 0, r.width, 30};
        jbox_set_patching_rect(x->tab, &top);
    }
}

/* A view and the window object find each other under one key. */
void forget_stored(t_object *holder, t_parameter_map_window *x)
{
    t_object *stored = nullptr;
    // Removes the entry only when it is this very window, so one stored by another window under
    // the same key is left in place.
    if (holder && object_obex_lookup(holder, window_key(), &stored) == KERNEL_ERR_NONE && stored == &x->ob)
        object_obex_chuck(holder, window_key());
}

void free_view(t_parameter_map_window *x)
{
    if (t_object *view = x->view) {
        // The pointer is cleared and the view detached before it is freed, so its "free" notice
        // doesn't come back to this object while it is dealing with the same view.
        x->view = nullptr;
        detach(x, view);
        forget_stored(view, x);
        object_free(view);
    }
}

// Replaces the view: the former one is freed first, so a pointer to it from an earlier call is
// dead. The window patcher is reused, or built again if it was freed meanwhile. Returns null when
// the patcher or the view can't be made.
t_object *window_makepatcherview(t_parameter_map_window *x, long sidebar)
{
    free_view(x);
    if (!x->windowpatcher && !make_windowpatcher(x))
        return nullptr;
    if (!sidebar) {
        object_attr_setsym(x->windowpatcher, sym("toolbarid"), sym("mappings_notitle"));
        // The window must be brought up before its first view is fetched; a patcher that isn't
        // shown may have none yet. The sidebar branch makes a view of its own and opens no window.
        object_method(x->windowpatcher, sym("vis"));
        x->view = jpatcher_get_firstview(x->windowpatcher);
    } else {
        t_atom args[2];
        atom_setobj(args, x->windowpatcher);
        atom_setsym(args + 1, sym(""));
        x->view = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("patcherview"), 2, args));
    }
    if (!x->view)
        return nullptr;
    object_attach_byptr_register(x, x->view, sym("nobox"));
    object_attr_setobj(x->view, sym("owner"), &x->ob);
    // The boxes were made for a width of 600, so they are fitted at once and don't have to wait
    // for the first resize.
    lay_out(x);
    return x->view;
}

// ---- Messages ----

void window_clear(t_parameter_map_window *x)
{
    // Both lists are emptied. The viewer still remembers an edited mapping, which is how its
    // selection outlives a clear followed by new rows.
    x->kept->clear();
    if (t_parameter_map_windata *viewer = viewer_of(x))
        map_windata_setrows(viewer, {});
}

void window_addsomerows(t_parameter_map_window *x, long count, const t_parameter_mapinfo *rows)
{
    // Replaces the list and doesn't add to it. Null rows or a count of 0 or less produce an empty
    // range, which empties kept and then the table.
    x->kept->assign(rows, rows + (rows && count > 0 ? count : 0));
    refilter(x);
}

t_object *window_getviewer(t_parameter_map_window *x, t_object **out)
{
    if (out)
        *out = x->viewer;
    return x->viewer;
}

t_object *window_getpatcherview(t_parameter_map_window *x)
{
    return x->view;
}

// Drops whichever pointer refers to the given object. Apart from the window patcher, each is
// cleared by itself, and the rest of the window goes on without it.
void forget(t_parameter_map_window *x, t_object *from)
{
    detach(x, from);
    if (from == x->windowpatcher) {
        // The boxes and the view depend on the window patcher, so they are detached and cleared
        // with it; their own notices are then no longer needed.
        detach(x, x->view);
        detach(x, x->viewer);
        detach(x, x->tab);
        detach(x, x->line);
        x->windowpatcher = x->view = x->viewer = x->tab = x->line = nullptr;
    } else if (from == x->view) {
        x->view = nullptr;
    } else if (from == x->viewer) {
        x->viewer = nullptr;
    } else if (from == x->tab) {
        x->tab = nullptr;
    } else if (from == x->line) {
        x->line = nullptr;
    } else if (from == x->table) {
        x->table = nullptr;
    }
}

void window_notify(t_parameter_map_window *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    auto *from = static_cast<t_object *>(sender);
    if (msg == sym("free")) {
        if (from == x->patcher) {
            // Cleared first, so that window_free doesn't detach from it a second time. x is gone
            // after object_free, and nothing may follow that uses it.
            x->patcher = nullptr;
            detach(x, from);
            object_free(&x->ob); // the window goes with its patcher
        } else {
            forget(x, from);
        }
    } else if (msg == sym("selectedrow") && from == x->viewer) {
        parameter_map_setlearning_forparameter(x->patcher, static_cast<t_symbol *>(data));
    } else if (msg == sym("updatewindow") && from == x->table) {
        // The table's notice is answered with a request that names this window, so the table can
        // address its reply to it.
        object_method(x->table, sym("updatewindow"), &x->ob);
    } else if (msg == sym("updatefilter") && from == x->table) {
        show_filter(x, static_cast<t_symbol *>(data));
    } else if (msg == sym("attr_modified") && data) {
        // For this message data is the changed attribute, whose name has to be asked for. Only a
        // view's rect and the tab's activetab matter here.
        auto *name = static_cast<t_symbol *>(object_method(data, sym("getname")));
        if (from == x->view && name == sym("rect"))
            lay_out(x);
        else if (from == x->tab && name == sym("activetab"))
            tab_changed(x);
    }
}

// ---- Commands ----

t_object *controller_of(t_parameter_map_window *x)
{
    return x->patcher ? jpatcher_get_controller(x->patcher) : nullptr;
}

/* Undo and redo take back only mapping edits, and name them. */
long history_enabled(t_parameter_map_window *x, const char *command, const char *label, bool undo)
{
    t_object *c = controller_of(x);
    // The category is asked for only if there is something to undo or redo. When the top step
    // belongs to another kind of edit, the command is disabled and steps below it are not
    // searched.
    const bool can = c && object_method(c, sym(undo ? "canundo" : "canredo")) &&
                     static_cast<t_symbol *>(object_method(c, sym(undo ? "topundocategory" : "topredocategory"))) ==
                         sym("parameter_map");
    if (can) {
        // The menu text is rebuilt from the bare label on each call, so names don't pile up:
        // "Undo" with a step named "Move" becomes "Undo Move". With no name the label stands
        // alone.
        std::string text = str_tr(label);
        const char *name = undo ? jpatchercontroller_topundoname(c) : jpatchercontroller_topredoname(c);
        if (name && *name)
            text += std::string(" ") + name;
        jmenu_command_settext(sym(command), text.c_str());
    }
    return can;
}

long can_undo(t_parameter_map_window *x, long *)
{
    return history_enabled(x, "undo", "Undo", true);
}

long can_redo(t_parameter_map_window *x, long *)
{
    return history_enabled(x, "redo", "Redo", false);
}

long always(t_parameter_map_window *, long *)
{
    return 1;
}

long if_selected(t_parameter_map_window *x, long *)
{
    t_parameter_map_windata *viewer = viewer_of(x);
    return viewer && viewer->dv && jdataview_selectedrowcount(viewer->dv) > 0;
}

long if_any(t_parameter_map_window *x, long *)
{
    // Counts the kept mappings, not the visible rows. With two key mappings and the MIDI tab open,
    // the table is empty but removing all is still offered.
    return !x->kept->empty();
}

// Stays enabled and uses the check mark to tell whether this window's view has the focus.
long can_title(t_parameter_map_window *x, long *checked)
{
    *checked = x->view && object_method(x->view, sym("hasfocus")) ? 1 : 0;
    return 1;
}

void act_removemap(t_parameter_map_window *x)
{
    if (t_parameter_map_windata *viewer = viewer_of(x)) {
        // Copies are taken before anything is deleted, because a refill during the deletion would
        // free the rows they came from.
        const std::vector<t_parameter_mapinfo> chosen = map_windata_selected(viewer);
        if (!chosen.empty())
            parameter_map_deletemaps_list(x->patcher, chosen.data(), long(chosen.size()));
    }
}

void act_removeall(t_parameter_map_window *x)
{
    // Passes on the patcher alone, so the tab's filter does not limit what is removed.
    parameter_map_deletemaps(x->patcher);
}

void act_undo(t_parameter_map_window *x)
{
    // No test for a null controller here: can_undo has to have said yes first, as it does so only
    // when there is one.
    object_method(controller_of(x), sym("undo"));
}

void act_redo(t_parameter_map_window *x)
{
    object_method(controller_of(x), sym("redo"));
}

void act_save(t_parameter_map_window *x)
{
    parameter_map_savemappings(x->patcher, nullptr);
}

void act_load(t_parameter_map_window *x)
{
    parameter_map_loadmappings(x->patcher, nullptr);
}

void act_closesidebar(t_parameter_map_window *x)
{
    // The message goes to the view of the patcher that owns the mappings, not to x->view, which is
    // merely what that sidebar may be showing.
    if (t_object *view = x->patcher ? jpatcher_get_firstview(x->patcher) : nullptr)
        object_method(view, sym("closesidebar"));
}

void act_nothing(t_parameter_map_window *) {}

// Each entry joins a command's name, its action and the test that enables it. WindowCommands turns
// the table into class methods in parameter_map_window_initclass.
struct MapWindowCommands {
    using Window = t_parameter_map_window;
    static constexpr WindowCommand<t_parameter_map_window> commands[] = {
        {"removemap", act_removemap, if_selected},
        {"removeallmaps", act_removeall, if_any},
        {"undo", act_undo, can_undo},
        {"redo", act_redo, can_redo},
        {"savemappings", act_save, always},
        {"loadmappings", act_load, always},
        {"closesidebar", act_closesidebar, always},
        {"titleenabler", act_nothing, can_title},
    };
    static bool ready(t_parameter_map_window *x)
    {
        // The actions use x->patcher without checking it, so this is the condition they rest on.
        return x->patcher != nullptr;
    }
};

// ---- Life ----

void *window_new(t_symbol *, long argc, t_atom *argv)
{
    // A missing argument or one that isn't an object gives null. The window needs both, the table
    // first and the patcher second; with either absent, nothing is allocated.
    auto object_at = [&](long k) {
        return argc > k && argv && atom_gettype(argv + k) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(argv + k))
                                                                           : nullptr;
    };
    t_object *table = object_at(0), *patcher = object_at(1);
    auto *x = table && patcher ? static_cast<t_parameter_map_window *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    x->table = table;
    x->patcher = patcher;
    x->kept = new std::vector<t_parameter_mapinfo>;
    // Needs x->patcher, and has to come before make_windowpatcher, whose tab is set from the
    // filter.
    x->filter = first_filter(x);
    if (!make_windowpatcher(x)) {
        // Runs window_free on a half-built window, which works because kept is already there and
        // the other pointers are tested.
        object_free(x);
        return nullptr;
    }
    object_attach_byptr_register(x, patcher, sym("nobox"));
    object_attach_byptr_register(x, table, sym("nobox"));
    // Sent last, so that rows arriving in reply find kept, the filter and the viewer in place.
    object_method(table, sym("updatewindow"), &x->ob);
    return x;
}

void window_free(t_parameter_map_window *x)
{
    // The table's entry for this window is removed while the pointer to the table is still known,
    // or a later lookup would find a freed object.
    if (x->table)
        forget_stored(x->table, x);
    detach(x, x->table);
    detach(x, x->patcher);
    if (t_object *view = x->view) { // it goes with the window patcher
        x->view = nullptr;
        detach(x, view);
        forget_stored(view, x);
    }
    if (t_object *patcher = x->windowpatcher) {
        // Detaches from the window patcher and its boxes before freeing it, so their notices don't
        // reach an object that is being destroyed.
        forget(x, patcher);
        object_free(patcher);
    }
    delete x->kept;
}

} // namespace
} // namespace vyl::paramwindows

using namespace vyl::paramwindows;

void parameter_map_window_initclass(void)
{
    if (s_class)
        return;
    // The table box's class has to exist before a window is made, since make_viewer creates that
    // box by its class name.
    parameter_map_windata_initclass();
    t_class *c = class_new("parameter_map_window", as_method(window_new), as_method(window_free),
                           sizeof(t_parameter_map_window), nullptr, ATOMTYPE_GIMME, 0);
    const struct {
        method fn;
        const char *name;
    } cant[] = {
        {as_method(window_addsomerows), "addsomerows"},
        {as_method(window_notify), "notify"},
        {as_method(window_getviewer), "getviewer"},
        {as_method(window_getpatcherview), "getpatcherview"},
        {as_method(window_makepatcherview), "makepatcherview"},

        {as_method(window_clear), "clear"},
    };
    for (const auto &m : cant)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    WindowCommands<MapWindowCommands>::add_to(c);
    class_register(gensym("nobox"), c);
    // window_new allocates from s_class, and a second call of this function returns early once it
    // is set.
    s_class = c;
}
