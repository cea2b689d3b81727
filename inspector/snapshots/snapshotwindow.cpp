/*
 * The window object "snapshotwindow": it builds its locked patcher with the
 * list view box, a patcher view (in the owner's sidebar or a window of its
 * own), follows the application's active window and the active view's
 * selection, and shows the one object whose snapshots the selection asks
 * for, with the title naming it.
 */
#include "snapshotwindow_record.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jinspector_window.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/patcherview.h"
#include "vyl/translation.h"

namespace vyl::snapshotwindow {

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The method is looked up before it is called, so an object lacking "cansnapshot" counts as no
// without being sent the message. Null also counts as no.
bool can_snapshot(t_object *object)
{
    return object && zgetfn(object, sym("cansnapshot")) && object_method(object, sym("cansnapshot")) != nullptr;
}

// A null object is skipped here, so callers need no check of their own. The result atom exists
// because the typed call wants a place for its answer.
void send(t_object *object, const char *message, long count, t_atom *atoms)
{
    t_atom result;
    atom_setlong(&result, 0);
    if (object)
        object_method_typed(object, sym(message), count, atoms, &result);
}

void send_long(t_object *object, const char *message, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    send(object, message, 1, &a);
}

// The pointer-sized return value is read as an integer. A null object gives 0, which a caller
// cannot tell from an object answering 0.
t_atom_long ask(t_object *object, const char *message)
{
    return object ? reinterpret_cast<t_atom_long>(object_method(object, sym(message))) : 0;
}

t_atom_long ask(t_object *object, const char *message, t_atom_long value)
{
    return object ? reinterpret_cast<t_atom_long>(object_method(object, sym(message), reinterpret_cast<void *>(value)))
                  : 0;
}

} // namespace vyl::snapshotwindow

using namespace vyl::snapshotwindow;

namespace {

// Declared ahead because menu_window has external linkage and is defined before the body of this
// helper.
t_snapshotwindow *window_of(t_object *o);

} // namespace

/* A view answers "getwind" through its argument, itself when it has no
   window of its own. */
t_object *vyl::snapshotwindow::menu_window(t_object *window)
{
    t_snapshotwindow *x = window_of(window);
    if (!x)
        return nullptr;
    if (x->holder)
        return x->holder;
    t_object *wind = nullptr;
    if (x->patcherview && zgetfn(x->patcherview, sym("getwind")))
        object_method(x->patcherview, sym("getwind"), &wind);
    // With no view, or a view without "getwind", wind is still null here, and the result is null
    // as well.
    return wind != x->patcherview ? wind : nullptr;
}

