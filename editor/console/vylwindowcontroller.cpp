/*
 * The Console window controller: its patcher with the viewer box, the
 * stand-alone window and its geometry, the commands of the Console's
 * menus and the notices it follows.
 */
#include "vylwindowcontroller.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "event_viewer_model.h"
#include "searchrow.h"
#include "vylviewerbox.h"
#include "vylwindowcontroller_listener.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/console.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/fontpanel_client.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/object_reveal.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/clock.h"
#include "vyl/jcommand.h"
#include "vyl/patcherview.h"
#include "vyl/defer.h"
#include "vyl/jpatcher.h"
#include "vyl/registration.h"
#include "vyl/path.h"
#include "vyl/preferences.h"
#include "vyl/sysfile.h"
#include "vyl/internal/sysfile.h"
#include "vyl/translation.h"

// The state of one Console, stand-alone or in a sidebar. The t_object header has to stay the first
// member: &x->ob is passed on as the object itself, and vylwindow_showoutput casts an owner object
// straight back to this type. The patcher is the owned root of the rest, as the viewer box and the
// search rows' boxes live in it and go when it is freed.
struct _vylwindowcontroller {
    t_object ob;
    t_object *patcher;
    // Null until vylwindowcontroller_vis makes the view; the geometry, the layout and the window
    // lookup all do nothing while it is.
    t_object *patcherview;
    // This and rootpatcherview describe the patcher window whose sidebar holds the Console. They
    // are filled by the "indrawer" notice and null before it.
    t_object *rootpatcher;
    t_object *rootpatcherview;
    // Null when the patcher could not be made or the box is not of the viewer class, so each
    // command that uses it tests it first.
    t_vylviewerbox *viewer;
    // Started again by vylwindowcontroller_updaterect on each change of the stand-alone window; it
    // fires save_task.
    t_clock *saveclock;
    char onlyerrors;
    char sidebarpatcherfilter;
    char menubusy;
    char now;
    char showtimestamps;
    char insidebar;
    // Held by pointer because object_alloc hands out plain memory on which no C++ constructor
    // runs; vylwindowcontroller_new creates it and controller_free deletes it.
    std::vector<t_searchrow *> *searchrows; // top first
    // Owned, and at most one. Only a Console shown in its own window gets one; in a sidebar it
    // stays null.
    VylWindowControllerComponentListener *listener;
};

namespace {

t_class *s_class = nullptr;
// The one Console with a window of its own, or null. Comparing a controller with it decides
// whether a setting or a rectangle is also written to the preferences; sidebar Consoles keep
// theirs to themselves.
t_vylwindowcontroller *s_standalone = nullptr;
/* After a window drag stops, the preferences are saved once, this late. */
constexpr double k_save_delay_ms = 500;
/* The file type the Console saves: four characters, "TEXT". */
constexpr t_fourcc k_text_type = 0x54455854;

// gensym answers the same pointer for the same name, which is why symbols are compared with ==
// throughout.
t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Looked up afresh on each call rather than kept, since the symbol may be bound to nothing; most
// callers test for null.
t_object *application()
{
    return sym("vyl")->s_thing;
}

VylWindowEventViewerModel *model_of(t_vylwindowcontroller *x)
{
    return x->viewer ? vylviewerbox_model(x->viewer) : nullptr;
}

// The sidebar form is the translated title in lower case, "Vyl Console" giving "vyl console". The
// lambda takes unsigned char because tolower is undefined for the negative values a plain char can
// hold in UTF-8 text.
std::string title_for(long insidebar)
{
    std::string title = str_tr("Vyl Console");
    if (insidebar)
        std::transform(title.begin(), title.end(), title.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
    return title;
}

// Called from the clock's task, so the write to disk is put off to the low priority queue instead
// of being done inside the clock callback. The lambda captures nothing, which lets the unary plus
// turn it into a plain function pointer.
void save_preferences_later(t_vylwindowcontroller *)
{
    defer_low(nullptr, as_method(+[](t_object *, t_symbol *, short, t_atom *) { preferences_savenow(); }), nullptr, 0,
              nullptr);
}

/* ---- The patcher and its viewer ---- */

t_object *make_patcher(long insidebar, double rect[4])
{
    const std::string title = title_for(insidebar);
    t_dictionary *d = dictionary_sprintf("@defrect %.6f %.6f %.6f %.6f @title \"%s\" @bgcolor 0.999 0.999 0.999 1. "
                                         "@presentation 0 @noedit 1 @toolbarid %s @defaultfocusbox thevylviewer",
                                         rect[0], rect[1], rect[2], rect[3], title.c_str(),
                                         insidebar ? "sidebarvylwindow" : "standalonevylwindow");
    if (!d)
        return nullptr;
    t_atom arg;
    atom_setobj(&arg, d);
    auto *patcher = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 1, &arg));
    // The dictionary was only the argument of the constructor and is freed on both paths, before
    // the result is tested.
    object_free(d);
    if (!patcher)
        return nullptr;
    object_attr_setlong(patcher, sym("locked"), 1);
    object_attr_setlong(patcher, sym("enablehscroll"), 0);
    object_attr_setlong(patcher, sym("enablevscroll"), 0);
    return patcher;
}

