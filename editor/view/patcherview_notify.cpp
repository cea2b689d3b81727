/*
 * How a view follows its patcher: the patcher's "patchernotify",
 * "boxnotify" and "linenotify" become calls on the canvas, the frame or
 * the view itself, a few handed on to the view's own clients; and the
 * view's "notify" from itself, its explorer target, its patcher's
 * transactions and the console store.
 */
#include <unordered_map>

#include "patcherview_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::editor::view {
namespace {

// gensym gives the same pointer for the same text, which is why the symbols here can be compared
// with == and used as map keys.
t_symbol *sym(const char *text)
{
    return gensym(text);
}

using CanvasCall = void (PatcherComponent::*)(t_object *);

/* The canvas calls a box or cord change maps to, by the change's name. */
const std::unordered_map<t_symbol *, CanvasCall> &box_calls()
{
    // Built on the first call and kept from then on. The eight names from textchanged to wantstab
    // share one canvas call, while textmargins has its own. A name with special handling, such as
    // newobject or zorder, is dealt with in patcherview_boxnotify before this table is asked.
    static const std::unordered_map<t_symbol *, CanvasCall> calls = {
        {sym("hidden"), &PatcherComponent::boxnotify_hidden},
        {sym("background"), &PatcherComponent::boxnotify_background},
        {sym("presentation"), &PatcherComponent::boxnotify_presentation},
        {sym("ignoreclick"), &PatcherComponent::boxnotify_ignoreclick},
        {sym("redraw"), &PatcherComponent::boxnotify_redraw},
        {sym("redrawcontents"), &PatcherComponent::boxnotify_redrawcontents},
        {sym("outline"), &PatcherComponent::boxnotify_outline},
        {sym("inletoutlet"), &PatcherComponent::boxnotify_inletoutlet},
        {sym("annotation"), &PatcherComponent::boxnotify_annotation},
        {sym("opaque"), &PatcherComponent::boxnotify_opaque},
        {sym("useimagebuffer"), &PatcherComponent::boxnotify_useimagebuffer},
        {sym("grabfocus"), &PatcherComponent::boxnotify_grabfocus},
        {sym("canhilite"), &PatcherComponent::boxnotify_canhilite},
        {sym("color"), &PatcherComponent::boxnotify_color},
        {sym("textchanged"), &PatcherComponent::boxnotify_textsettings},
        {sym("textcolor"), &PatcherComponent::boxnotify_textsettings},
        {sym("readonly"), &PatcherComponent::boxnotify_textsettings},
        {sym("wordwrap"), &PatcherComponent::boxnotify_textsettings},
        {sym("useellipsis"), &PatcherComponent::boxnotify_textsettings},
        {sym("autoscroll"), &PatcherComponent::boxnotify_textsettings},
        {sym("wantsreturn"), &PatcherComponent::boxnotify_textsettings},
        {sym("wantstab"), &PatcherComponent::boxnotify_textsettings},
        {sym("textmargins"), &PatcherComponent::boxnotify_textmargins},
        {sym("editonclick"), &PatcherComponent::boxnotify_editonclick},
    };
    return calls;
}

// Kept apart from the box table because hidden is in both and leads to a different canvas call
// here. Adding and removing a wiretap share one call, which is given only the line and not which
// of the two happened.
const std::unordered_map<t_symbol *, CanvasCall> &line_calls()
{
    static const std::unordered_map<t_symbol *, CanvasCall> calls = {
        {sym("linechanged"), &PatcherComponent::linenotify_linechanged},
        {sym("hidden"), &PatcherComponent::linenotify_hidden},
        {sym("newobject"), &PatcherComponent::linenotify_newobject},
        {sym("free"), &PatcherComponent::linenotify_free},
        {sym("addwiretap"), &PatcherComponent::linenotify_wiretap},
        {sym("removewiretap"), &PatcherComponent::linenotify_wiretap},
        {sym("pulsate"), &PatcherComponent::linenotify_pulsate},
        {sym("watchpoint_gotmessage"), &PatcherComponent::linenotify_watchpoint_gotmessage},
    };
    return calls;
}

// Does not test for the canvas; the callers run after patcherview_patchernotify has done so.
void repaint_content(t_patcherview *x)
{
    x->patchercomponent->getContentComponent()->repaint();
}

/* The view copies its patcher's lock, tells its canvas and its clients. */
void follow_lock(t_patcherview *x)
{
    // Reduced to 0 or 1 so that the comparison with the view's copy holds for any non-zero lock
    // value. An unchanged lock ends here, so repeated messages cause no canvas update and no
    // notification.
    char locked = jpatcher_get_locked(x->patcher) ? 1 : 0;
    if (locked == x->locked)
        return;
    // Stored before the canvas and the clients are told, so that whoever reads the view's lock in
    // response finds the new value.
    x->locked = locked;
    x->patchercomponent->updateVisibilityOfContent(true);
    touch(x, "locked");
}

// Sets the view's attribute of the same name through the attribute call rather than by writing the
// field. The atoms are allocated by the getter, because it is handed a zero count and a null
// pointer, and are freed here even when the setter was not reached.
void copy_patcher_attribute(t_patcherview *x, t_symbol *name)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(x->patcher, name, &count, &atoms) == KERNEL_ERR_NONE)
        object_attr_setvalueof(&x->ob, name, count, atoms);
    if (atoms)
        sysmem_freeptr(atoms);
}

