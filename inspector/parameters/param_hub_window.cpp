/*
 * The window object "param_hub_window": the Parameters window of one
 * hub, a locked patcher built in code with a line along its top and the
 * table box "param_hub_windata" below it.  It fills the table with the
 * hub's records, filters them by name, keeps the table disabled while the
 * patcher cannot be saved, runs the snapshot commands of its toolbar, and
 * keeps where the window was and how its table looked in
 * "parameter_window.json" from one window (and one run) to the next.
 */
#include <cstring>
#include <string>
#include <vector>

#include "param_hub_window_record.h"
#include "param_window_patcher.h"
#include "param_window_commands.h"
#include "param_window_state.h"

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jinspector_window.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/param_windows.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jdataview.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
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

// Stays null until param_hub_window_initclass has registered the class; window_new allocates from
// it, so the class must be set up before the first window is made.
t_class *s_class = nullptr;

/* Where the next window opens, read from the preferences once a run. */
double s_rect[4] = {50, 100, 1050, 300};
// Guards the one copy of the saved rectangle into s_rect. After that s_rect is the live value,
// shared by all windows of this class and updated as their views go.
bool s_rect_read = false;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// x->viewer is kept as a plain object so that it can be attached, compared and cleared like the
// other ties. Callers must allow for null, since the pointer is cleared when the table is freed.
t_param_hub_windata *viewer_of(t_param_hub_window *x)
{
    return x->viewer ? reinterpret_cast<t_param_hub_windata *>(x->viewer) : nullptr;
}

// True only when the owner patcher is its own hub holder. An owner whose hub is held by another
// patcher gives false, as does a missing owner, and that turns off the snapshot commands and the
// autosave state.
bool owner_holds_hub(t_param_hub_window *x)
{
    return x->owner && jpatcher_get_hubholder(x->owner) == x->owner;
}

// ---- Making the window ----

t_symbol *title_of(t_param_hub_window *x)
{
    t_symbol *name = x->owner ? object_attr_getsym(x->owner, sym("name")) : nullptr;
    return param_window_title("Parameter Objects in %s", name ? name->s_name : "");
}

// Takes over the dictionary and frees it whether or not the box could be made, so callers must not
// use it afterwards. The result may be null.
t_object *make_box(t_param_hub_window *x, t_dictionary *d)
{
    t_object *box = newobject_fromdictionary(x->patcher, d);
    object_free(d);
    return box;
}

// The caller owns the returned dictionary and may add more entries before passing it to make_box,
// which frees it.
t_dictionary *box_dictionary(const char *vylclass, const double rect[4])
{
    t_dictionary *d = dictionary_new();
    t_atom at[4];
    for (int k = 0; k < 4; ++k)
        atom_setfloat(at + k, rect[k]);
    dictionary_appendsym(d, sym("vylclass"), sym(vylclass));
    dictionary_appendatoms(d, sym("patching_rect"), 4, at);
    return d;
}

// x->line keeps the box itself, while x->viewer keeps the object inside its box. This is why
// lay_out moves the two through different calls.
void make_line(t_param_hub_window *x)
{
    const double rect[4] = {0, 0, s_rect[2], 1};
    x->line = make_box(x, box_dictionary("sorn.line", rect));
    if (x->line)
        jcolor_linkcolor(jbox_get_object(x->line), sym("toolbar_disabled_active"), sym("linecolor"));
}

void make_viewer(t_param_hub_window *x)
{
    // The table starts one unit down, under the line, and is one unit shorter: with the default
    // rectangle the line is 0, 0, 1050, 1 and the table 0, 1, 1050, 299.
    const double rect[4] = {0, 1, s_rect[2], s_rect[3] - 1};
    t_dictionary *d = box_dictionary("param_hub_windata", rect);
    dictionary_appendsym(d, sym("fontname"), systemfontname());
    dictionary_appendfloat(d, sym("fontsize"), 12);
    dictionary_appendfloat(d, sym("rowheight"), 18);
    t_object *box = make_box(x, d);
    x->viewer = box ? jbox_get_object(box) : nullptr;
    if (!x->viewer)
        return;
    // Attaching brings the table's notices to window_notify, which clears x->viewer when the table
    // is freed.
    object_attach_byptr_register(x, x->viewer, sym("nobox"));
    jcolor_linkcolor(x->viewer, sym("inspector_background"), sym("frgba"));
    jcolor_linkcolor(x->viewer, sym("refbar_stripe2"), sym("brgba"));
    object_attr_setobj(x->viewer, sym("owner"), &x->ob);
}

