/*
 * What the edit history's files share: the undo manager's record and the
 * few steps the patcher controller takes on the manager and on a command
 * that no outside caller needs.
 */
#ifndef VYL_BOXES_EDITING_UNDO_INTERNAL_H
#define VYL_BOXES_EDITING_UNDO_INTERNAL_H

#include "vyl/internal/qelem.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/undo.h"

struct _undomanager {
    t_object u_ob;
    t_object *u_controller;          /* not owned */
    struct linklist *u_undo;         /* top is index 0 */
    struct linklist *u_redo;
    t_atom_long u_serial;            /* the last serial number handed out */
    t_atom_long u_savedserialnumber; /* stands for the empty undo stack */
    t_undoable_command *u_current;   /* being undone or redone */
    t_qelem *u_logq;                 /* brings the crash-recovery log up to date */
    char u_undodepth;
    char u_redodepth;
    char u_loading;
};

namespace vyl::editing {

/* Frees the objects held in the atoms, then the block (null: nothing). */
void free_atoms(long argc, t_atom *argv);
/* Deep copies of the atoms in a new block, or null for none, or when one
   of their objects cannot be cloned: a copy sharing an object with its
   source would free it twice. */
t_atom *clone_atoms(long argc, const t_atom *argv);

/* The redo record of placed boxes is taken when first needed instead of
   when they are placed: before the next edit, an undo or redo, or a
   written history.  Every later edit is undone before the placement is,
   so the boxes stand as they were placed until the record is taken, and
   an undo of a paste, which takes the boxes' state anyway, does not pay
   twice.  Takes what the controller left in its open command and on top
   of its undo stack; nothing when it left nothing. */
void take_placed_records(t_object *controller);

/* The crash-recovery log's text: the "undo" object that
   undomanager_appendtodictionary gives a dictionary (without "whole"), as
   the JSON writer writes that dictionary.  -1 when no command passes the
   filter (nothing to write); 0 otherwise, with the text in *text (the
   caller's to free), or null when it could not be made. */
long log_text(t_undomanager *x, t_handle *text);

/* The top command of the undo stack taken off without freeing it or
   touching the log; null when the stack is empty. */
t_undoable_command *pop_undo(t_undomanager *x);
t_undoable_command *top_undo(t_undomanager *x);
/* Puts a command back on top of the undo stack as it was taken off: its
   serial number and the redo stack stay. */
void put_back_undo(t_undomanager *x, t_undoable_command *command);
/* The undo depth around a list the controller runs itself. */
void enter_undo(t_undomanager *x);
void leave_undo(t_undomanager *x);
/* Drops both merge tables of a command (not the invocations in them). */
void discard_merge_tables(t_undoable_command *x);
/* A deep copy of a command's name, serial number, category and lists;
   null when one of its invocations cannot be copied. */
t_undoable_command *clone_command(t_undoable_command *x);

} // namespace vyl::editing

#endif