// The first atom names the change and must be a symbol. Without a canvas the message is dropped,
// so the branches below use patchercomponent freely, while wind and patcherframe may still be null
// and are tested where they are used. Names not listed are ignored.
void patcherview_patchernotify(t_patcherview *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv || atom_gettype(argv) != ATOMTYPE_SYM || !x->patchercomponent)
        return;
    t_symbol *what = atom_getsym(argv);
    if (what == sym("redraw") || what == sym("snaptogrid")) {
        repaint_content(x);
    } else if (what == _sym_(title)) {
        patcherview_updatetitle(&x->ob);
    } else if (what == sym("bgcolor") || what == sym("locked_bgcolor")) {
        repaint_content(x);
        // The change of colour is announced on the object the window is associated with, and on
        // the view itself when there is no window or it has no such object.
        t_object *assoc = x->wind ? object_attr_getobj(x->wind, _sym_(assoc)) : nullptr;
        object_attr_touch(assoc ? assoc : &x->ob, sym("bgcolor"));
    } else if (what == _sym_(free)) {
        object_free(&x->ob); // nothing may touch the view after this
    } else if (what == _sym_(vis)) {
        patcherview_dovisible(&x->ob, 1);
    } else if (what == sym("invis")) {
        patcherview_invis(&x->ob);
    } else if (what == sym("bglocked")) {
        x->patchercomponent->patchernotify_bglocked();
    } else if (what == sym("imbed")) {
        if (x->wind)
            object_method(x->wind, sym("imbed"));
        patcherview_updatetitle(&x->ob);
    } else if (what == sym("locked")) {
        follow_lock(x);
    } else if (what == sym("dirty")) {
        // The window marks its title while the patcher has unsaved edits.
        object_attr_touch(&x->ob, sym("dirty"));
    } else if (what == sym("toolbarvisible")) {
        copy_patcher_attribute(x, what);
    } else if (what == sym("toolbarid")) {
        // Unlike toolbarvisible, the value is not copied from the patcher's attribute but worked
        // out by toolbar_set_of.
        object_attr_setsym(&x->ob, what, toolbar_set_of(x->patcher));
    } else if (what == sym("enablehscroll") || what == sym("enablevscroll")) {
        copy_patcher_attribute(x, what);
        x->patchercomponent->scheduleBoundsUpdate();
    } else if (what == sym("obtrusiveerror") && x->patcherframe) {
        // With no frame this test fails, the name matches nothing further down, and the message
        // has no effect.
        x->patcherframe->updateObtrusiveErrors();
    } else if (what == sym("tabschanged") && x->patcherframe) {
        x->patcherframe->updateTabs();
    }
}

/* The box's own clients hear that it moved in this view. */
void tell_box_moved(t_patcherview *x, t_object *box)
{
    // The view goes along as the data, so that a client can tell which view the message came from.
    object_notify(box, sym("moved_or_resized"), x);
}

// Takes the change's name and then the box. Names handled here need more than one canvas call, a
// message to clients or a call on the box; the rest are looked up in box_calls, and a name found
// in neither place does nothing.
void patcherview_boxnotify(t_patcherview *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2 || !argv || atom_gettype(argv) != ATOMTYPE_SYM || !x->patchercomponent)
        return;
    t_symbol *what = atom_getsym(argv);
    auto *box = static_cast<t_object *>(atom_getobj(argv + 1));
    if (!box)
        return;
    PatcherComponent *canvas = x->patchercomponent;
    if (what == _sym_(patching_rect) || what == sym("presentation_rect")) {
        canvas->boxnotify_rect(box);
        tell_box_moved(x, box);
    } else if (what == sym("newobject")) {
        canvas->boxnotify_newobject(box);
        // Sent after the canvas call, so the canvas has already handled the new box when the
        // view's clients hear of it.
        object_notify(x, sym("boxnotify_newobject"), box);
        schedule_commandupdate(x);
    } else if (what == _sym_(free)) {
        canvas->boxnotify_free(box);
        object_notify(x, sym("boxnotify_freeobject"), box);
    } else if (what == sym("freecontainedview")) {
        object_method(box, sym("freepatcherview"), x);
    } else if (what == sym("rebuildcontainedview") || what == sym("viewvisibilitychanged")) {
        // The box's component is made again, and with it its contained view.
        canvas->boxnotify_free(box);
        // Must follow the free call for the same box. The view's clients are not told, since the
        // box itself neither came nor went.
        canvas->boxnotify_newobject(box);
    } else if (what == sym("zorder")) {
        canvas->boxnotify_background(box); // restacks the box's component
        object_notify(x, sym("boxnotify_zorder"), box);
    } else {
        auto found = box_calls().find(what);
        if (found != box_calls().end())
            (canvas->*found->second)(box);
    }
}