// Fills x->patcher and x->viewer. On failure it leaves x->patcher null, which
// vylwindowcontroller_vis tests before it makes a view. The viewer starts at the saved width and
// height and is fitted to the real view later, by vylwindowcontroller_resized.
void vylwindowcontroller_makepatcher(t_vylwindowcontroller *x, long insidebar)
{
    double rect[4];
    vylwindow_getsavedrect(rect);
    x->patcher = make_patcher(insidebar, rect);
    if (!x->patcher)
        return;
    t_object *box =
        newobject_sprintf(x->patcher,
                          "@vylclass vylviewerbox @patching_rect 0 0 %.6f %.6f @fontname \"%s\" "
                          "@fontsize %.2f @globalvylwindow 1 @showcontextmenu 1 @varname thevylviewer",
                          rect[2], rect[3], vylwindow_getfontname()->s_name, double(vylwindow_getfontsize()));
    // Without the viewer's class the box is a placeholder: no viewer then.
    x->viewer = box && object_classname(box) == sym("vylviewerbox") ? reinterpret_cast<t_vylviewerbox *>(box) : nullptr;
    // The font panel starts from the font the rows are shown in.
    fontpanel_clientwindow_setfontinfo(&x->ob, vylwindow_getfontname(), 0, double(vylwindow_getfontsize()));
    // The patcher is registered, under a fresh unique name if it has none that is known, before
    // the controller attaches to it. The attachment brings the "free" notice on which the
    // controller frees itself.
    if (!object_findregistered(sym("nobox"), object_attr_getsym(x->patcher, sym("name"))))
        object_register(sym("nobox"), symbol_unique(), x->patcher);
    object_attach_byptr(x, x->patcher);
    if (x->viewer)
        vylviewerbox_setcontroller(x->viewer, &x->ob);
}

/* Each search row is a strip this high above the viewer. */
constexpr double k_search_row_height = 30;

/* The search rows stack at the top; the viewer fills the view below them. */
void vylwindowcontroller_resized(t_vylwindowcontroller *x)
{
    double width = 0, height = 0;
    if (!vylwindowcontroller_getviewsize(x, &width, &height) || height < 1)
        return;
    for (t_searchrow *row : *x->searchrows)
        searchrow_resized(row);
    if (!x->viewer)
        return;
    const double top = k_search_row_height * double(x->searchrows->size());
    t_rect r = {0, top, width, height - top};
    jbox_set_patching_rect(reinterpret_cast<t_object *>(x->viewer), &r);
}

/* ---- Search rows ---- */

void rebuild_filters(t_vylwindowcontroller *x)
{
    VylWindowEventViewerModel *model = model_of(x);
    if (!model)
        return;
    model->clearFilterList();
    for (t_searchrow *row : *x->searchrows) {
        const t_atom *value = searchrow_getvalue(row);
        // A long stands for a row with no symbol or object to filter by, so the row adds nothing
        // to any list.
        if (value->a_type == ATOMTYPE_LONG)
            continue;
        switch (searchrow_getcriterion(row)) {
        case searchrow_class:
            if (value->a_type == ATOMTYPE_SYM && value->a_w.w_sym != sym(""))
                model->classList.push_back(value->a_w.w_sym);
            break;
        case searchrow_patcher:
            if (value->a_type == ATOMTYPE_OBJ && value->a_w.w_obj)
                model->patcherList.push_back(value->a_w.w_obj);
            break;
        case searchrow_object:
            if (value->a_type == ATOMTYPE_OBJ && value->a_w.w_obj)
                model->objectList.push_back(value->a_w.w_obj);
            break;
        default: break;
        }
    }
    // The model is told once, after all the lists are complete, and the viewer is redrawn after
    // that. The viewer cannot be null here, because model_of found a model through it.
    model->filterChanged();
    vylviewerbox_refresh(x->viewer);
}

/* A new row after `after`, or at the top for null. */
t_searchrow *insert_row(t_vylwindowcontroller *x, t_searchrow *after)
{
    t_searchrow *row = searchrow_new(&x->ob);
    if (!row)
        return nullptr;
    auto &rows = *x->searchrows;
    // A null or unknown `after` is not found and puts the row at the top. With rows A, B and
    // `after` A, the new row lands between them.
    auto at = std::find(rows.begin(), rows.end(), after);
    rows.insert(at == rows.end() ? rows.begin() : at + 1, row);
    // The row joins the list before the layout, which counts it and makes room for it, and is
    // updated only once it has its place.
    vylwindowcontroller_resized(x);
    searchrow_update(row);
    return row;
}

// Takes the row out of the list first, so nothing that walks the list meets a row being freed. Its
// boxes are freed one by one because the patcher lives on. A row that is not in the list is left
// alone.
void delete_row(t_vylwindowcontroller *x, t_searchrow *row)
{
    auto &rows = *x->searchrows;
    auto found = std::find(rows.begin(), rows.end(), row);
    if (found == rows.end())
        return;
    rows.erase(found);
    searchrow_freeobjects(row);
    object_free(row);
}

void cmd_insertsearchrow(t_vylwindowcontroller *x, t_searchrow *after)
{
    insert_row(x, after);
}

// After the row is gone the rows below move up, the viewer grows by 30, and the filters are made
// again without the row's value.
void cmd_deletesearchrow(t_vylwindowcontroller *x, t_searchrow *row)
{
    delete_row(x, row);
    vylwindowcontroller_resized(x);
    rebuild_filters(x);
}

void cmd_addsearchrow(t_vylwindowcontroller *x)
{
    insert_row(x, nullptr);
}

void cmd_searchchanged(t_vylwindowcontroller *x)
{
    rebuild_filters(x);
}

