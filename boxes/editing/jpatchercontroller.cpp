/*
 * The patcher controller's class, life, transactions and history.  A
 * transaction records one undoable command; nested begins only count
 * levels, and the outermost end hands a command with something to redo to
 * the undo manager.  A begin within 200 ms of the last end under the same
 * name reopens the command on top of the undo stack, so that a drag or a
 * follow-up edit made by the program undoes together with the edit just
 * before it.
 */
#include <cstring>
#include <initializer_list>
#include <string>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systimer.h"
#include "vyl/internal/types.h"

namespace {

using namespace vyl::editing;

t_class *s_class = nullptr;
// All null until jpatchercontroller_set_hooks is called, so each lookup tests its function pointer
// first.
t_jpatchercontroller_hooks s_hooks = {};

/* Edits made within this many milliseconds of the last one under the same
   name join its command. */
constexpr double k_reopen_window = 200.0;
// The longest joined menu and command label, in bytes, that is kept as a transaction name.
constexpr size_t k_name_limit = 2047;

void drop_reopened(t_jpatchercontroller *x)
{
    if (x->c_reopened)
        object_free(x->c_reopened);
    x->c_reopened = nullptr;
}

// Also runs on a half-made controller: jpatchercontroller_new frees one whose undo manager could
// not be created, which is why the pointers are tested here.
void controller_free(t_jpatchercontroller *x)
{
    // A patcher closed normally leaves nothing to recover.
    jpatchercontroller_deletelogfile(&x->c_ob, 0);
    drop_reopened(x);
    for (t_undoable_command **command : {&x->c_current, &x->c_savebox, &x->c_savetext})
        if (*command) {
            object_free(*command);
            *command = nullptr;
        }
    if (x->c_undomanager)
        object_free(x->c_undomanager);
    x->c_undomanager = nullptr;
    jpatchercontroller_freesavedselections(&x->c_ob);
}

void *controller_new_typed(t_symbol *, long argc, t_atom *argv)
{
    return jpatchercontroller_new(argc > 0 ? static_cast<t_object *>(atom_getobj(argv)) : nullptr);
}

t_jpatchercontroller *controller_of(t_object *controller)
{
    return as_controller(controller);
}

/* The top command of the undo stack when a begin under `name` reopens it. */
bool reopens(t_jpatchercontroller *x, const char *name)
{
    // The comparison is strict. After an end at 1000 ms, a begin under the same name at 1199 ms
    // reopens the command, and one at 1200 ms starts a new one.
    t_undoable_command *top = top_undo(x->c_undomanager);
    return top && name && std::strcmp(top->c_name, name) == 0 &&
           x->c_lastendtime + k_reopen_window > systimer_gettime();
}

// Returns -1 without touching anything while a transaction is open, otherwise the undo manager's
// result. The begin and end notices go out as a pair whether or not the replay succeeded.
long undo_or_redo(t_jpatchercontroller *x, bool undo)
{
    // The open command's records were taken against the present state; a
    // replay under it would leave a history that reverts to states that
    // never were.
    if (x->c_current)
        return -1;
    jpatcher_notifybegintransaction(x->c_patcher, x->c_view);
    if (x->c_view) {
        // Replayed edits select what they touch, and no saved selection
        // may connect the boxes that an undo brings back.
        object_attr_setvalueof(x->c_view, gensym("selectedboxes"), 0, nullptr);
        object_attr_setvalueof(x->c_view, gensym("selectedlines"), 0, nullptr);
    }
    long result = undo ? undomanager_undo(x->c_undomanager) : undomanager_redo(x->c_undomanager);
    jpatcher_notifyendtransaction(x->c_patcher, x->c_view);
    // Comes after the replay because the top serial number, by which a patcher counts as modified,
    // has moved with the stacks.
    jpatcher_updatedirty(x->c_patcher);
    return result;
}

const char *label_or_null(const char *(*lookup)(t_symbol *), t_symbol *name)
{
    // Null covers a hook that is not installed, a missing name and a name for which the hook has
    // no label; callers pick their own fallback.
    return lookup && name ? lookup(name) : nullptr;
}

/* Whether a patcher is modified is told by its history. */
t_atom_long patcher_topserial(t_object *patcher)
{
    return jpatchercontroller_topserialnumber(jpatcher_get_controller(patcher));
}

long disableoffset_message(t_jpatchercontroller *x, t_atom_long flag)
{
    return jpatchercontroller_disableoffset(&x->c_ob, static_cast<long>(flag));
}

/* "pastereplace" box...: the boxes replaced by the clipboard's boxes. */
t_atom_long pastereplace_message(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    return jpatchercontroller_pastereplace(&x->c_ob, argc, argv);
}

void add_messages(t_class *c)
{
    struct Direct {
        const char *name;
        method fn;
    };
    // These are C calls with their own argument lists, registered as ATOMTYPE_CANT so that they
    // cannot be sent as typed messages with atoms.
    const Direct direct[] = {
        {"begintransaction", as_method(jpatchercontroller_begintransaction)},
        {"endtransaction", as_method(jpatchercontroller_endtransaction)},
        {"createobject", as_method(jpatchercontroller_createobject)},
        {"connectobjects", as_method(jpatchercontroller_connectobjects)},
        {"canceltransaction", as_method(jpatchercontroller_canceltransaction)},
        {"canundo", as_method(jpatchercontroller_canundo)},
        {"canredo", as_method(jpatchercontroller_canredo)},
        {"topundoname", as_method(jpatchercontroller_topundoname)},
        {"topredoname", as_method(jpatchercontroller_topredoname)},
        {"topserialnumber", as_method(jpatchercontroller_topserialnumber)},
        {"topundocategory", as_method(jpatchercontroller_topundocategory)},
        {"topredocategory", as_method(jpatchercontroller_topredocategory)},
        {"undo", as_method(jpatchercontroller_undo)},
        {"redo", as_method(jpatchercontroller_redo)},
    };
    for (const Direct &d : direct)
        class_addmethod(c, d.fn, d.name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(disableoffset_message), "disableoffset", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(msg_setboxrect), "setboxrect", ATOMTYPE_GIMME, 0);
    struct Gimme {
        const char *name;
        method fn;
    };
    // These take atoms, which is what lets an invocation record one and send it again through
    // object_method_typed. Names that share a handler, such as "hide" and "show", reach it with
    // their selector as the first argument. A name stored in saved histories must stay registered
    // here, or its records have no method to reach.
    const Gimme gimme[] = {
        {"moveboxes", as_method(msg_moveboxes)},
        {"sizeboxes", as_method(msg_sizeboxes)},
        {"fixwidth", as_method(msg_fixwidth)},
        {"alignboxes", as_method(msg_alignboxes)},
        {"alignboxes_specific", as_method(msg_alignboxes_specific)},
        {"distribute", as_method(msg_distribute)},
        {"setzorder", as_method(msg_setzorder)},
        {"completeconnection", as_method(msg_completeconnection)},
        {"alignlines", as_method(msg_alignlines)},
        {"route", as_method(msg_route)},
        {"bringtofront", as_method(msg_stacking)},
        {"sendtoback", as_method(msg_stacking)},
        {"bringforward", as_method(msg_stacking)},
        {"sendbackward", as_method(msg_stacking)},
        {"includebg", as_method(msg_stacking)},
        {"excludebg", as_method(msg_stacking)},
        {"hide", as_method(msg_menuattr)},
        {"show", as_method(msg_menuattr)},
        {"ignoreclick", as_method(msg_menuattr)},
        {"respondtoclick", as_method(msg_menuattr)},
        {"addtopresentation", as_method(msg_menuattr)},
        {"removefrompresentation", as_method(msg_menuattr)},
        {"setglobalattr", as_method(msg_setglobalattr)},
        {"replace", as_method(msg_replace)},
        {"pastereplace", as_method(pastereplace_message)},
        {"entertext", as_method(msg_entertext)},
    };
    for (const Gimme &g : gimme)
        class_addmethod(c, g.fn, g.name, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_newobjects), "newobjects", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_removeobjects), "removeobjects", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_setattr), "setattr", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_setpatcherattr), "setpatcherattr", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_newlines), "newlines", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_removelines), "removelines", ATOMTYPE_GIMME, 0);
    dependencies_addmessages(c);
    snapshots_addmessages(c);
    groups_addmessages(c);
    parameters_addmessages(c);
}

} // namespace