void patcherview_linenotify(t_patcherview *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2 || !argv || atom_gettype(argv) != ATOMTYPE_SYM || !x->patchercomponent)
        return;
    t_symbol *what = atom_getsym(argv);
    auto *line = static_cast<t_object *>(atom_getobj(argv + 1));
    if (what == sym("lineconnected") || what == sym("linedisconnected")) {
        // Connections are only handed on to the view's clients; the canvas is not called. This
        // comes before the null test below, so line may be null in this message.
        object_notify(x, what, line);
        return;
    }
    auto found = line_calls().find(what);
    if (line && found != line_calls().end())
        (x->patchercomponent->*found->second)(line);
}

/* The console's rows: 0 cleared, 1 rows arrived, -1 rows with a new error
   or warning among them. */
void console_updated(t_patcherview *x, t_atom_long data)
{
    // An error is remembered until the console is cleared. From an empty state, 1 sets the rows
    // flag and updates; -1 then sets the error flag and updates; a further 1 or -1 changes nothing
    // and skips the update; 0 clears both flags and updates.
    bool rows = data != 0;
    bool changed = (x->consolehasrows != 0) != rows;
    x->consolehasrows = rows ? 1 : 0;
    bool update = changed;
    if (!rows) {
        // Read before the error flag is reset on the next line, or a clear that only removes the
        // error would not update the commands.
        update = changed || x->consolehaserror;
        x->consolehaserror = 0;
    } else if (!x->consolehaserror) {
        x->consolehaserror = data == -1 ? 1 : 0;
        update = changed || data == -1;
    }
    if (update)
        schedule_commandupdate(x);
}

// One entry for several senders, told apart by the message alone except for free, where the sender
// is compared with the pointers the view holds. The answer is KERNEL_ERR_NONE in every case, also
// for messages it does not know.
t_kernel_err patcherview_notify(t_patcherview *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (msg == _sym_(free)) {
        // The pointers are dropped while the sender is going away, so that nothing later reaches a
        // freed object through them. The window's is cleared only when the view does not own the
        // window.
        if (sender && sender == x->explorertarget)
            x->explorertarget = nullptr;
        if (sender && sender == x->wind && !x->viewownswindow)
            x->wind = nullptr; // the window it borrowed went first
        object_detach_byptr(x, sender);
    } else if (msg == sym("begintransaction") || msg == sym("endtransaction")) {
        // Both ends of a transaction refresh the toolbar timers, but the commands are updated only
        // at the end, once the edits are complete. Without a frame neither happens.
        if (PatcherFrameComponent *frame = frame_of(x)) {
            frame->updateToolbarTimers();
            if (msg == sym("endtransaction"))
                schedule_commandupdate(x);
        }
    } else if (msg == _sym_(attr_modified)) {
        // The data is the attribute object, which is asked for its name. With no data the name is
        // null and matches neither selection attribute.
        auto *name = data ? static_cast<t_symbol *>(object_method(data, _sym_(getname))) : nullptr;
        if (name == sym("selectedboxes") || name == sym("selectedlines"))
            schedule_commandupdate(x);
    } else if (msg == sym("vylwindow_updated")) {
        // The data is a number carried in the pointer's place, not an address, and must not be
        // dereferenced.
        console_updated(x, reinterpret_cast<t_atom_long>(data));
    }
    return KERNEL_ERR_NONE;
}

} // namespace

void add_notify_methods(t_class *c)
{
    class_addmethod(c, as_method(patcherview_patchernotify), "patchernotify", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(patcherview_boxnotify), "boxnotify", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(patcherview_linenotify), "linenotify", ATOMTYPE_GIMME, 0);
    // Registered as CANT because it takes raw pointers, while the three above receive a counted
    // list of atoms and check it themselves.
    class_addmethod(c, as_method(patcherview_notify), "notify", ATOMTYPE_CANT, 0);
}

} // namespace vyl::editor::view
