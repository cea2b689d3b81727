/*
 * The undo manager ("undomanager", namespace "nobox"): each patcher
 * controller's undo and redo stacks of finished commands.  Serial numbers
 * name states of the patcher: every pushed command takes the next one, so
 * they grow for the whole run and are never reused, and the patcher is
 * modified exactly when the top serial number differs from the one it was
 * saved at.  A queue element keeps the crash-recovery log up to date off
 * the caller's path, one write for many edits.
 */
#include "undo_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/object.h"
#include "vyl/internal/types.h"

namespace {

t_class *s_class = nullptr;

t_undoable_command *top_of(t_linklist *stack)
{
    return linklist_getsize(stack) > 0 ? static_cast<t_undoable_command *>(linklist_getindex(stack, 0)) : nullptr;
}

t_undoable_command *pop(t_linklist *stack)
{
    t_undoable_command *top = top_of(stack);
    if (top)
        linklist_chuckindex(stack, 0);
    return top;
}

void manager_free(t_undomanager *x)
{
    if (x->u_logq)
        qelem_free(x->u_logq);
    object_free(x->u_undo);
    object_free(x->u_redo);
}

/* Moves the top command of `from` onto `to`, running one of its lists with
   the depth counter raised; -1 when `from` is empty. */
long move_top(t_undomanager *x, t_linklist *from, t_linklist *to, char &depth, void (*run)(t_undoable_command *))
{
    vyl::editing::take_placed_records(x->u_controller);
    t_undoable_command *command = pop(from);
    if (!command)
        return -1;
    ++depth;
    x->u_current = command;
    run(command);
    x->u_current = nullptr;
    --depth;
    linklist_insertindex(to, command, 0);
    undomanager_updatelogfile(x);
    return 0;
}

} // namespace

namespace vyl::editing {

t_undoable_command *pop_undo(t_undomanager *x)
{
    return x ? pop(x->u_undo) : nullptr;
}

t_undoable_command *top_undo(t_undomanager *x)
{
    return x ? top_of(x->u_undo) : nullptr;
}

void put_back_undo(t_undomanager *x, t_undoable_command *command)
{
    if (x && command)
        linklist_insertindex(x->u_undo, command, 0);
}

void enter_undo(t_undomanager *x)
{
    ++x->u_undodepth;
}

void leave_undo(t_undomanager *x)
{
    --x->u_undodepth;
}

} // namespace vyl::editing

void undomanager_initclass(void)
{
    if (!s_class) {
        s_class = class_new("undomanager", nullptr, as_method(manager_free), sizeof(t_undomanager), nullptr, 0);
        class_register(_sym_(nobox), s_class);
    }
    invocation_initclass();
    undoable_command_initclass();
}

t_undomanager *undomanager_new(t_object *controller)
{
    undomanager_initclass();
    auto *x = static_cast<t_undomanager *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->u_controller = controller;
    x->u_undo = linklist_new();
    x->u_redo = linklist_new();
    x->u_serial = x->u_savedserialnumber = 0;
    x->u_current = nullptr;
    x->u_logq = qelem_new(x, as_method(undomanager_doupdatelogfile));
    x->u_undodepth = x->u_redodepth = x->u_loading = 0;
    if (!x->u_undo || !x->u_redo) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void undomanager_pushundoablecommand(t_undomanager *x, t_undoable_command *command)
{
    if (!x || !command)
        return;
    command->c_serialnumber = ++x->u_serial;
    linklist_insertindex(x->u_undo, command, 0);
    linklist_clear(x->u_redo);
    undomanager_updatelogfile(x);
}

long undomanager_undo(t_undomanager *x)
{
    return x ? move_top(x, x->u_undo, x->u_redo, x->u_undodepth, undoable_command_undo) : -1;
}

long undomanager_redo(t_undomanager *x)
{
    return x ? move_top(x, x->u_redo, x->u_undo, x->u_redodepth, undoable_command_do) : -1;
}

long undomanager_canundo(t_undomanager *x)
{
    return x && linklist_getsize(x->u_undo) > 0;
}

long undomanager_canredo(t_undomanager *x)
{
    return x && linklist_getsize(x->u_redo) > 0;
}

long undomanager_insideundo(t_undomanager *x)
{
    return x ? x->u_undodepth : 0;
}

long undomanager_inside_undo_or_redo(t_undomanager *x)
{
    return x && (x->u_undodepth || x->u_redodepth);
}

long undomanager_inside_loadfromlogfile(t_undomanager *x)
{
    return x ? x->u_loading : 0;
}

t_undoable_command *undomanager_currentcommand(t_undomanager *x)
{
    return x ? x->u_current : nullptr;
}

const char *undomanager_topundoname(t_undomanager *x)
{
    t_undoable_command *top = x ? top_of(x->u_undo) : nullptr;
    return top ? top->c_name : "";
}

const char *undomanager_topredoname(t_undomanager *x)
{
    t_undoable_command *top = x ? top_of(x->u_redo) : nullptr;
    return top ? top->c_name : "";
}

t_symbol *undomanager_topundocategory(t_undomanager *x)
{
    t_undoable_command *top = x ? top_of(x->u_undo) : nullptr;
    return top ? top->c_category : _sym_(nothing);
}

t_symbol *undomanager_topredocategory(t_undomanager *x)
{
    t_undoable_command *top = x ? top_of(x->u_redo) : nullptr;
    return top ? top->c_category : _sym_(nothing);
}

t_atom_long undomanager_topserialnumber(t_undomanager *x)
{
    if (!x)
        return 0;
    t_undoable_command *top = top_of(x->u_undo);
    return top ? top->c_serialnumber : x->u_savedserialnumber;
}

void undomanager_updatelogfile(t_undomanager *x)
{
    if (x && x->u_logq)
        qelem_set(x->u_logq);
}