// Needs x->owner to be set already, because the title is built from the owner's name. On failure
// it leaves whatever was made in x, and window_free takes it down.
bool make_patcher(t_param_hub_window *x)
{
    x->patcher = param_window_patcher(s_rect, title_of(x), sym("parameterwindow"));
    if (!x->patcher)
        return false;
    object_attach_byptr_register(x, x->patcher, sym("nobox"));
    make_line(x);
    make_viewer(x);
    object_method(x->patcher, sym("vis"));
    // The view is asked for after the patcher has been told to show itself. A missing view is
    // tolerated, since lay_out then does nothing, but a missing table makes the whole call fail.
    x->view = jpatcher_get_firstview(x->patcher);
    if (x->view) {
        object_attr_setobj(x->view, sym("owner"), &x->ob);
        object_attach_byptr_register(x, x->view, sym("nobox"));
    }
    return x->viewer != nullptr;
}

// ---- The table's state ----

t_jdataview *dataview_of(t_param_hub_window *x)
{
    t_param_hub_windata *viewer = viewer_of(x);
    return viewer ? viewer->dv : nullptr;
}

// Copies s_rect rather than asking the view, so the rectangle must be brought up to date first, as
// closed does. Without a table it returns early with just the rectangle filled in.
ParamWindowState current_state(t_param_hub_window *x)
{
    ParamWindowState state;
    std::memcpy(state.rect, s_rect, sizeof s_rect);
    t_jdataview *dv = dataview_of(x);
    if (!dv)
        return state;
    state.has_state = state.has_columns = true;
    const long count = jdataview_getnumcolumns(dv);
    // Visible columns are stored in their present order and hidden ones are left out.
    // restore_state relies on this: a column that is not listed stays hidden.
    for (long k = 0; k < count; ++k) {
        t_jcolumn *column = jdataview_getnthcolumn(dv, k);
        if (column && jcolumn_getvisible(column))
            state.columns.push_back({jcolumn_getname(column)->s_name, jcolumn_getwidth(column)});
    }
    // An id of 0 is taken as no sort column, and an id that no longer maps to a column is skipped
    // as well; has_sort is set in neither case.
    if (const long id = jdataview_getsortcolumn(dv))
        if (t_jcolumn *sorted = jdataview_id2column(dv, int(id))) {
            state.has_sort = true;
            state.sortcolumn = jcolumn_getname(sorted)->s_name;
            state.sortdirection = jcolumn_getsortdirection(sorted);
        }
    return state;
}

// With no table nothing is written, so a state saved earlier is not replaced by an empty one.
void save_state(t_param_hub_window *x)
{
    if (x->viewer)
        param_window_state_save(current_state(x));
}

// Positions count hidden columns too. The move is skipped when the column is already in place, and
// width and visibility are set again afterwards so that they hold whatever the move did to them.
void show_column(t_jdataview *dv, t_jcolumn *column, long width, long position)
{
    jcolumn_setwidth(column, width);
    jcolumn_setvisible(column, 1);
    long now = -1;
    for (long k = 0, n = jdataview_getnumcolumns(dv); k < n && now < 0; ++k)
        if (jdataview_getnthcolumn(dv, k) == column)
            now = k;
    if (now != position)
        jdataview_movecolumn(dv, column, position);
    jcolumn_setwidth(column, width);
    jcolumn_setvisible(column, 1);
}