namespace {

t_class *s_class = nullptr;
// One switch for all snapshot windows, not a field of the record. The command that flips it writes
// through the pointer from snapshotwindow_showpatchersnapshots.
char s_showpatchersnapshots = 1;

// Used twice: as the patcher's default rectangle and as the list box's first patching rectangle.
// The latter lasts until resize first succeeds.
constexpr double k_rect[4] = {600, 100, 250, 600};

// The cast is made only after the class name matches. The public functions take a plain t_object
// and rely on this to turn null or an object of another class into null.
t_snapshotwindow *window_of(t_object *o)
{
    return o && object_classname(o) == sym("snapshotwindow") ? reinterpret_cast<t_snapshotwindow *>(o) : nullptr;
}

// Registers the window as a client of the object, which is how that object's changes and its end
// reach window_notify. Each attach needs a matching detach while the object lives.
void attach(t_snapshotwindow *x, t_object *o)
{
    if (o)
        object_attach_byptr_register(x, o, sym("nobox"));
}

void detach(t_snapshotwindow *x, t_object *o)
{
    if (o)
        object_detach_byptr(x, o);
}

t_symbol *attribute_name(void *attr)
{
    return attr ? static_cast<t_symbol *>(object_method(attr, sym("getname"))) : nullptr;
}

/* ---- The window's contents ---- */

t_object *make_window_patcher(t_snapshotwindow *x)
{
    t_object *patcher = inspector_windowpatcher(
        nullptr, dictionary_sprintf("@defrect %.6f %.6f %.6f %.6f @title snapshots @presentation 0 @noedit 1 "
                                    "@toolbarid snapshots",
                                    k_rect[0], k_rect[1], k_rect[2], k_rect[3]));
    // Needed so that the patcher's "free" arrives in window_notify, which then ends the window
    // too.
    attach(x, patcher);
    return patcher;
}

void make_list_view(t_snapshotwindow *x)
{
    x->listview = newobject_sprintf(x->windowpatcher, "@vylclass snapshotlistview @patching_rect %.2f %.2f %.2f %.2f",
                                    k_rect[0], k_rect[1], k_rect[2], k_rect[3]);
    if (!x->listview)
        return;
    object_attr_setobj(x->listview, sym("owner"), &x->ob);
    attach(x, x->listview);
}

void make_patcher_view(t_snapshotwindow *x, long insidebar)
{
    // The field is cleared and the window detached before the old view is freed, so its end does
    // not come back through window_notify and nothing can reach the dying view through the record.
    if (t_object *old = x->patcherview) {
        x->patcherview = nullptr;
        detach(x, old);
        object_free(old);
    }
    if (!x->windowpatcher)
        return;
    t_atom args[2];
    atom_setobj(args, x->windowpatcher);
    atom_setsym(args + 1, sym(""));
    // The count decides what the view is told: a sidebar view gets both atoms, a view in a window
    // of its own only the patcher.
    x->patcherview =
        static_cast<t_object *>(object_new_typed(sym("nobox"), sym("patcherview"), insidebar ? 2 : 1, args));
    if (!x->patcherview)
        return;
    attach(x, x->patcherview);
    object_attr_setobj(x->patcherview, sym("owner"), &x->ob);
}

/* The list takes the whole view. */
void resize(t_snapshotwindow *x)
{
    t_rect r = {0, 0, 0, 0};
    if (!x->listview || !x->patcherview || patcherview_get_rect(x->patcherview, &r) != KERNEL_ERR_NONE)
        return;
    // Only the size is taken, since the box lies in the view's own coordinates. A view at 600, 100
    // measuring 250 by 600 gives the box 0, 0, 250, 600.
    t_rect whole = {0, 0, r.width, r.height};
    jbox_set_patching_rect(x->listview, &whole);
}

/* ---- The title ---- */

t_symbol *object_text(t_object *object)
{
    if (jpatcher_is_patcher(object))
        return sym("patcher");
    char help[256] = "";
    if (zgetfn(object, sym("helpname")))
        object_method(object, sym("helpname"), help);
    // "helpname" is handed the buffer without its size, so the last byte is forced to zero before
    // the text is read. A name left empty falls back to the class name.
    help[sizeof help - 1] = '\0';
    return help[0] ? gensym(help) : object_classname(object);
}

t_symbol *title_for(t_object *object)
{
    if (!object)
        return gensym_tr("snapshots");
    const char *format = "%s snapshots";
    const char *name = object_text(object)->s_name;
    // Room for the translated format or the English one, with the name.
    std::vector<char> text(std::strlen(format) + std::strlen(str_tr(format)) + std::strlen(name) + 1);
    // For the name "dial" and an untranslated format the buffer has 12 + 12 + 4 + 1 = 29 bytes,
    // and "dial snapshots" needs 15 with its terminator. The sum holds while a format uses the
    // name once.
    sprintf_tr(text.data(), format, name);
    return gensym(text.data());
}

/* ---- Following the active window and the selection ---- */

t_object *selection_candidate(t_snapshotwindow *x)
{
    long count = 0;
    t_atom *atoms = nullptr;
    // A failed read is treated as an empty selection, so it can still lead to the patcher below.
    // Two or more selected boxes match neither branch and give no candidate.
    if (object_attr_getvalueof(x->activeview, sym("selectedboxes"), &count, &atoms) != KERNEL_ERR_NONE) {
        count = 0;
        atoms = nullptr;
    }
    t_object *candidate = nullptr;
    if (count == 1 && atom_gettype(atoms) == ATOMTYPE_OBJ) {
        t_object *object = jbox_get_object(static_cast<t_object *>(atom_getobj(atoms)));
        if (can_snapshot(object))
            candidate = object;
    } else if (count == 0 && s_showpatchersnapshots) {
        t_object *patcher = patcherview_get_patcher(x->activeview);
        // For the patcher, having the method is enough and its answer is not asked, whereas a
        // box's object must answer non-zero.
        if (patcher && zgetfn(patcher, sym("cansnapshot")))
            candidate = patcher;
    }
    // The atoms went in as null, so the attribute call allocated the array and it belongs to this
    // function. Both branches above come through here.
    sysmem_freeptr(atoms);
    return candidate;
}

// Every change of selection ends up here. A hidden view is left alone, and the "visible"
// notification runs the check again once it is shown.
void check_selection(t_snapshotwindow *x)
{
    if (!x->patcherview || !patcherview_get_visible(x->patcherview))
        return;
    t_object *candidate = x->activeview ? selection_candidate(x) : nullptr;
    const bool renaming = x->listview && object_attr_getlong(x->listview, sym("rowtoedit")) != -1;
    // A rename in progress (rowtoedit other than -1) is not disturbed while the object stays the
    // same. A different object is shown even in the middle of a rename.
    if (candidate == x->snapshotobject && renaming)
        return;
    // Called even when the candidate is unchanged. That is how "snapshotlistchanged" from the
    // shown object gets the list and the title set again.
    snapshotwindow_setsnapshotobject(&x->ob, candidate);
    resize(x);
}

void follow_active_window(t_snapshotwindow *x)
{
    t_object *window = x->app ? object_attr_getobj(x->app, sym("activewindow")) : nullptr;
    auto *assoc = window ? static_cast<t_object *>(object_method(window, sym("getassoc"))) : nullptr;
    // Only a window hosted by an owner goes on, and only when the window that became active is its
    // holder. Activating some other document leaves the followed view as it was.
    if (!assoc || assoc == x->patcherview || assoc == x->activeview || !x->owner || window != x->holder)
        return;
    detach(x, x->activeview);
    // Cleared before the owner is asked, and current starts as null, so an owner that gives no
    // view leaves nothing followed and the check below then shows no object.
    x->activeview = nullptr;
    t_object *current = nullptr;
    object_method(x->owner, sym("currenttabpatcherview"), &current);
    x->activeview = current;
    attach(x, current);
    check_selection(x);
}

/* ---- Notifications ---- */

void window_patcher_freed(t_snapshotwindow *x)
{
    // Both are detached and their fields cleared before object_free, because that runs
    // window_free, which would otherwise free the dying patcher a second time. The other attached
    // objects keep their fields so that window_free can detach them.
    detach(x, x->windowpatcher);
    detach(x, x->patcherview);
    // The list view and the view go with the patcher.
    x->windowpatcher = x->patcherview = x->listview = nullptr;
    object_free(x);
}

t_kernel_err window_notify(t_snapshotwindow *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (!sender)
        return KERNEL_ERR_NONE;
    // The attribute's name is read only for "attr_modified", where data is the attribute. For
    // other messages name is null and matches none of the comparisons below.
    t_symbol *name = msg == sym("attr_modified") ? attribute_name(data) : nullptr;
    if (msg == sym("free")) {
        if (sender == x->windowpatcher) {
            window_patcher_freed(x);
            // The record has been freed by now, so nothing may touch x after this call.
            return KERNEL_ERR_NONE;
        }
        if (sender == x->activeview)
            x->activeview = nullptr;
        if (sender == x->snapshotobject) {
            x->snapshotobject = nullptr; // detached by its end
            // With the field already null, the setter sees no change and skips its detach, but
            // still empties the list, resets the title and tells the clients.
            snapshotwindow_setsnapshotobject(&x->ob, nullptr);
        }
        if (sender == x->patcherview)
            x->patcherview = nullptr;
        if (sender == x->listview)
            x->listview = nullptr;
    } else if (sender == x->app && name == sym("activewindow")) {
        follow_active_window(x);
    } else if (sender == x->patcherview && name == sym("rect")) {
        resize(x);
    } else if (sender == x->patcherview && name == sym("visible")) {
        check_selection(x);
    } else if (sender == x->activeview && name == sym("selectedboxes")) {
        check_selection(x);
    } else if (sender == x->snapshotobject && (name == sym("snapshotvalid") || msg == sym("snapshotlistchanged"))) {
        // The object is judged anew: a box's object that now answers "cansnapshot" with zero is
        // dropped, otherwise it is set again.
        check_selection(x);
    }
    return KERNEL_ERR_NONE;
}

/* ---- Messages ---- */

t_atom_long window_getautosavesnapshotstate(t_snapshotwindow *x)
{
    return x->snapshotobject ? object_attr_getlong(x->snapshotobject, sym("autosavesnapshot")) : 0;
}

/* The controller of the patcher the active view shows. */
t_object *active_controller(t_snapshotwindow *x)
{
    t_object *patcher = x->activeview ? patcherview_get_patcher(x->activeview) : nullptr;
    return patcher ? jpatcher_get_controller(patcher) : nullptr;
}

/* One undoable edit of the patcher's controller, or directly without one. */
void window_setautosavesnapshotstate(t_snapshotwindow *x, t_atom_long value)
{
    t_object *object = x->snapshotobject;
    if (!object)
        return;
    // Going through the controller makes the change a step of the patcher's undo history. Any
    // non-zero value becomes 1 on both routes.
    if (t_object *controller = active_controller(x))
        jpatchercontroller_autosavesnapshot(controller, object, value ? 1 : 0);
    else
        object_attr_setlong(object, sym("autosavesnapshot"), value ? 1 : 0);
    object_notify(x, sym("updateautosavesnapshotstate"), nullptr);
}

// The patcher switch is hidden while the object of a selected box is shown. It appears with a
// patcher shown or with nothing shown, and other commands stay visible.
t_atom_long window_toolbarcommandvisible(t_snapshotwindow *x, t_symbol *command)
{
    if (command != sym("sidebarpatchersnapshots"))
        return 1;
    return !x->snapshotobject || jpatcher_is_patcher(x->snapshotobject);
}

t_atom_long window_updatecommand(t_snapshotwindow *x, t_symbol *command, t_atom_long *handled)
{
    long checked = -1;
    const long enabled = command_enabled(x, command, &checked);
    return inspector_answercommand(command, enabled, checked, handled);
}

void window_refreshcommands(t_snapshotwindow *x)
{
    if (t_object *view = x->windowpatcher ? jpatcher_get_firstview(x->windowpatcher) : nullptr)
        object_method(view, sym("commandupdate"));
}

void window_doubleclicked(t_snapshotwindow *x)
{
    if (x->listview && object_attr_getlong(x->listview, sym("selectedsnapshot")) >= 0)
        run_command(x, sym("snapshotwindowrestore"));
}

void window_deleteselectedsnapshot(t_snapshotwindow *x)
{
    run_command(x, sym("snapshotwindowdeletesnapshot"));
}

// A non-zero flag makes the view for a sidebar. An existing view is freed first, so pointers to it
// obtained earlier are no longer valid.
void window_makepatcherview(t_snapshotwindow *x, t_atom_long flag)
{
    make_patcher_view(x, flag);
}

void *window_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_snapshotwindow *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // A missing argument or one of another type reads as null, so both the object and the owner
    // are optional.
    auto object_at = [&](long k) {
        return k < argc && atom_gettype(argv + k) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(argv + k))
                                                                  : nullptr;
    };
    t_object *initial = object_at(0);
    x->owner = object_at(1);
    x->windowpatcher = make_window_patcher(x);
    if (!x->windowpatcher) {
        object_free(x);
        return nullptr;
    }
    make_list_view(x);
    // Must follow make_list_view, since the setter hands the object to the list and the title to
    // the patcher, and skips whichever does not exist yet.
    snapshotwindow_setsnapshotobject(&x->ob, initial);
    if (x->owner) {
        make_patcher_view(x, 1);
        // The holder has to be known before follow_active_window runs below, because that compares
        // the active window with it.
        object_method(x->owner, sym("getholder"), &x->holder);
        object_method(x->owner, sym("setdocwindowview"), x->patcherview);
    } else {
        make_patcher_view(x, 0);
        object_method(x->windowpatcher, sym("vis"));
    }
    // The application object is found through the symbol "vyl" it is bound to. If none is bound,
    // app is null and the window follows no activation.
    x->app = sym("vyl")->s_thing;
    attach(x, x->app);
    follow_active_window(x);
    // A sidebar opened from its own window follows that window's tab at once.
    if (x->owner && !x->activeview) {
        // No selection check follows on this path, so the object given at creation stays shown
        // until a later notification leads to one.
        object_method(x->owner, sym("currenttabpatcherview"), &x->activeview);
        attach(x, x->activeview);
    }
    return x;
}

