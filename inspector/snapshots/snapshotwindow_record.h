/*
 * The snapshots window's record and what its files share: the object it
 * shows, the undoable context its edits run in, and the window's commands.
 */
#ifndef VYL_INSPECTOR_SNAPSHOTWINDOW_RECORD_H
#define VYL_INSPECTOR_SNAPSHOTWINDOW_RECORD_H

#include "vyl/internal/snapshotwindow.h"
#include "vyl/internal/types.h"

struct t_snapshotwindow {
    t_object ob;
    t_object *windowpatcher; // owned
    t_object *patcherview;   // owned, "patcherview"
    t_object *listview;      // the "snapshotlistview" box in the window patcher
    t_object *owner;         // the sidebar hosting the window, or null
    t_object *holder;        // the document window holding the owner
    t_object *activeview;    // the view whose selection is followed
    t_object *app;
    t_object *snapshotobject;
    char dragging;
};

namespace vyl::snapshotwindow {

t_symbol *sym(const char *text);
/* Whether the object answers "cansnapshot" with non-zero. */
bool can_snapshot(t_object *object);
/* A message to the object with its atoms, its answer ignored. */
void send(t_object *object, const char *message, long count, t_atom *atoms);
void send_long(t_object *object, const char *message, t_atom_long value);
/* An untyped question with up to two long arguments. */
t_atom_long ask(t_object *object, const char *message);
t_atom_long ask(t_object *object, const char *message, t_atom_long value);

/* Runs the edit inside the undoable context of the object's snapshots. */
template <typename Edit>
void undoable(t_object *object, Edit edit);

/* The document window a pop-up of the window's list belongs to: the holder
   of its sidebar, else the window of its view; null without either. */
t_object *menu_window(t_object *window);

void add_commands(t_class *c);
/* Registers the list view's box class (with the window's). */
void snapshotlistview_initclass();
/* -1 for a command that is not the window's. */
long command_enabled(t_snapshotwindow *x, t_symbol *command, long *checked);
/* 1 when done, -1 when it cannot run (no object or no list view), 0 when
   not the window's. */
long run_command(t_snapshotwindow *x, t_symbol *command);

} // namespace vyl::snapshotwindow

#include "vyl/eventcontext.h"
#include "vyl/internal/eventcontext.h"

template <typename Edit>
void vyl::snapshotwindow::undoable(t_object *object, Edit edit)
{
    vyl::EventScope scope(EVENTCONTEXT_CLASS_UI, EVENTCONTEXT_VARIANT_SNAPSHOT, 0, object);
    edit();
}

#endif