namespace vyl::editing {

// Compares the object's class with the registered one, so null, an object of another class and a
// call before registration all give null. The public functions rely on this to turn down a wrong
// object.
t_jpatchercontroller *as_controller(t_object *x)
{
    return x && s_class && object_class(x) == s_class ? reinterpret_cast<t_jpatchercontroller *>(x) : nullptr;
}

// True while edits come from the history or the log rather than from the user. Message handlers
// such as msg_entertext then make their change without recording it again.
bool replaying(t_jpatchercontroller *x)
{
    return undomanager_inside_undo_or_redo(x->c_undomanager) || undomanager_inside_loadfromlogfile(x->c_undomanager);
}

// Narrower than replaying(): if an undo or redo runs as part of loading the log, replaying() is
// true and this is false.
bool undoing_or_redoing(t_jpatchercontroller *x)
{
    return undomanager_inside_undo_or_redo(x->c_undomanager) && !undomanager_inside_loadfromlogfile(x->c_undomanager);
}

// Tries the installed label lookup, then the key's own text, then an empty string, so the result
// is never null. With no hook the key "typing" is named "typing".
const char *transaction_name(t_symbol *key)
{
    static t_symbol *const table = gensym("transactions");
    const char *found = s_hooks.lookup_string && key ? s_hooks.lookup_string(table, key) : nullptr;
    return found ? found : key ? key->s_name : "";
}

} // namespace vyl::editing

