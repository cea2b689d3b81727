/*
 * The edit history: an invocation is one recorded message (receiver,
 * selector, atoms) sent later on demand; an undoable command is one named
 * edit, the invocations that perform it and those that revert it; the undo
 * manager keeps finished commands on its undo and redo stacks and tells by
 * serial number which state of the patcher is current.  The patcher
 * controller (vyl/jpatchercontroller.h) fills commands while an edit runs.
 * Main thread only.
 */
#ifndef VYL_INTERNAL_UNDO_H
#define VYL_INTERNAL_UNDO_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct hashtab;
struct linklist;

typedef struct _invocation {
    t_object i_ob;
    t_object *i_receiver;   /* not owned */
    t_symbol *i_selector;
    t_atom_long i_argc;
    t_atom *i_argv;         /* owned, with every object held in it */
} t_invocation;

typedef struct _undoable_command {
    t_object c_ob;
    char *c_name;           /* owned copy, never null */
    t_atom_long c_serialnumber;
    struct linklist *c_do;   /* performed first to last */
    struct linklist *c_undo; /* performed first to last; new entries go in front */
    struct hashtab *c_domerge;   /* key -> invocation of c_do; made on the first keyed add */
    struct hashtab *c_undomerge; /* key -> invocation of c_undo */
    t_symbol *c_category;
} t_undoable_command;

typedef struct _undomanager t_undomanager;

/* A match answers non-zero when two invocations record the same edit; a
   key answers a 64-bit key for an invocation, 0 for "no key". */
typedef long (*t_invocation_match)(t_invocation *existing, t_invocation *added);
typedef t_atom_long (*t_invocation_key)(t_invocation *invocation);

/* Registers "undomanager", "invocation" and "undoable_command" once. */
void undomanager_initclass(void);
void invocation_initclass(void);
void undoable_command_initclass(void);

/* ---- Invocations ---- */
/* Copies the atoms flat and takes over every object held in them; null
   when the invocation cannot be made. */
t_invocation *invocation_new(t_object *receiver, t_symbol *selector, long argc, t_atom *argv);
/* Sends the message through the typed call; nothing with a null receiver
   or selector. */
void invocation_invoke(t_invocation *x);
/* A new invocation with deep copies of the atoms. */
t_invocation *invocation_clone(t_invocation *x);

/* ---- Undoable commands ---- */
t_undoable_command *undoable_command_new(const char *name);
const char *undoable_command_setname(t_undoable_command *x, const char *name);
void undoable_command_set_category(t_undoable_command *x, t_symbol *category);
void undoable_command_do(t_undoable_command *x);
void undoable_command_undo(t_undoable_command *x);
/* Mode bits: 1 the newest state wins in the do list and the oldest in the
   undo list; 2 replace in either list; 4 never replace.  The command owns
   the invocation afterwards in every case. */
void undoable_command_add_invocation(t_undoable_command *x, struct linklist *list, long mode,
                                                t_invocation *invocation, t_invocation_match match,
                                                t_invocation_key key);
void undoable_command_add_do_invocation(t_undoable_command *x, t_invocation *invocation,
                                                   t_invocation_match match, t_invocation_key key);
void undoable_command_add_undo_invocation(t_undoable_command *x, t_invocation *invocation,
                                                     t_invocation_match match, t_invocation_key key);
/* Clones other's undo list in front of x's, keeping other's order. */
void undoable_command_append_command_undo_invocations(t_undoable_command *x, t_undoable_command *other);

/* ---- The undo manager ---- */
t_undomanager *undomanager_new(t_object *controller);
void undomanager_pushundoablecommand(t_undomanager *x, t_undoable_command *command);
/* 0, or -1 when the stack is empty. */
long undomanager_undo(t_undomanager *x);
long undomanager_redo(t_undomanager *x);
long undomanager_canundo(t_undomanager *x);
long undomanager_canredo(t_undomanager *x);
long undomanager_insideundo(t_undomanager *x);
long undomanager_inside_undo_or_redo(t_undomanager *x);
long undomanager_inside_loadfromlogfile(t_undomanager *x);
t_undoable_command *undomanager_currentcommand(t_undomanager *x);
/* Never null: the empty string (symbol) when the stack is empty. */
const char *undomanager_topundoname(t_undomanager *x);
const char *undomanager_topredoname(t_undomanager *x);
t_symbol *undomanager_topundocategory(t_undomanager *x);
t_symbol *undomanager_topredocategory(t_undomanager *x);
/* The top undo command's serial number, or the saved serial number. */
t_atom_long undomanager_topserialnumber(t_undomanager *x);
/* Asks for the crash-recovery log to be brought up to date later. */
void undomanager_updatelogfile(t_undomanager *x);
/* Writes the log now: the commands between the saved and the current
   state, or no log at all when there are none. */
void undomanager_doupdatelogfile(t_undomanager *x);
/* Replays the controller's log onto a patcher just read from its file. */
void undomanager_loadfromlogfile(t_undomanager *x);

VYL_EXTERN_C_END

#endif