/* The patcher shown by the sidebar's active tab changed. */
void update_active_patcher(t_vylwindowcontroller *x, t_object *patcher)
{
    // A row that follows shows its new value; its update rebuilds the filters.
    for (t_searchrow *row : *x->searchrows)
        if (searchrow_followpatcher(row, patcher))
            searchrow_update(row);
    // With the sidebar's patcher filter on, the rows shown are limited to the newly active
    // patcher. The model gets the patcher before rebuild_filters, which makes it filter again. A
    // null patcher leaves the former limit in place.
    VylWindowEventViewerModel *model = model_of(x);
    if (x->sidebarpatcherfilter && patcher && model) {
        model->exclusivePatcher = patcher;
        rebuild_filters(x);
    }
}

/* ---- The window's geometry ---- */

juce::Component *window_component(t_vylwindowcontroller *x)
{
    t_object *window = nullptr;
    if (x->patcherview)
        object_method(x->patcherview, sym("getwind"), &window);
    void *component = nullptr;
    if (window)
        object_method(window, sym("getcomponent"), &component);
    return static_cast<juce::Component *>(component);
}

// Does nothing when a listener is already there, so showing the window again does not add a
// second. Without a component no listener is made, and a later call can try again.
void vylwindowcontroller_addlistener(t_vylwindowcontroller *x)
{
    if (x->listener)
        return;
    juce::Component *component = window_component(x);
    if (!component)
        return;
    x->listener = new VylWindowControllerComponentListener(x);
    component->addComponentListener(x->listener);
}

// Can be called repeatedly: forget_standalone, patcher_freed and controller_free may all run for
// one Console, and after the first call the listener is null. The listener is deleted even when
// the component is no longer found.
void vylwindowcontroller_removelistener(t_vylwindowcontroller *x)
{
    if (!x->listener)
        return;
    if (juce::Component *component = window_component(x))
        component->removeComponentListener(x->listener);
    delete x->listener;
    x->listener = nullptr;
}

void save_task(t_vylwindowcontroller *x)
{
    save_preferences_later(x);
}

/* ---- Commands ---- */

long selected_count(t_vylwindowcontroller *x)
{
    return x->viewer ? vylviewerbox_numselectedrows(x->viewer) : 0;
}

long cmd_copy(t_vylwindowcontroller *x)
{
    if (x->viewer && selected_count(x) > 0)
        vylviewerbox_copyfromrows(x->viewer, vylviewerbox_makeselectedarray(x->viewer));
    return 1;
}

void cmd_clr(t_vylwindowcontroller *x)
{
    if (x->viewer && selected_count(x) > 0)
        vylviewerbox_deleteselectedrows(x->viewer);
}

// The copy comes first, because cmd_clr removes the very rows that are to be copied.
void cmd_cut(t_vylwindowcontroller *x)
{
    cmd_copy(x);
    cmd_clr(x);
}

void cmd_selectall(t_vylwindowcontroller *x)
{
    if (x->viewer)
        vylviewerbox_selectallrows(x->viewer);
}

// Flips the filter and passes the new state to the viewer. Only the stand-alone Console writes it
// to the preference, from which vylwindowcontroller_new starts the next one; a sidebar starts with
// 0.
void cmd_showonlyerrors(t_vylwindowcontroller *x)
{
    x->onlyerrors = !x->onlyerrors;
    if (x->viewer)
        object_method(x->viewer, sym("showonlyerrors"), reinterpret_cast<void *>(t_atom_long(x->onlyerrors)));
    if (x == s_standalone)
        *vylwindow_onlyerrorspref() = x->onlyerrors;
}

void cmd_showtimestamps(t_vylwindowcontroller *x)
{
    x->showtimestamps = !x->showtimestamps;
    if (VylWindowEventViewerModel *model = model_of(x)) {
        model->showTimes = x->showtimestamps != 0;
        // The time column changes the width the rows need, so the model measures again before the
        // viewer is redrawn.
        model->widthChanged();
        vylviewerbox_refresh(x->viewer);
    }
    if (x == s_standalone)
        *vylwindow_showtimepref() = x->showtimestamps;
}

// Switching it on also jumps to the last row at once, without waiting for the next message.
// Switching it off does not move the view.
void cmd_now(t_vylwindowcontroller *x)
{
    x->now = !x->now;
    if (x->now && x->viewer)
        object_method(x->viewer, sym("scrolltoend"));
}

void cmd_reveal(t_vylwindowcontroller *x)
{
    if (selected_count(x) == 1)
        postrow_reveal(vylviewerbox_firstselected(x->viewer));
}

// Empties the global store, which the other Consoles show too, whichever controller got the
// command.
void cmd_clearall(t_vylwindowcontroller *)
{
    vylwindow_clear(vylwindow_global());
}

/* Writes the UTF-8 text of the rows the viewer shows; nothing when it
   shows none.  A file that cannot be made is said so, and -1 answered. */
long cmd_saveto(t_vylwindowcontroller *x, char *name, short path)
{
    VylWindowEventViewerModel *model = model_of(x);
    if (!model || !name)
        return -1;
    std::vector<Postrow *> rows = model->shownRows();
    char *text =
        rows.empty() ? nullptr : vylwindow_gettext(vylviewerbox_store(x->viewer), rows.data(), long(rows.size()));
    if (!text || !*text) {
        sysmem_freeptr(text);
        return 0;
    }
    t_filehandle file = nullptr;
    if (short err = path_createsysfile(name, path, k_text_type, &file)) {
        if (err != PATH_ERR_READ_ONLY) // a read-only file was said already
            error("could not save %s", name);
        sysmem_freeptr(text);
        return -1;
    }
    // The length counts bytes, not characters, and leaves out the terminating zero: "é" in UTF-8
    // counts as 2.
    t_ptr_size length = std::char_traits<char>::length(text);
    const t_kernel_err written = sysfile_write(file, &length, text);
    // The file is closed even after a failed write. Its result counts as much as that of the
    // write, since the old file is replaced only at this point.
    const t_kernel_err closed = sysfile_close(file); // the new file takes the old one's place
    sysmem_freeptr(text);
    if (written != KERNEL_ERR_NONE || closed != KERNEL_ERR_NONE) {
        error("could not save %s", name);
        return -1;
    }
    return 0;
}

