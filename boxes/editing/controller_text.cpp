/*
 * Text typed into a box as an undoable edit.  When editing begins the
 * controller keeps two snapshots of the box that are never pushed: the
 * box with its cords ("savebox") and its text with both rectangles
 * ("savetext").  Committing the text copies the fitting snapshot's undo
 * list into the edit, so undo gives back the box as it was when editing
 * began, however many times its text and size changed meanwhile.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/textfield.h"
#include "vyl/jbox.h"
#include "vyl/string_object.h"

namespace {

using namespace vyl::editing;

enum { MODE_KEEP = 4, PLACE_SELECT = 16 };

/* Runs fn with `command` as the controller's current command, so that the
   recording routines fill its lists; the current command is put back. */
template <typename Fn>
void recording_into(t_jpatchercontroller *x, t_undoable_command *command, Fn fn)
{
    t_undoable_command *current = x->c_current;
    x->c_current = command;
    fn();
    x->c_current = current;
}

void save_rects(t_jpatchercontroller *x, t_linklist *list, t_atom *box)
{
    jpatchercontroller_dosaveboxrects(&x->c_ob, list, _sym_(patching_rect), 1, box);
    jpatchercontroller_dosaveboxrects(&x->c_ob, list, _sym_(presentation_rect), 1, box);
}

const char *text_of(t_atom *a)
{
    if (a->a_type == ATOMTYPE_SYM)
        return atom_getsym(a)->s_name;
    if (atomisstring(a))
        return string_getptr(static_cast<t_string *>(atom_getobj(a)));
    return nullptr;
}

/* The members of the box's group, the box among them; empty without one. */
std::vector<t_object *> group_members(t_object *box)
{
    long n = 0;
    t_atom *atoms = nullptr;
    std::vector<t_object *> members;
    if (jboxgroup_boxes_forbox(box, &n, &atoms) == 0 && n > 1)
        for (long k = 0; k < n; ++k)
            members.push_back(static_cast<t_object *>(atom_getobj(atoms + k)));
    sysmem_freeptr(atoms);
    return members;
}

void free_snapshot(t_undoable_command *&command)
{
    if (command)
        object_free(command);
    command = nullptr;
}

} // namespace

namespace vyl::editing {

t_atom_long msg_entertext(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2 || !argv)
        return -1;
    t_object *box = jpatcher_boxfromatom(x->c_patcher, argv);
    if (!box)
        return -1;
    const bool fixwidth = atom_getlong(argv + 1) != 0;
    const char *text = argc > 2 ? text_of(argv + 2) : nullptr;
    const bool record = !replaying(x);
    if (record)
        jpatcher_beginlognewobjects(x->c_patcher);
    if (text)
        object_method(box, gensym("settext"), text);
    const bool opened = record && !x->c_current;
    if (opened)
        jpatchercontroller_begintransaction_localized(&x->c_ob, gensym("typing"));
    // A box that typing may replace leaves its group first; the group is
    // made again afterwards with the box now standing under its id.
    std::vector<t_object *> group = group_members(box);
    if (!group.empty())
        jpatchercontroller_jboxgroup_delete(&x->c_ob, long(group.size()), group.data());
    t_object *typed = box;
    t_atom moniker;
    const bool named = moniker_atom(x, box, &moniker);
    object_method(box, gensym("enter"));
    if (named) {
        box = resolve_target(x->c_patcher, &moniker);
        object_free(static_cast<t_object *>(atom_getobj(&moniker)));
    }
    if (box && fixwidth)
        jpatchercontroller_dofixwidth(box, x->c_view);
    auto regroup = [&] {
        if (group.empty() || !box)
            return;
        std::replace(group.begin(), group.end(), typed, box);
        jpatchercontroller_jboxgroup_create(&x->c_ob, long(group.size()), group.data());
    };
    if (!record) {
        regroup();
        return 0;
    }
    t_undoable_command *c = x->c_current;
    if (box && c) {
        t_atom target;
        atom_setobj(&target, box);
        if (jpatcher_getnewobjectssize(x->c_patcher) > 0) {
            undoable_command_add_invocation(c, c->c_do, MODE_KEEP,
                                            jpatchercontroller_create_removeobjects_invocation(&x->c_ob, 1, &target),
                                            nullptr, nullptr);
            jpatchercontroller_saveboxes(&x->c_ob, c, c->c_do, PLACE_SELECT, 1, &target);
            undoable_command_append_command_undo_invocations(c, x->c_savebox);
            undoable_command_add_invocation(c, c->c_undo, MODE_KEEP,
                                            jpatchercontroller_create_removeobjects_invocation(&x->c_ob, 1, &target),
                                            nullptr, nullptr);
        } else {
            jpatchercontroller_savetext(&x->c_ob, c->c_do, box);
            save_rects(x, c->c_do, &target);
            undoable_command_append_command_undo_invocations(c, x->c_savetext);
        }
    }
    regroup();
    if (opened)
        jpatchercontroller_endtransaction(&x->c_ob);
    jpatcher_endlognewobjects(x->c_patcher);
    return 0;
}

} // namespace vyl::editing

long jpatchercontroller_savetext(t_object *controller, t_linklist *list, t_object *box)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !list || !box || !x->c_current)
        return -1;
    t_atom a;
    atom_setobj(&a, box);
    box = jpatcher_boxfromatom(x->c_patcher, &a);
    t_object *field = box ? jbox_get_textfield(box) : nullptr;
    const char *text = field ? textfield_gettext(field) : nullptr;
    t_atom moniker;
    if (!text || !moniker_atom(x, box, &moniker))
        return -1;
    std::vector<t_atom> atoms(3);
    atoms[0] = moniker;
    atom_setlong(&atoms[1], 0);
    atom_setsym(&atoms[2], gensym(text));
    undoable_command_add_invocation(x->c_current, list, MODE_KEEP, new_record(x, gensym("entertext"), atoms), nullptr,
                                    nullptr);
    return 0;
}

long jpatchercontroller_beginentertext(t_object *controller, t_object *box)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !box)
        return -1;
    free_snapshot(x->c_savebox);
    free_snapshot(x->c_savetext);
    x->c_savebox = undoable_command_new("savebox");
    x->c_savetext = undoable_command_new("savetext");
    t_atom target;
    atom_setobj(&target, box);
    if (x->c_savebox)
        recording_into(x, x->c_savebox, [&] {
            jpatchercontroller_saveboxes(&x->c_ob, x->c_savebox, x->c_savebox->c_undo, PLACE_SELECT, 1, &target);
        });
    if (x->c_savetext)
        recording_into(x, x->c_savetext, [&] {
            jpatchercontroller_savetext(&x->c_ob, x->c_savetext->c_undo, box);
            save_rects(x, x->c_savetext->c_undo, &target);
        });
    return -1;
}

t_atom_long jpatchercontroller_entertext(t_object *controller, t_object *box, long fixwidth, const char *text)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !box)
        return -1;
    std::vector<t_atom> atoms(2);
    atom_setobj(&atoms[0], box);
    atom_setlong(&atoms[1], fixwidth);
    // Typed text goes as a string: it need not become a symbol.
    t_string *typed = text ? string_new(text) : nullptr;
    if (typed) {
        atoms.emplace_back();
        atom_setobj(&atoms.back(), typed);
    }
    t_atom_long result = msg_entertext(x, gensym("entertext"), static_cast<long>(atoms.size()), atoms.data());
    if (typed)
        object_free(typed);
    return result;
}
