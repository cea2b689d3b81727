/*
 * The patcher controller's record and what its files share: the
 * transaction core (jpatchercontroller.cpp), the recording routines and
 * merge functions (controller_records.cpp) and the edits
 * (controller_edits.cpp).
 */
#ifndef VYL_BOXES_EDITING_CONTROLLER_INTERNAL_H
#define VYL_BOXES_EDITING_CONTROLLER_INTERNAL_H

#include <vector>

#include "undo_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jsonwriter.h"

struct hashtab;

struct t_jpatchercontroller {
    t_object c_ob;
    struct hashtab *c_obex;
    t_object *c_patcher;           /* not owned */
    t_undomanager *c_undomanager;  /* owned */
    t_undoable_command *c_current; /* the open transaction's command; owned while open */
    t_atom_long c_depth;           /* transaction levels open */
    double c_lastendtime;          /* when the last outermost transaction pushed a command */
    t_undoable_command *c_savebox;
    t_undoable_command *c_savetext;
    long c_selectedboxcount;
    t_atom *c_selectedboxes;
    long c_selectedlinecount;
    t_atom *c_selectedlines;
    t_object *c_view;              /* the view the current edit comes from; not owned */
    double c_pasteoffset[2];
    t_atom_long c_offsetdisabled;
    t_atom_long c_autoeditnextbox;
    t_atom_long c_keepnewobjects;
    t_atom_long c_placedleft;       /* a placement's redo record is left to take (below) */
    t_undoable_command *c_reopened; /* the reopened command as it was, until its transaction ends; owned */
    t_pathid c_logpath;             /* the crash-recovery log's folder, 0 without a log */
    char c_logname[512];            /* its file name, empty without a log */
};

namespace vyl::editing {

/* The controller record of x when x is a controller, else null. */
t_jpatchercontroller *as_controller(t_object *x);
/* Whether the edit methods must only apply their change: an undo, a redo
   or a log replay runs. */
bool replaying(t_jpatchercontroller *x);
/* Whether an undo or redo runs (a log replay does not count). */
bool undoing_or_redoing(t_jpatchercontroller *x);
/* The text of a key in the translation table "transactions". */
const char *transaction_name(t_symbol *key);
/* The box or patch cord an atom names: a moniker, a box id or a box. */
t_object *resolve_target(t_object *patcher, t_atom *a);
/* A record of the controller that takes over the atoms; on failure the
   objects in them are freed. */
t_invocation *new_record(t_jpatchercontroller *x, t_symbol *selector, std::vector<t_atom> &atoms);
/* A new moniker atom for a box or cord; false when none could be made. */
bool moniker_atom(t_jpatchercontroller *x, t_object *object, t_atom *into);

/* One atom of a value. */
inline t_atom long_atom(t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    return a;
}

inline t_atom float_atom(double value)
{
    t_atom a;
    atom_setfloat(&a, value);
    return a;
}

inline t_atom sym_atom(t_symbol *value)
{
    t_atom a;
    atom_setsym(&a, value);
    return a;
}

inline t_atom obj_atom(void *value)
{
    t_atom a;
    atom_setobj(&a, value);
    return a;
}

/* Deep copies of atoms, for a record. */
std::vector<t_atom> copied_atoms(long argc, const t_atom *argv);
/* Frees the objects held in atoms that no record took over. */
void drop_atoms(std::vector<t_atom> &atoms);
/* A do record and its undo record, into the open command; the atoms are
   taken over (freed when there is no command). */
void record_edit(t_jpatchercontroller *x, t_symbol *done, std::vector<t_atom> &forward, t_symbol *undone,
                 std::vector<t_atom> &backward);

/* Whether the message debugger holds the object of one of the boxes;
   that object then posts the error under the edit's name. */
bool held_by_debugger(t_jpatchercontroller *x, long n, t_atom *boxes, const char *name);

/* The rectangle a view shows: "presentation_rect" in the presentation. */
t_symbol *rectname_for_view(t_object *view);
/* The box or cord joins the view's selection. */
void add_to_selection(t_object *view, t_object *object);
/* During an undo or redo, what a replayed edit touches joins the view's
   selection ("selectedboxes" or "selectedlines"). */
void select_replayed(t_jpatchercontroller *x, t_object *object);

/* A cord from the box's outlet was made or removed: the outlet hears. */
void notify_source_outlet(t_object *box, long outlet);

/* The edits' atom messages, registered by the class. */
t_atom_long msg_moveboxes(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_sizeboxes(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_fixwidth(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_alignboxes(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_alignboxes_specific(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_distribute(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_setzorder(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
/* The six menu edits of one attribute ("hide", "show", ...), told apart
   by their selector, and the unrecorded change of a named object. */
t_atom_long msg_menuattr(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_setglobalattr(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
/* "replace" [flags] dictionary box...: the boxes replaced by those of
   the dictionary, recorded into the caller's transaction. */
t_atom_long msg_replace(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
/* "entertext" box fixwidth [text]: typed text committed as one edit. */
t_atom_long msg_entertext(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
/* The six stacking messages, told apart by their selector. */
t_atom_long msg_stacking(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_setboxrect(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_newobjects(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_removeobjects(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_setattr(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_setpatcherattr(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_newlines(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_removelines(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_completeconnection(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_alignlines(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
t_atom_long msg_route(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv);
/* "adddependency" and "removedependency" (controller_dependencies.cpp). */
void dependencies_addmessages(t_class *c);
/* The edits of snapshots, box groups, parameter banks and mappings. */
void snapshots_addmessages(t_class *c);
void groups_addmessages(t_class *c);
void parameters_addmessages(t_class *c);

/* A writer holding the JSON text of a copy: "boxes" of the entries the
   patcher hands over, then the other keys of the copy (controller_copytext.cpp). */
t_jsonwriter *copy_text(const t_jpatcher_entry_source &boxes, struct dictionary *others);

} // namespace vyl::editing

#endif