void restore_state(t_param_hub_window *x, const ParamWindowState &state)
{
    t_param_hub_windata *viewer = viewer_of(x);
    if (!viewer || !viewer->dv || !state.has_state)
        return;
    t_jdataview *dv = viewer->dv;
    if (state.has_columns) {
        // Every column is hidden first, so that only those in the saved list come back.
        for (long k = 0, n = jdataview_getnumcolumns(dv); k < n; ++k)
            jcolumn_setvisible(jdataview_getnthcolumn(dv, k), 0);
        long position = 0;
        // The position advances only when a column is found. If the saved names are a, b, c and
        // the table no longer has b, then a goes to 0 and c to 1, with no gap.
        for (const ParamWindowState::Column &c : state.columns)
            if (t_jcolumn *column = jdataview_getnamedcolumn(dv, sym(c.name.c_str())))
                show_column(dv, column, c.width, position++);
    }
    if (state.has_sort)
        jdataview_sortcolumn(dv, sym(state.sortcolumn.c_str()), state.sortdirection);
    windata_enablerows(viewer);
}

void lay_out(t_param_hub_window *x)
{
    t_rect r = {0, 0, 0, 0};
    if (!x->view || patcherview_get_rect(x->view, &r) != KERNEL_ERR_NONE)
        return;
    if (x->viewer) {
        t_rect all = {0, 0, r.width, r.height};
        jbox_set_rect_for_view(x->viewer, x->view, &all);
    }
    if (x->line) {
        t_rect top = {0, 0, r.width, 1};
        jbox_set_patching_rect(x->line, &top);
    }
}

// ---- Methods ----

void window_addsomerows(t_param_hub_window *x, long count, t_object **records)
{
    t_param_hub_windata *viewer = viewer_of(x);
    if (!viewer)
        return;
    // The disabled flag is set before the rows are handed over. Without an owner the table is left
    // enabled.
    viewer->disabled = x->owner && !object_attr_getlong(x->owner, sym("cansave"));
    windata_setrows(viewer, count, records);
}

/* The hub's records whose long or short name holds the text (all for an
   empty text). */
void window_performsearch(t_param_hub_window *x, t_symbol *text)
{
    t_param_hub_windata *viewer = viewer_of(x);
    if (!viewer || !x->hub)
        return;
    t_atom_long count = 0;
    t_object **block = nullptr;
    param_hub_getparamarray(x->hub, &count, &block);
    std::vector<t_object *> kept;
    // A null symbol counts as empty text and keeps every record. Matching is by substring and case
    // counts: "Gain" finds "Gain 1" but not "gain 1".
    const char *wanted = text ? text->s_name : "";
    for (t_atom_long k = 0; k < count && block; ++k) {
        t_symbol *name = object_attr_getsym(block[k], sym("parameter_longname"));
        t_symbol *shortname = object_attr_getsym(block[k], sym("parameter_shortname"));
        if (!wanted[0] || (name && std::strstr(name->s_name, wanted)) ||
            (shortname && std::strstr(shortname->s_name, wanted)))
            kept.push_back(block[k]);
    }
    // The block is only the array of pointers, and it is this function's to free. The records in
    // it belong elsewhere and stay usable through kept.
    sysmem_freeptr(block);
    windata_setrows(viewer, long(kept.size()), kept.data());
}

t_object *window_getviewer(t_param_hub_window *x, t_object **out)
{
    if (out)
        *out = x->viewer;
    return x->viewer;
}

t_object *window_getpatcherview(t_param_hub_window *x)
{
    return x->view;
}

// Answers 0 when the owner does not hold the hub, so a caller cannot tell that case from autosave
// being off. The setter does nothing in the same case.
t_atom_long window_getautosavesnapshotstate(t_param_hub_window *x)
{
    return owner_holds_hub(x) ? object_attr_getlong(x->owner, sym("autosavesnapshot")) : 0;
}

void window_setautosavesnapshotstate(t_param_hub_window *x, t_atom_long state)
{
    if (owner_holds_hub(x))
        object_attr_setlong(x->owner, sym("autosavesnapshot"), state);
}