// Offers a single type. The array is allocated for the caller and not kept here; on failure -1 is
// answered and the count is left unset.
long cmd_gettypelist(t_object *, long *count, t_fourcc **types)
{
    if (!count || !types)
        return -1;
    *types = reinterpret_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
    if (!*types)
        return -1;
    (*types)[0] = k_text_type;
    *count = 1;
    return 0;
}

// Copies five characters, ".txt" and its terminating zero, so the caller's buffer must hold at
// least five.
long cmd_getdefext(t_vylwindowcontroller *, char *extension)
{
    if (extension)
        std::char_traits<char>::copy(extension, ".txt", 5);
    return 0;
}

long cmd_getdeftype(t_vylwindowcontroller *, t_fourcc *type)
{
    if (type)
        *type = k_text_type;
    return 0;
}

long cmd_caninspect(t_vylwindowcontroller *)
{
    return 1;
}

/* The search field's text, as UTF-8. */
void cmd_performsearch(t_vylwindowcontroller *x, const char *text)
{
    if (!x->viewer)
        return;
    object_method(x->viewer, sym("textfilter"), text ? text : "");
    vylviewerbox_refresh(x->viewer);
}

/* The font panel changed the client font: the rows take it, and the
   stand-alone Console keeps it as the console font. */
void cmd_fontinfochanged(t_vylwindowcontroller *x)
{
    t_symbol *name = nullptr;
    double size = 0;
    fontpanel_clientwindow_getfontinfo(&x->ob, &name, &size, nullptr);
    vylwindowcontroller_setfont(x, name, size);
}

void cmd_refreshcommands(t_vylwindowcontroller *x)
{
    t_object *view = x->patcher ? jpatcher_get_firstview(x->patcher) : nullptr;
    if (view)
        object_method(view, sym("commandupdate"));
}

t_object *first_view(t_vylwindowcontroller *x)
{
    return x->patcher ? jpatcher_get_firstview(x->patcher) : nullptr;
}

// Answers 1 whether or not there was a window to send to, so the result says nothing about
// success.
long send_to_window(t_vylwindowcontroller *x, const char *selector)
{
    if (t_object *window = vylwindowcontroller_getwind(x))
        object_method(window, sym(selector));
    return 1;
}

long cmd_windsave(t_vylwindowcontroller *x)
{
    return send_to_window(x, "save");
}

long cmd_windsaveas(t_vylwindowcontroller *x)
{
    return send_to_window(x, "saveas");
}

// The view at the root of the window that holds this view. It equals the view itself when that is
// the root, a comparison that cmd_dialog and dialog_enabled are built on.
t_object *root_of(t_object *view)
{
    t_object *root = nullptr;
    if (view)
        object_method(view, sym("rootpatcherview"), &root);
    return root;
}

// Works on the window the user is in, found through the application, and not on the controller's
// own window.
void cmd_closesidebar(t_vylwindowcontroller *)
{
    if (t_object *root = root_of(vylwindowcontroller_activepatcherview()))
        object_method(root, sym("closesidebar"));
}

// The flag flips even when there is no active patcher to apply it to. When it was switched on that
// way, update_active_patcher applies it at the next change of tab.
void cmd_sidebarpatchervylwindow(t_vylwindowcontroller *x)
{
    x->sidebarpatcherfilter = !x->sidebarpatcherfilter;
    t_object *view = vylwindowcontroller_getactivepatcherview(x);
    t_object *patcher = view ? patcherview_get_patcher(view) : nullptr;
    VylWindowEventViewerModel *model = model_of(x);
    if (!patcher || !model)
        return;
    model->exclusivePatcher = x->sidebarpatcherfilter ? patcher : nullptr;
    model->filterChanged();
    vylviewerbox_refresh(x->viewer);
}

// Stands behind "sidebarsearchbarenabler" and "titleenabler", which perform nothing themselves;
// command_enabled answers for their state.
void cmd_nothing(t_vylwindowcontroller *) {}

/* The object of the first selected row while it lives. */
t_object *selected_object(t_vylwindowcontroller *x)
{
    Postrow *row = selected_count(x) > 0 ? vylviewerbox_firstselected(x->viewer) : nullptr;
    return row ? vylwindow_getlivereference(row->referent, 0) : nullptr;
}

t_object *box_of(t_object *object)
{
    t_object *box = nullptr;
    object_obex_lookup(object, sym("#B"), &box);
    return box;
}

/* The inspector of the window the user works in: for the selected row's
   object, or, from another patcher's sidebar, the window's own. */
long cmd_dialog(t_vylwindowcontroller *x)
{
    t_object *active = vylwindowcontroller_activepatcherview();
    t_object *root = root_of(active);
    const bool selected = selected_count(x) > 0;
    t_object *object = selected_object(x);
    if (selected && !object)
        return 0;
    if (object && active == root) {
        object_inspect(1, &object);
    } else if (object && root) {
        t_atom a;
        atom_setobj(&a, box_of(object));
        object_method_typed(root, sym("inspector"), 1, &a, nullptr);
    } else if (!selected && active == root) {
        return -1;
    } else if (root) {
        object_method_typed(root, sym("inspector"), 0, nullptr, nullptr);
    }
    return 0;
}