void window_free(t_snapshotwindow *x)
{
    // The window stops listening to everything before anything is freed, so the frees below do not
    // call back into a half-dismantled record.
    for (t_object *o : {x->app, x->activeview, x->snapshotobject, x->listview, x->patcherview})
        detach(x, o);
    x->app = x->activeview = x->snapshotobject = x->listview = x->patcherview = nullptr;
    if (t_object *patcher = x->windowpatcher) {
        x->windowpatcher = nullptr;
        detach(x, patcher);
        // Only the patcher is freed directly; the view and the list box go with it. After
        // window_patcher_freed the field is already null and this block is skipped.
        object_free(patcher);
    }
}

} // namespace

void snapshotwindow_initclass(void)
{
    if (s_class)
        return;
    snapshotlistview_initclass();
    t_class *c = class_new("snapshotwindow", as_method(window_new), as_method(window_free), sizeof(t_snapshotwindow),
                           nullptr, ATOMTYPE_GIMME, 0);
    // These are registered as ATOMTYPE_CANT, so arguments arrive as raw C values with no type
    // checking. A changed signature must be matched by everyone who sends the message.
    const struct {
        method fn;
        const char *name;
    } cant[] = {
        {as_method(window_notify), "notify"},
        {as_method(window_getautosavesnapshotstate), "getautosavesnapshotstate"},
        {as_method(window_setautosavesnapshotstate), "setautosavesnapshotstate"},
        {as_method(window_toolbarcommandvisible), "toolbarcommandvisible"},
        {as_method(window_updatecommand), "updatecommand"},
        {as_method(window_refreshcommands), "refreshcommands"},
        {as_method(window_doubleclicked), "doubleclicked"},
        {as_method(window_deleteselectedsnapshot), "deleteselectedsnapshot"},
        {as_method(window_makepatcherview), "makepatcherview"},
    };
    for (const auto &m : cant)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("patcherview", sym("object"), ATTR_SET_OPAQUE_USER, nullptr, nullptr,
                                     long(offsetof(t_snapshotwindow, patcherview))));
    add_commands(c);
    class_register(sym("nobox"), c);
    // Set last: it is both the class window_new allocates from and the mark that makes a repeated
    // call return early.
    s_class = c;
}