// The rectangle must be read before the pointer is cleared, as it can't be had from the view
// later.
void forget_view(t_param_hub_window *x)
{
    param_window_remember_rect(x->view, s_rect);
    x->view = nullptr;
}

// Handles the patcher being freed from outside. The rectangle is remembered first because
// save_state writes s_rect, and the table must still be known while its columns are read.
void closed(t_param_hub_window *x)
{
    param_window_remember_rect(x->view, s_rect);
    save_state(x);
    if (x->viewer && x->hub)
        object_detach_byptr(x->viewer, x->hub);
    // Clearing these keeps window_free, which object_free runs next, from freeing a patcher that
    // is already going away. The window is gone when this returns, so callers must not touch x
    // again.
    x->patcher = x->view = x->viewer = x->line = nullptr;
    object_free(x);
}

void attribute_changed(t_param_hub_window *x, t_object *from, void *data)
{
    // The data of an "attr_modified" notice is the attribute, which is asked for its name. Without
    // data the name is null and none of the branches match.
    auto *name = data ? static_cast<t_symbol *>(object_method(data, sym("getname"))) : nullptr;
    if (from == x->view && name == sym("rect")) {
        lay_out(x);
    } else if (from == x->owner && name == sym("autosavesnapshot")) {
        // Passes the change on to whoever is attached to this window, so they can refresh their
        // autosave display.
        object_notify(x, sym("updateautosavesnapshotstate"), nullptr);
    } else if (from == x->owner && name == sym("cansave")) {
        if (t_param_hub_windata *viewer = viewer_of(x))
            windata_setdisabled(viewer, !object_attr_getlong(x->owner, sym("cansave")));
    }
}

void window_notify(t_param_hub_window *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    auto *from = static_cast<t_object *>(sender);
    if (msg == sym("attr_modified")) {
        attribute_changed(x, from, data);
    } else if (msg == sym("free")) {
        // The tie is undone before the pointer is cleared. For the patcher this also means
        // window_free has no tie to it left to undo.
        object_detach_byptr(x, from);
        if (from == x->patcher)
            closed(x);
        else if (from == x->view) // it may go before the patcher says so
            forget_view(x);
        else if (from == x->owner)
            x->owner = nullptr;
        else if (from == x->viewer)
            x->viewer = nullptr;
    }
}

// ---- Commands ----

long if_holder(t_param_hub_window *x, long *)
{
    return owner_holds_hub(x);
}

// The owner is asked only after it is known to hold the hub; its non-null answer to
// "restoreenabled" is what enables the command.
long if_restorable(t_param_hub_window *x, long *)
{
    return owner_holds_hub(x) && object_method(x->owner, sym("restoreenabled")) != nullptr;
}

long always(t_param_hub_window *, long *)
{
    return 1;
}

// Does not check the owner. The three actions that use it are listed with enablers that answer 0
// when there is no owner.
void send_owner(t_param_hub_window *x, const char *message)
{
    object_method(x->owner, sym(message));
}

void act_snapshot(t_param_hub_window *x)
{
    send_owner(x, "snapshot");
}

void act_restore(t_param_hub_window *x)
{
    send_owner(x, "restore");
}

void act_backtodefault(t_param_hub_window *x)
{
    send_owner(x, "backtodefault");
}

// For entries that only need to be reported as enabled; the command itself has no effect here.
void act_nothing(t_param_hub_window *) {}

struct HubWindowCommands {
    using Window = t_param_hub_window;
    // Each row gives a message name, the action it runs and the function that says whether it is
    // enabled. WindowCommands adds them to the class in param_hub_window_initclass.
    static constexpr WindowCommand<t_param_hub_window> commands[] = {
        {"snapshotpatcher", act_snapshot, if_holder},     {"restorepatchersnapshot", act_restore, if_restorable},
        {"backtodefault", act_backtodefault, if_holder},  {"sidebarsearchbarenabler", act_nothing, always},
        {"autosavesnapshotenabler", act_nothing, always},
    };
    static bool ready(t_param_hub_window *)
    {
        return true;
    } // it runs with or without a holder
};

