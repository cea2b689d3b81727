/*
 * The snapshots window's commands, one table: when each can run (with its
 * check mark) and what it sends the shown object.  "Selected" is the list
 * view's selected snapshot; the edits that take, add and delete snapshots
 * run inside the undoable context of the object's snapshots.
 */
#include "snapshotwindow_record.h"

#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/jcommand.h"
#include "vyl/jpatcher.h"
#include "vyl/patcherview.h"

using namespace vyl::snapshotwindow;

namespace {

// Gives -1 without a list view, the same as a negative answer from the list, so callers need only
// test for zero or more.
t_atom_long selected(t_snapshotwindow *x)
{
    return x->listview ? object_attr_getlong(x->listview, sym("selectedsnapshot")) : -1;
}

t_object *controller(t_snapshotwindow *x)
{
    t_object *patcher = x->activeview ? patcherview_get_patcher(x->activeview) : nullptr;
    return patcher ? jpatcher_get_controller(patcher) : nullptr;
}

// ---- Actions ----

void act_restore(t_snapshotwindow *x)
{
    send_long(x->snapshotobject, "restore", selected(x));
}

void act_snapshot(t_snapshotwindow *x)
{
    // Read once before the edit, so that both messages go to the same snapshot even if the first
    // one changes the list's selection.
    const t_atom_long index = selected(x);
    undoable(x->snapshotobject, [&] {
        send_long(x->snapshotobject, "snapshot", index);
        ask(x->snapshotobject, "setcurrentsnapshot", index);
    });
}

void act_addsnapshot(t_snapshotwindow *x)
{
    t_object *object = x->snapshotobject;
    const t_atom_long last = object_attr_getlong(x->listview, sym("lastselectedrow"));
    auto *name = static_cast<t_symbol *>(object_method(object, sym("proposename"), reinterpret_cast<void *>(last)));
    t_atom args[2];
    // The new snapshot's index is the present count: with three snapshots stored, 3 is sent. A
    // missing proposed name is sent as an empty symbol.
    atom_setlong(args, ask(object, "getnumsnapshots"));
    atom_setsym(args + 1, name ? name : sym(""));
    undoable(object, [&] { send(object, "addsnapshot", 2, args); });
    // Done after the edit, when the object can say which snapshot is current, so that the list
    // selects that one.
    object_attr_setlong(x->listview, sym("selectedsnapshot"), ask(object, "getcurrentsnapshot"));
}

// Only marks the row; the list does the renaming. While the mark is not -1, check_selection leaves
// an unchanged object alone.
void act_editsnapshot(t_snapshotwindow *x)
{
    object_attr_setlong(x->listview, sym("rowtoedit"), selected(x));
}

void act_toggleembed(t_snapshotwindow *x)
{
    const t_atom_long index = selected(x);
    const t_atom_long embedded = ask(x->snapshotobject, "getembedsnapshot", index);
    // Sent directly because ask carries at most one value. An answer of 0 becomes 1 and any other
    // answer becomes 0.
    object_method(x->snapshotobject, sym("setembedsnapshot"), reinterpret_cast<void *>(index),
                  reinterpret_cast<void *>(t_atom_long(embedded ? 0 : 1)));
}

void act_deletesnapshot(t_snapshotwindow *x)
{
    const t_atom_long index = selected(x);
    undoable(x->snapshotobject, [&] { send_long(x->snapshotobject, "deletesnapshot", index); });
}

void act_exportsnapshot(t_snapshotwindow *x)
{
    send_long(x->snapshotobject, "exportsnapshot", selected(x));
}

void act_exportall(t_snapshotwindow *x)
{
    send(x->snapshotobject, "exportallsnapshots", 0, nullptr);
}

void act_import(t_snapshotwindow *x)
{
    send(x->snapshotobject, "importsnapshots", 0, nullptr);
}

void act_togglepatcher(t_snapshotwindow *x)
{
    char *shows = snapshotwindow_showpatchersnapshots();
    *shows = char(!*shows);
    // Only this window is checked again here, although the switch it has just flipped is shared by
    // all of them.
    snapshotwindow_checkselection(&x->ob);
}

// For commands that exist for their enabled state or check mark. Running one that is enabled
// changes nothing but still reports 1.
void act_nothing(t_snapshotwindow *)
{
}

void act_closesidebar(t_snapshotwindow *x)
{
    if (x->activeview)
        object_method(x->activeview, sym("closesidebar"));
}

void act_undo(t_snapshotwindow *x)
{
    // The controller is not tested here. can_undo has found one just before, so this must be
    // reached through run_command; act_redo relies on can_redo in the same way.
    object_method(controller(x), sym("undo"));
}

void act_redo(t_snapshotwindow *x)
{
    object_method(controller(x), sym("redo"));
}

// ---- When they can run ----

long if_selected(t_snapshotwindow *x, long *)
{
    return selected(x) >= 0;
}

long if_shown(t_snapshotwindow *x, long *)
{
    return x->snapshotobject != nullptr;
}

long always(t_snapshotwindow *, long *)
{
    return 1;
}

long can_add(t_snapshotwindow *x, long *)
{
    return can_snapshot(x->snapshotobject);
}

/* The plural messages run only where the object has them. */
long can_exportall(t_snapshotwindow *x, long *)
{
    // The object needs no null test because the table marks this command as needing one, and
    // runnable is checked first.
    return zgetfn(x->snapshotobject, sym("exportallsnapshots")) && ask(x->snapshotobject, "getnumsnapshots") > 0;
}

long can_import(t_snapshotwindow *x, long *)
{
    return zgetfn(x->snapshotobject, sym("importsnapshots")) != nullptr;
}

long can_togglepatcher(t_snapshotwindow *, long *checked)
{
    *checked = *snapshotwindow_showpatchersnapshots() ? 1 : 0;
    return 1;
}

// The command is enabled at all times; what it reports is the check mark, set while the window's
// view has the focus.
long can_title(t_snapshotwindow *x, long *checked)
{
    *checked = x->patcherview && object_method(x->patcherview, sym("hasfocus")) ? 1 : 0;
    return 1;
}

/* Only the window's own edits are undone from it. */
long top_step_is_ours(t_snapshotwindow *x, const char *can, const char *category)
{
    t_object *c = controller(x);
    // Both answers are needed: there must be a step, and the topmost one must be of category
    // "snapshotlist". If another kind of edit lies on top, undo is disabled here even with
    // snapshot edits beneath it.
    return c && object_method(c, sym(can)) &&
           static_cast<t_symbol *>(object_method(c, sym(category))) == sym("snapshotlist");
}

long can_undo(t_snapshotwindow *x, long *)
{
    return top_step_is_ours(x, "canundo", "topundocategory");
}

long can_redo(t_snapshotwindow *x, long *)
{
    return top_step_is_ours(x, "canredo", "topredocategory");
}

struct Command {
    const char *name;
    void (*act)(t_snapshotwindow *x);
    // Called with a non-null checked already set to -1, which stands for no check mark. Most
    // entries leave it so.
    long (*can)(t_snapshotwindow *x, long *checked);
    bool needsobject; // and the list view
};

// A new command needs only a row here: registration, lookup, enabling and running all read this
// table. With the last field true, act and can may use the object and the list view without
// testing them.
const Command k_commands[] = {
    {"snapshotwindowrestore", act_restore, if_selected, true},
    {"snapshotwindowsnapshot", act_snapshot, if_selected, true},
    {"snapshotwindowaddsnapshot", act_addsnapshot, can_add, true},
    {"snapshotwindoweditsnapshot", act_editsnapshot, if_selected, true},
    {"snapshotwindowtoggleembedsnapshot", act_toggleembed, if_selected, true},
    {"snapshotwindowdeletesnapshot", act_deletesnapshot, if_selected, true},
    {"exportsnapshot", act_exportsnapshot, if_selected, true},
    {"exportallsnapshots", act_exportall, can_exportall, true},
    {"importsnapshots", act_import, can_import, true},
    // Without an object shown the switch must still turn the patcher on.
    {"sidebarpatchersnapshots", act_togglepatcher, can_togglepatcher, false},
    {"autosavesnapshotenabler", act_nothing, if_shown, true},
    {"titleenabler", act_nothing, can_title, false},
    {"closesidebar", act_closesidebar, always, false},
    {"undo", act_undo, can_undo, true},
    {"redo", act_redo, can_redo, true},
};

const Command *command_named(t_symbol *name)
{
    for (const Command &c : k_commands)
        if (name && std::strcmp(c.name, name->s_name) == 0)
            return &c;
    return nullptr;
}

bool runnable(t_snapshotwindow *x, const Command &c)
{
    return !c.needsobject || (x->snapshotobject && x->listview);
}

// Entry for the command sent as a typed message. The outcome (1, -1 or 0) goes into rv when the
// caller gave one, and the call itself reports no error in any case.
t_kernel_err command_message(t_snapshotwindow *x, t_symbol *s, long, t_atom *, t_atom *rv)
{
    const long result = run_command(x, s);
    if (rv)
        atom_setlong(rv, result);
    return KERNEL_ERR_NONE;
}

void *command_handler(t_snapshotwindow *x, t_symbol *s, void *, void *, void *)
{
    return reinterpret_cast<void *>(run_command(x, s));
}

long command_enabler(t_snapshotwindow *x, t_symbol *s)
{
    return command_enabled(x, s, nullptr);
}

} // namespace

namespace vyl::snapshotwindow {

long command_enabled(t_snapshotwindow *x, t_symbol *command, long *checked)
{
    long ignored = -1;
    if (!checked)
        checked = &ignored;
    *checked = -1;
    const Command *c = x ? command_named(command) : nullptr;
    if (!c)
        return -1;
    // A known command that lacks its object or list gives 0, meaning disabled, while -1 is kept
    // for names not in the table.
    return runnable(x, *c) ? c->can(x, checked) : 0;
}

long run_command(t_snapshotwindow *x, t_symbol *command)
{
    const Command *c = x ? command_named(command) : nullptr;
    if (!c)
        return 0;
    long checked = -1;
    // The condition is tested again at the moment of running, so a command sent without asking
    // whether it is enabled still cannot reach act in a state it does not expect.
    if (!runnable(x, *c) || !c->can(x, &checked))
        return -1;
    c->act(x);
    return 1;
}

void add_commands(t_class *c)
{
    // All commands share the same three functions, which find their row again from the symbol they
    // receive.
    for (const Command &command : k_commands)
        class_addcommand(c, as_method(command_handler), as_method(command_enabler), as_method(command_message),
                         command.name);
}

} // namespace vyl::snapshotwindow