t_object *snapshotwindow_new(t_object *object, t_object *owner)
{
    snapshotwindow_initclass();
    t_atom args[2];
    // A null object or owner travels as an object atom holding null, which window_new reads the
    // same way as a missing argument.
    atom_setobj(args, object);
    atom_setobj(args + 1, owner);
    return static_cast<t_object *>(object_new_typed(sym("nobox"), sym("snapshotwindow"), 2, args));
}

void snapshotwindow_setsnapshotobject(t_object *window, t_object *object)
{
    t_snapshotwindow *x = window_of(window);
    if (!x)
        return;
    // Only a real change moves the registration from the old object to the new. The list, the
    // title and the notification below are refreshed either way.
    if (x->snapshotobject != object) {
        detach(x, x->snapshotobject);
        x->snapshotobject = object;
        attach(x, object);
    }
    if (x->listview)
        object_attr_setobj(x->listview, sym("refobject"), object);
    if (x->windowpatcher)
        object_attr_setsym(x->windowpatcher, sym("title"), title_for(object));
    object_notify(x, sym("updateautosavesnapshotstate"), nullptr);
}

void snapshotwindow_checkselection(t_object *window)
{
    if (t_snapshotwindow *x = window_of(window))
        check_selection(x);
}

t_object *snapshotwindow_getsnapshotobject(t_object *window)
{
    t_snapshotwindow *x = window_of(window);
    return x ? x->snapshotobject : nullptr;
}

t_object *snapshotwindow_getlistview(t_object *window)
{
    t_snapshotwindow *x = window_of(window);
    return x ? x->listview : nullptr;
}

t_object *snapshotwindow_getwindowpatcher(t_object *window)
{
    t_snapshotwindow *x = window_of(window);
    return x ? x->windowpatcher : nullptr;
}

t_object *snapshotwindow_getpatcherview(t_object *window)
{
    t_snapshotwindow *x = window_of(window);
    return x ? x->patcherview : nullptr;
}

t_object *snapshotwindow_getactiveview(t_object *window)
{
    t_snapshotwindow *x = window_of(window);
    return x ? x->activeview : nullptr;
}

// Gives out the address of the shared switch, so a write counts for every window at once. It
// notifies nobody; the writer has to run the selection check itself.
char *snapshotwindow_showpatchersnapshots(void)
{
    return &s_showpatchersnapshots;
}