// In a view below the root the command is on even without a selection, since cmd_dialog then has
// the window's own inspector to show. At the root it needs exactly one selected row with a live
// object.
bool dialog_enabled(t_vylwindowcontroller *x)
{
    t_object *active = vylwindowcontroller_activepatcherview();
    if (!active)
        return false;
    return active != root_of(active) || (selected_count(x) == 1 && selected_object(x));
}

/* Whether a command of the Console can run now, and its check mark. */
long command_enabled(t_vylwindowcontroller *x, t_symbol *name, long *checked)
{
    const std::string command = name->s_name;
    if (command == "cut" || command == "copy" || command == "clr")
        return selected_count(x) > 0;
    if (command == "reveal")
        return selected_count(x) == 1 && selected_object(x);
    if (command == "dialog")
        return dialog_enabled(x);
    if (command == "showonlyerrors")
        *checked = x->onlyerrors;
    else if (command == "sidebarpatchervylwindow")
        *checked = x->sidebarpatcherfilter;
    else if (command == "now")
        *checked = x->now;
    else if (command == "showtimestamps")
        *checked = x->showtimestamps;
    else if (command == "titleenabler")
        *checked = x->patcherview && object_method(x->patcherview, sym("hasfocus"));
    else if (command != "selectall" && command != "windsaveas" && command != "windsave" && command != "vylclearall" &&
             command != "closesidebar" && command != "sidebarsearchbarenabler" && command != "addsearchrow")
        return -1;
    return 1;
}

/* A command-state query: the Console's own commands are answered here
   (marked handled), others are left to the view. */
long cmd_updatecommand(t_vylwindowcontroller *x, t_symbol *name, t_atom_long *handled)
{
    if (!name)
        return 0;
    // Starts at -1 for "no check mark", so the menu state is set only for commands that put 0 or 1
    // there.
    long checked = -1;
    const long enabled = command_enabled(x, name, &checked);
    if (enabled < 0)
        return 0;
    // Set for a disabled command as well: the answer 0 is then final, whereas 0 without the mark
    // leaves the command to the view.
    if (handled)
        *handled = 1;
    if (checked >= 0)
        jmenu_command_setstate(name, checked != 0);
    return enabled;
}

// Getter of the "selectedboxes" attribute. It gives at most one box, that of the first selected
// row's object, and an error when there is no selection, no live object or no box.
t_kernel_err get_selectedboxes(t_vylwindowcontroller *x, void *, long *count, t_atom **atoms)
{
    t_object *object = x->viewer ? selected_object(x) : nullptr;
    t_object *box = object ? box_of(object) : nullptr;
    if (!box)
        return KERNEL_ERR_GENERIC;
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    atom_setobj(*atoms, box);
    *count = 1;
    return KERNEL_ERR_NONE;
}

/* ---- Notices ---- */

void forget_standalone(t_vylwindowcontroller *x)
{
    vylwindowcontroller_removelistener(x);
    if (t_object *app = application())
        object_detach_byptr(x, app);
    s_standalone = nullptr;
    // While the application is quitting the preference keeps its 1, so a Console open at the end
    // comes back at the next start.
    if (!application() || !object_attr_getlong(application(), sym("quitting")))
        preferences_setlong("vylatstartup", 0);
}

/* The rows' boxes went with the patcher, or go now. */
void free_rows(t_vylwindowcontroller *x, bool withboxes)
{
    for (t_searchrow *row : *x->searchrows) {
        if (withboxes)
            searchrow_freeobjects(row);
        object_free(row);
    }
    x->searchrows->clear();
}

/* The window's component is found through the view: the listener comes
   off it before the view is forgotten. */
void patcher_freed(t_vylwindowcontroller *x)
{
    if (x == s_standalone)
        forget_standalone(x);
    vylwindowcontroller_removelistener(x);
    free_rows(x, false);
    object_detach_byptr(x, x->patcher);
    // Cleared before object_free, because controller_free would otherwise free the patcher a
    // second time. Rows and listener are already gone by then, so its calls for them find nothing
    // to do.
    x->patcher = nullptr;
    x->patcherview = nullptr;
    x->viewer = nullptr;
    object_free(x);
}

t_symbol *modified_attribute(void *data)
{
    return data ? static_cast<t_symbol *>(object_method(data, sym("getname"))) : nullptr;
}

// Marks the messages as seen only when the window that came forward shows this Console. The null
// test on assoc matters because patcherview can be null too, and two nulls would match.
void active_window_changed(t_vylwindowcontroller *x)
{
    t_object *window = object_attr_getobj(application(), sym("activewindow"));
    t_object *assoc = window ? static_cast<t_object *>(object_method(window, sym("getassoc"))) : nullptr;
    if (assoc && assoc == x->patcherview)
        vylwindow_markseen();
}

// Sorts the notices by message and sender. Attachments to the patcher, its view, the root view
// and, for the stand-alone Console, the application bring them here.
t_kernel_err controller_notify(t_vylwindowcontroller *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (msg == sym("free") && sender == x->patcher) {
        // x no longer exists after this call, so nothing below may use it; the else-if chain makes
        // sure of that.
        patcher_freed(x);
    } else if (msg == sym("attr_modified") && sender == x->patcherview && modified_attribute(data) == sym("rect")) {
        vylwindowcontroller_resized(x);
    } else if (msg == sym("attr_modified") && x == s_standalone && sender == application() &&
               modified_attribute(data) == sym("activewindow")) {
        active_window_changed(x);
    } else if (msg == sym("indrawer") && sender == x->patcherview) {
        x->rootpatcher = static_cast<t_object *>(data);
        // Emptied before the question, so that a view that gives no answer leaves null and not an
        // older root.
        x->rootpatcherview = nullptr;
        object_method(x->patcherview, sym("rootpatcherview"), &x->rootpatcherview);
        // Attaching to the root view is what brings the "activetabviewchanged" notices handled
        // below.
        if (x->rootpatcherview)
            object_attach_byptr(x, x->rootpatcherview);
        vylwindowcontroller_resized(x);
    } else if (msg == sym("activetabviewchanged") && sender && sender == x->rootpatcherview) {
        update_active_patcher(x, data ? patcherview_get_patcher(static_cast<t_object *>(data)) : nullptr);
    }
    return KERNEL_ERR_NONE;
}