void jpatchercontroller_initclass(void)
{
    // Stands before the guard, so the undo manager's class is asked for on each call, whether or
    // not the controller class already exists.
    undomanager_initclass();
    if (s_class)
        return;
    t_class *c = class_new("jpatchercontroller", as_method(controller_new_typed), as_method(controller_free),
                           sizeof(t_jpatchercontroller), nullptr, ATOMTYPE_GIMME, 0);
    class_obexoffset_set(c, offsetof(t_jpatchercontroller, c_obex));
    add_messages(c);
    class_register(_sym_(nobox), c);
    // Set only after registration; until then as_controller accepts no object.
    s_class = c;
    // Gives the patcher a way to ask for the serial number on top of its history.
    jpatcher_set_topserial_hook(patcher_topserial);
}

t_object *jpatchercontroller_new(t_object *patcher)
{
    jpatchercontroller_initclass();
    auto *x = static_cast<t_jpatchercontroller *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // Every field gets its empty value before the undo manager is created, because a failure there
    // frees the object through controller_free, which reads these pointers.
    x->c_patcher = patcher;
    x->c_current = x->c_savebox = x->c_savetext = x->c_reopened = nullptr;
    x->c_depth = 0;
    x->c_lastendtime = 0;
    x->c_selectedboxcount = x->c_selectedlinecount = 0;
    x->c_selectedboxes = x->c_selectedlines = nullptr;
    x->c_view = nullptr;
    x->c_pasteoffset[0] = x->c_pasteoffset[1] = 0;
    x->c_offsetdisabled = x->c_autoeditnextbox = x->c_keepnewobjects = x->c_placedleft = 0;
    x->c_logpath = 0;
    x->c_logname[0] = '\0';
    x->c_undomanager = undomanager_new(&x->c_ob);
    if (!x->c_undomanager) {
        object_free(x);
        return nullptr;
    }
    return &x->c_ob;
}

// Returns 0 when a transaction is open on return, be it new, reopened or nested, and -1 when the
// object is no controller or no command could be made. A caller that gets 0 owes one end or
// cancel.
long jpatchercontroller_begintransaction(t_object *controller, const char *name)
{
    t_jpatchercontroller *x = controller_of(controller);
    if (!x)
        return -1;
    take_placed_records(controller);
    // A nested begin ignores its name: the command keeps the one given by the outermost begin
    // unless it is renamed.
    if (x->c_current) {
        ++x->c_depth;
        return 0;
    }
    if (reopens(x, name)) {
        // Kept so that a cancel gives the earlier edit back its history.
        x->c_reopened = clone_command(top_undo(x->c_undomanager));
        // Popped only if the copy was made. Without a copy the earlier command stays on the stack
        // and a fresh one is started below. A popped command keeps its lists, so new records join
        // the old ones.
        x->c_current = x->c_reopened ? pop_undo(x->c_undomanager) : nullptr;
    }
    if (!x->c_current)
        x->c_current = undoable_command_new(name);
    if (!x->c_current)
        return -1;
    x->c_depth = 1;
    jpatcher_notifybegintransaction(x->c_patcher, x->c_view);
    return 0;
}