// ---- Life ----

void *window_new(t_symbol *, long argc, t_atom *argv)
{
    // The first argument must be the hub object; anything else makes creation fail with null
    // before anything is allocated.
    t_object *hub = argc > 0 && argv && atom_gettype(argv) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(argv))
                                                                          : nullptr;
    auto *x = hub ? static_cast<t_param_hub_window *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    // The state is loaded for every window, but its rectangle is used only the first time. Later
    // windows take their columns and sorting from the file and their place from s_rect, where the
    // last remembered window was.
    const ParamWindowState saved = param_window_state_load();
    if (!s_rect_read) {
        s_rect_read = true;
        std::memcpy(s_rect, saved.rect, sizeof s_rect);
    }
    x->hub = hub;
    x->owner = static_cast<t_object *>(object_method(hub, sym("getowner")));
    // The owner comes before the patcher, whose title needs it. On failure, freeing x runs
    // window_free, which also frees a patcher that was already made.
    if (!x->owner || !make_patcher(x)) {
        object_free(x);
        return nullptr;
    }
    object_attach_byptr_register(x, x->owner, sym("nobox"));
    // Here the table, not the window, is attached to the hub, so the hub's notices go to the
    // table. Both closed and window_free undo this same pair.
    object_attach_byptr_register(x->viewer, hub, sym("nobox"));
    restore_state(x, saved);
    return x;
}

// Reached in two ways: from closed, with the patcher already cleared and only the owner possibly
// left to detach, or by freeing the window directly, when the patcher must be taken down too.
void window_free(t_param_hub_window *x)
{
    for (t_object **tie : {&x->view, &x->owner, &x->viewer}) {
        if (*tie)
            object_detach_byptr(x, *tie);
    }
    if (t_object *patcher = x->patcher) {
        param_window_remember_rect(x->view, s_rect);
        if (x->viewer && x->hub)
            object_detach_byptr(x->viewer, x->hub);
        // The fields are cleared and the window detached before the patcher is freed, so that its
        // "free" notice does not come back to window_notify and start closed on a window already
        // being freed.
        x->patcher = x->view = x->viewer = x->line = nullptr;
        object_detach_byptr(x, patcher);
        object_free(patcher);
    }
}

} // namespace
} // namespace vyl::paramwindows

using namespace vyl::paramwindows;

void param_hub_window_initclass(void)
{
    if (s_class)
        return;
    // The table's class is set up first because make_viewer creates the table by its class name.
    param_hub_windata_initclass();
    t_class *c = class_new("param_hub_window", as_method(window_new), as_method(window_free),
                           sizeof(t_param_hub_window), nullptr, ATOMTYPE_GIMME, 0);
    // These take raw C arguments, such as pointers and counts, so they are registered as
    // ATOMTYPE_CANT, which keeps them from being called with ordinary messages. performsearch
    // takes a plain symbol and is registered as a typed message instead.
    const struct {
        method fn;
        const char *name;
    } cant[] = {
        {as_method(window_addsomerows), "addsomerows"},
        {as_method(window_notify), "notify"},
        {as_method(window_getviewer), "getviewer"},
        {as_method(window_getpatcherview), "getpatcherview"},

        {as_method(window_getautosavesnapshotstate), "getautosavesnapshotstate"},
        {as_method(window_setautosavesnapshotstate), "setautosavesnapshotstate"},
    };
    for (const auto &m : cant)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(window_performsearch), "performsearch", ATOMTYPE_SYM, 0);
    WindowCommands<HubWindowCommands>::add_to(c);
    class_register(gensym("nobox"), c);
    s_class = c;
}

/* The rectangle the next window opens at; read again from the
   preferences on the next opening (for tests of a fresh run). */
void param_hub_window_forget_rect(void)
{
    s_rect_read = false;
    // Must match the initial value of s_rect, so that a fresh run starts from the same default.
    const double fresh[4] = {50, 100, 1050, 300};
    std::memcpy(s_rect, fresh, sizeof s_rect);
}