/* ---- Life ---- */

void controller_free(t_vylwindowcontroller *x)
{
    vylwindowcontroller_removelistener(x);
    free_rows(x, false);
    delete x->searchrows;
    if (x == s_standalone)
        s_standalone = nullptr;
    if (x->rootpatcherview)
        object_detach_byptr(x, x->rootpatcherview);
    if (t_object *patcher = x->patcher) {
        // Detached before it is freed, so that its "free" notice does not come back to
        // controller_notify and free this object again.
        object_detach_byptr(x, patcher);
        x->patcher = nullptr;
        object_free(patcher);
    }
    if (x->saveclock)
        object_free(x->saveclock);
}

void add_attributes(t_class *c)
{
    for (auto [name, offset] : {std::pair<const char *, long>{"patcher", offsetof(t_vylwindowcontroller, patcher)},
                                {"patcherview", offsetof(t_vylwindowcontroller, patcherview)},
                                {"rootpatcher", offsetof(t_vylwindowcontroller, rootpatcher)},
                                {"rootpatcherview", offsetof(t_vylwindowcontroller, rootpatcherview)}})
        class_addattr(c, attr_offset_new(name, sym("object"), ATTR_SET_OPAQUE_USER, nullptr, nullptr, offset));
    // The attributes read the fields by offset, so the "char" type here must stay in step with the
    // type of the fields in the struct.
    class_addattr(c, attr_offset_new("now", sym("char"), 0, nullptr, nullptr, offsetof(t_vylwindowcontroller, now)));
    class_addattr(c, attr_offset_new("showtimestamps", sym("char"), 0, nullptr, nullptr,
                                     offsetof(t_vylwindowcontroller, showtimestamps)));
    // No field lies behind this one: its value is made by get_selectedboxes at each reading, and
    // the offset of 0 is not used.
    class_addattr(c, attr_offset_new("selectedboxes", sym("object"), ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER,
                                     as_method(get_selectedboxes), nullptr, 0));
}

// Binds the names of messages and menu commands to the functions above. Each function that takes C
// parameters beyond the controller must have typed set to true. A new menu command also needs a
// branch in command_enabled, or cmd_updatecommand leaves it to the view.
void add_methods(t_class *c)
{
    const struct {
        method m;
        const char *name;
        bool typed; // private argument type rather than none
    } methods[] = {
        {as_method(cmd_copy), "copy", false},
        {as_method(cmd_cut), "cut", false},
        {as_method(cmd_clr), "clr", false},
        {as_method(cmd_selectall), "selectall", false},
        {as_method(cmd_showonlyerrors), "showonlyerrors", false},
        {as_method(cmd_reveal), "reveal", false},
        {as_method(cmd_clearall), "vylclearall", false},
        {as_method(cmd_now), "now", false},
        {as_method(cmd_showtimestamps), "showtimestamps", false},
        {as_method(cmd_saveto), "saveto", true},
        {as_method(cmd_gettypelist), "gettypelist", true},
        {as_method(cmd_getdefext), "getdefext", true},
        {as_method(cmd_getdeftype), "getdeftype", true},
        {as_method(cmd_caninspect), "caninspect", true},
        {as_method(cmd_performsearch), "performsearch", true},
        {as_method(cmd_refreshcommands), "refreshcommands", false},
        {as_method(cmd_fontinfochanged), "fontinfochanged", false},
        {as_method(cmd_windsave), "windsave", false},
        {as_method(cmd_windsaveas), "windsaveas", false},
        {as_method(cmd_closesidebar), "closesidebar", false},
        {as_method(cmd_sidebarpatchervylwindow), "sidebarpatchervylwindow", false},
        {as_method(cmd_nothing), "sidebarsearchbarenabler", false},
        {as_method(cmd_nothing), "titleenabler", false},
        {as_method(cmd_dialog), "dialog", false},
        {as_method(cmd_addsearchrow), "addsearchrow", false},
        {as_method(cmd_updatecommand), "updatecommand", true},
        {as_method(cmd_searchchanged), "searchchanged", true},
        {as_method(cmd_insertsearchrow), "insertsearchrow", true},
        {as_method(cmd_deletesearchrow), "deletesearchrow", true},
        {as_method(controller_notify), "notify", true},
    };
    for (const auto &m : methods) {
        if (m.typed)
            class_addmethod(c, m.m, m.name, ATOMTYPE_CANT, 0);
        else
            class_addmethod(c, m.m, m.name, 0);
    }
}

} // namespace

// Can be called any number of times; vylwindowcontroller_new does so each time. The search row
// class is set up here too, since the controller creates rows of it.
void vylwindowcontroller_initclass(void)
{
    if (s_class)
        return;
    clickscreen_initclass();
    searchrow_initclass();
    t_class *c = class_new("vylwindowcontroller", nullptr, as_method(controller_free), sizeof(t_vylwindowcontroller),
                           nullptr, 0);
    add_attributes(c);
    fontpanel_clientwindow_initclass(c);
    add_methods(c);
    class_register(sym("nobox"), c);
    s_class = c;
}