long jpatchercontroller_endtransaction(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    if (!x || x->c_depth < 1)
        return -1;
    // Compares the depth before lowering it: an end at depth 3 leaves 2 and returns, and an end at
    // depth 1 leaves 0 and goes on to close the command.
    if (x->c_depth-- > 1)
        return 0;
    t_undoable_command *command = x->c_current;
    // Cleared before the push and the notices, so code that runs from them finds no transaction
    // open.
    x->c_current = nullptr;
    // The copy serves only a cancel; once the transaction ends, the reopened command itself
    // carries the earlier edit.
    drop_reopened(x);
    // Only the redo list decides: a command without anything to redo is freed, even if it holds
    // undo records.
    if (command && linklist_getsize(command->c_do) > 0) {
        discard_merge_tables(command);
        undomanager_pushundoablecommand(x->c_undomanager, command);
        // Taken only when a command is pushed, so an empty transaction does not lengthen the time
        // in which the last edit can be reopened.
        x->c_lastendtime = systimer_gettime();
        jpatcher_updatedirty(x->c_patcher);
    } else if (command) {
        object_free(command);
    }
    jpatcher_notifyendtransaction(x->c_patcher, x->c_view);
    return 0;
}

// Closes the transaction without pushing its command. With undo nonzero its undo list is run
// first; with 0 the patcher stays as it is and only the records are dropped.
long jpatchercontroller_canceltransaction(t_object *controller, char undo)
{
    t_jpatchercontroller *x = controller_of(controller);
    if (!x || !x->c_current)
        return -1;
    take_placed_records(controller); // the undo below runs the command's lists
    // A cancel at an inner level only lowers the depth. At depth 2 it leaves 1, and the outermost
    // end or cancel still decides what becomes of the command.
    if (x->c_depth-- != 1)
        return 0;
    // Both pointers are taken out of the controller before anything is replayed, so the undo below
    // runs with no current command to record into.
    t_undoable_command *command = x->c_current;
    x->c_current = nullptr;
    t_undoable_command *earlier = x->c_reopened;
    x->c_reopened = nullptr;
    enter_undo(x->c_undomanager);
    if (undo)
        undoable_command_undo(command);
    // A reopened command's undo list reverts the earlier edit too: that
    // edit is applied again and its command goes back where it was.
    if (undo && earlier)
        undoable_command_do(earlier);
    leave_undo(x->c_undomanager);
    // The copy made at the begin takes the place of the command that was popped, so it must not be
    // freed here; only the cancelled command is.
    put_back_undo(x->c_undomanager, earlier);
    object_free(command);
    return 0;
}

long jpatchercontroller_begintransaction_command(t_object *controller, t_symbol *command)
{
    const char *label = label_or_null(s_hooks.command_label, command);
    return jpatchercontroller_begintransaction(controller, label ? label : "");
}

long jpatchercontroller_begintransaction_submenu_command(t_object *controller, t_symbol *menu, t_symbol *command)
{
    std::string name;
    if (const char *label = label_or_null(s_hooks.menu_label, menu))
        name = label;
    // The space is added only between two labels: "Arrange" and "Align" give "Arrange Align",
    // while either one alone stands without a space.
    if (const char *label = label_or_null(s_hooks.command_label, command))
        name += (name.empty() ? "" : " ") + std::string(label);
    // Cut before the begin, so that a repeated command compares its shortened name with an equally
    // shortened one when it tries to reopen.
    if (name.size() > k_name_limit)
        name.resize(k_name_limit);
    return jpatchercontroller_begintransaction(controller, name.c_str());
}

long jpatchercontroller_begintransaction_localized(t_object *controller, t_symbol *key)
{
    return jpatchercontroller_begintransaction(controller, transaction_name(key));
}

// Also changes what can reopen the command later, since a begin is compared with the name the
// command has on the stack.
long jpatchercontroller_renametransaction_localized(t_object *controller, t_symbol *key)
{
    t_jpatchercontroller *x = controller_of(controller);
    if (!x || !x->c_current)
        return -1;
    undoable_command_setname(x->c_current, transaction_name(key));
    return 0;
}