// The sidebar flag selects the starting state: the stand-alone Console takes its filter and time
// settings from the preferences, a sidebar starts with both off. Both start by following new
// messages. No view exists yet; vylwindowcontroller_vis makes it.
t_vylwindowcontroller *vylwindowcontroller_new(long insidebar)
{
    vylwindowcontroller_initclass();
    auto *x = static_cast<t_vylwindowcontroller *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->insidebar = char(insidebar != 0);
    x->onlyerrors = insidebar ? 0 : *vylwindow_onlyerrorspref();
    x->showtimestamps = insidebar ? 0 : *vylwindow_showtimepref();
    x->now = 1;
    x->searchrows = new std::vector<t_searchrow *>();
    x->saveclock = clock_new(x, as_method(save_task));
    vylwindowcontroller_makepatcher(x, insidebar);
    // Sent only now, because the viewer does not exist before vylwindowcontroller_makepatcher.
    if (x->viewer && x->onlyerrors)
        object_method(x->viewer, sym("showonlyerrors"), reinterpret_cast<void *>(t_atom_long(1)));
    return x;
}

// Makes the view on the first call and answers the same one afterwards. A sidebar view is only
// created here and handed to the caller; a stand-alone one is also shown in a window.
t_object *vylwindowcontroller_vis(t_vylwindowcontroller *x, long insidebar)
{
    if (!x || !x->patcher)
        return nullptr;
    if (x->patcherview) {
        // A window already shown may lie behind others: it comes forward.
        object_method(x->patcher, sym("vis"));
        t_object *window = nullptr;
        object_method(x->patcherview, sym("getwind"), &window);
        if (window && !insidebar)
            object_method(window, sym("bringtofront"));
        return x->patcherview;
    }
    t_atom args[2];
    atom_setobj(args, x->patcher);
    atom_setsym(args + 1, sym(""));
    x->patcherview =
        static_cast<t_object *>(object_new_typed(sym("nobox"), sym("patcherview"), insidebar ? 2 : 1, args));
    if (!x->patcherview)
        return nullptr;
    // The owner is the way back from a view to its controller; vylwindow_showoutput finds the
    // Console of a sidebar by it.
    object_attr_setobj(x->patcherview, sym("owner"), &x->ob);
    object_attr_setlong(x->patcherview, sym("listwindow"), 0);
    // Brings the view's "rect" and "indrawer" notices to controller_notify.
    object_attach_byptr(x, x->patcherview);
    if (!insidebar) {
        object_method(x->patcher, sym("vis"));
        // Comes after "vis", since the listener is put on the component of the view's window.
        vylwindowcontroller_addlistener(x);
    }
    vylwindowcontroller_resized(x);
    return x->patcherview;
}

t_object *vylwindowcontroller_drawer(void)
{
    t_vylwindowcontroller *x = vylwindowcontroller_new(1);
    return x ? vylwindowcontroller_vis(x, 1) : nullptr;
}

// Reuses the Console if there is one, which then comes to the front. It also sets "vylatstartup",
// which vylwindow_mayshow reads at the next start and forget_standalone sets back to 0.
void vylwindowcontroller_showstandalone(void)
{
    if (!s_standalone) {
        s_standalone = vylwindowcontroller_new(0);
        if (!s_standalone)
            return;
        if (t_object *app = application())
            object_attach_byptr(s_standalone, app);
    }
    vylwindowcontroller_vis(s_standalone, 0);
    preferences_setlong("vylatstartup", 1);
}

void vylwindow_mayshow(void)
{
    if (preferences_getlong("vylatstartup"))
        vylwindowcontroller_showstandalone();
}

t_object *vylwindowcontroller_getstandalonepatcher(void)
{
    return s_standalone ? s_standalone->patcher : nullptr;
}

t_object *vylwindowcontroller_getpatcher(t_vylwindowcontroller *x)
{
    return x ? x->patcher : nullptr;
}

t_vylviewerbox *vylwindowcontroller_getviewer(t_vylwindowcontroller *x)
{
    return x ? x->viewer : nullptr;
}

// A null controller changes only the console font in the preferences, a sidebar only its own rows,
// the stand-alone Console both. The preference holds a whole number: a size of 12.5 is stored as
// 12, while the rows get 12.5.
void vylwindowcontroller_setfont(t_vylwindowcontroller *x, t_symbol *name, double size)
{
    if (!x || x == s_standalone)
        vylwindow_setfont(name, t_atom_long(size));
    if (x && x->viewer)
        vylviewerbox_setfont(x->viewer, name, size);
}

// Answers 1 with rect filled, or 0 with rect untouched when there is no stand-alone view or its
// rectangle has fewer than four values.
long vylwindowcontroller_getstandalonerect(double rect[4])
{
    if (!s_standalone || !s_standalone->patcherview)
        return 0;
    long count = 0;
    t_atom *atoms = nullptr;
    const bool read =
        object_attr_getvalueof(s_standalone->patcherview, sym("rect"), &count, &atoms) == KERNEL_ERR_NONE && count >= 4;
    for (int i = 0; read && i < 4; ++i)
        rect[i] = atom_getfloat(atoms + i);
    sysmem_freeptr(atoms);
    return read ? 1 : 0;
}