// Does nothing during undo or redo, where the change is already part of a recorded command. It
// always returns 0, so a failed begin is not reported.
long jpatchercontroller_wrapper_begin(t_object *controller, t_symbol *key)
{
    t_jpatchercontroller *x = controller_of(controller);
    if (x && !undomanager_inside_undo_or_redo(x->c_undomanager))
        jpatchercontroller_begintransaction_localized(controller, key);
    return 0;
}

long jpatchercontroller_wrapper_end(t_object *controller, char cancel)
{
    t_jpatchercontroller *x = controller_of(controller);
    // The same test as in the wrapper's begin, so a pair that lies wholly inside an undo or redo
    // skips both halves and leaves the depth alone.
    if (!x || undomanager_inside_undo_or_redo(x->c_undomanager))
        return 0;
    // Cancels with undo 0: the records go, but changes already made to the patcher stay.
    if (cancel)
        jpatchercontroller_canceltransaction(controller, 0);
    else
        jpatchercontroller_endtransaction(controller);
    return 0;
}

long jpatchercontroller_insidetransaction(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    return x && x->c_current;
}

// Hands out the command's own name, not a copy, so the pointer must not be kept beyond the
// transaction or a rename.
const char *jpatchercontroller_currenttransactionname(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    return x && x->c_current ? x->c_current->c_name : nullptr;
}

const char *jpatchercontroller_transactiontext(t_symbol *key)
{
    return vyl::editing::transaction_name(key);
}

// Uses the test by which endtransaction discards a command, so a true answer inside a transaction
// means that ending it now would push nothing. Without a transaction it is true as well.
long jpatchercontroller_currenttransactionisempty(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    return !x || !x->c_current || linklist_getsize(x->c_current->c_do) == 0;
}

long jpatchercontroller_undo(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    return x ? undo_or_redo(x, true) : -1;
}

long jpatchercontroller_redo(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    return x ? undo_or_redo(x, false) : -1;
}

long jpatchercontroller_canundo(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    return x ? undomanager_canundo(x->c_undomanager) : 0;
}

long jpatchercontroller_canredo(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    return x ? undomanager_canredo(x->c_undomanager) : 0;
}

const char *jpatchercontroller_topundoname(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    // An object that is no controller reaches the manager as a null pointer, so the answer for
    // that case is the manager's. The other top queries below do the same.
    return undomanager_topundoname(x ? x->c_undomanager : nullptr);
}

const char *jpatchercontroller_topredoname(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    return undomanager_topredoname(x ? x->c_undomanager : nullptr);
}

t_atom_long jpatchercontroller_topserialnumber(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    return undomanager_topserialnumber(x ? x->c_undomanager : nullptr);
}

t_symbol *jpatchercontroller_topundocategory(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    return undomanager_topundocategory(x ? x->c_undomanager : nullptr);
}

t_symbol *jpatchercontroller_topredocategory(t_object *controller)
{
    t_jpatchercontroller *x = controller_of(controller);
    return undomanager_topredocategory(x ? x->c_undomanager : nullptr);
}

// The view is borrowed: controller_free does not release it. It may be null, in which case undo
// and redo skip clearing the selection.
void jpatchercontroller_setpatcherview(t_object *controller, t_object *view)
{
    if (t_jpatchercontroller *x = controller_of(controller))
        x->c_view = view;
}

void jpatchercontroller_setautoeditnextbox(t_object *controller)
{
    if (t_jpatchercontroller *x = controller_of(controller))
        x->c_autoeditnextbox = 1;
}

void jpatchercontroller_setkeepnewobjects(t_object *controller, long flag)
{
    if (t_jpatchercontroller *x = controller_of(controller))
        x->c_keepnewobjects = flag;
}

// Returns the former flag so that a caller can put it back: if it was 0, passing 1 returns 0, and
// passing that 0 afterwards restores it.
long jpatchercontroller_disableoffset(t_object *controller, long flag)
{
    t_jpatchercontroller *x = controller_of(controller);
    if (!x)
        return 0;
    long previous = static_cast<long>(x->c_offsetdisabled);
    x->c_offsetdisabled = flag;
    return previous;
}

// The table is copied, so the caller's need not outlive the call. Null clears all hooks, after
// which transactions are named by their bare keys.
void jpatchercontroller_set_hooks(const t_jpatchercontroller_hooks *hooks)
{
    s_hooks = hooks ? *hooks : t_jpatchercontroller_hooks{};
}