// A mere move skips the layout, as the size is the same. Only the rectangle of the stand-alone
// window is remembered; sidebars return before that.
void vylwindowcontroller_updaterect(t_vylwindowcontroller *x, void *, long resized)
{
    if (!x)
        return;
    if (resized)
        vylwindowcontroller_resized(x);
    if (x != s_standalone || !x->patcherview)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(x->patcherview, sym("rect"), &count, &atoms) == KERNEL_ERR_NONE && count >= 4) {
        double rect[4];
        for (int i = 0; i < 4; ++i)
            rect[i] = atom_getfloat(atoms + i);
        vylwindow_setsavedrect(rect);
    }
    sysmem_freeptr(atoms);
    // Starts the wait again at each call: changes at 0, 200 and 400 ms lead to one save, at about
    // 900 ms.
    clock_fdelay(x->saveclock, k_save_delay_ms);
}

// Frees the stand-alone Console without touching "vylatstartup". controller_free detaches from the
// patcher before freeing it, so forget_standalone, which would set the preference to 0, does not
// run.
void vylwindowcontroller_shutdown(void)
{
    if (!s_standalone)
        return;
    t_vylwindowcontroller *x = s_standalone;
    if (t_object *app = application())
        object_detach_byptr(x, app);
    s_standalone = nullptr;
    object_free(x);
}

// Width and height are the third and fourth values of the view's "rect". On false neither output
// is written.
bool vylwindowcontroller_getviewsize(t_vylwindowcontroller *x, double *width, double *height)
{
    if (!x || !x->patcherview)
        return false;
    long count = 0;
    t_atom *atoms = nullptr;
    const bool read =
        object_attr_getvalueof(x->patcherview, sym("rect"), &count, &atoms) == KERNEL_ERR_NONE && count >= 4;
    if (read) {
        *width = atom_getfloat(atoms + 2);
        *height = atom_getfloat(atoms + 3);
    }
    sysmem_freeptr(atoms);
    return read;
}

// A row that is not in the list gives the number of rows, so with three rows an unknown one
// answers 3. Unlike its neighbours it needs a controller that is not null.
long vylwindowcontroller_searchrowindex(t_vylwindowcontroller *x, t_searchrow *row)
{
    const auto &rows = *x->searchrows;
    return long(std::find(rows.begin(), rows.end(), row) - rows.begin());
}

long vylwindowcontroller_searchrowcount(t_vylwindowcontroller *x)
{
    return x ? long(x->searchrows->size()) : 0;
}

// The test for a negative index comes before the cast to size_t, which would turn -1 into a huge
// number. An index out of range gives null.
t_searchrow *vylwindowcontroller_searchrow(t_vylwindowcontroller *x, long index)
{
    return x && index >= 0 && size_t(index) < x->searchrows->size() ? (*x->searchrows)[size_t(index)] : nullptr;
}

// Points into the controller itself, so the pointer must not be used after the controller is
// freed.
char *vylwindowcontroller_menubusy(t_vylwindowcontroller *x)
{
    return x ? &x->menubusy : nullptr;
}

// The view that commands go to in the application's active window, whichever window that is. For
// the patcher shown beside a given sidebar Console, use vylwindowcontroller_getactivepatcherview.
t_object *vylwindowcontroller_activepatcherview(void)
{
    t_object *app = application();
    t_object *window = app ? object_attr_getobj(app, sym("activewindow")) : nullptr;
    return window ? object_attr_getobj(window, sym("commandtarget")) : nullptr;
}

// Null for a Console whose "indrawer" notice has not come, and so for one that is not in a
// sidebar.
t_object *vylwindowcontroller_getactivepatcherview(t_vylwindowcontroller *x)
{
    if (!x || !x->rootpatcherview)
        return nullptr;
    t_object *view = nullptr;
    object_method(x->rootpatcherview, sym("currenttabpatcherview"), &view);
    return view;
}

t_object *vylwindowcontroller_getwind(t_vylwindowcontroller *x)
{
    t_object *view = x ? first_view(x) : nullptr;
    t_object *window = nullptr;
    if (view)
        object_method(view, sym("getwind"), &window);
    return window;
}

// Replaces all the search rows by one that is set to the given criterion and value. The old rows'
// boxes are freed with them because the patcher stays in use. The value is set before
// searchrow_update, so the row is updated with it.
void vylwindowcontroller_filter_helper(t_vylwindowcontroller *x, long criterion, t_object *value)
{
    if (!x)
        return;
    free_rows(x, true);
    t_searchrow *row = searchrow_new(&x->ob);
    if (!row)
        return;
    t_atom a;
    atom_setobj(&a, value);
    searchrow_set(row, criterion, &a);
    x->searchrows->insert(x->searchrows->begin(), row);
    vylwindowcontroller_resized(x);
    searchrow_update(row);
}

// Shows the messages of one object: opens the Console sidebar of the object's patcher and filters
// it by the object. It gives up quietly when the object has no patcher or the patcher has no view.
void vylwindow_showoutput(t_object *x)
{
    t_object *patcher = nullptr;
    if (!x || object_obex_lookup(x, sym("#P"), &patcher) != KERNEL_ERR_NONE || !patcher)
        return;
    t_object *view = jpatcher_get_firstview(patcher);
    auto *console = view ? static_cast<t_object *>(object_method(view, sym("keepopenvylsidebar"))) : nullptr;
    t_object *owner = console ? object_attr_getobj(console, sym("owner")) : nullptr;
    // When what came back has no owner itself, it is taken as a patcher and its first view is
    // asked; that view got its owner in vylwindowcontroller_vis.
    if (!owner && console)
        if (t_object *consoleview = jpatcher_get_firstview(console))
            owner = object_attr_getobj(consoleview, sym("owner"));
    // The class is checked before the cast, because a view can have an owner of another kind.
    if (owner && object_classname(owner) == sym("vylwindowcontroller"))
        vylwindowcontroller_filter_helper(reinterpret_cast<t_vylwindowcontroller *>(owner), searchrow_object, x);
}
