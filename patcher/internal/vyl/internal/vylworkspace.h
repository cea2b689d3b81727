/*
 * The workspace: which top-level patchers are open, with their windows and
 * where their unsaved edits are logged, kept in "vylworkspace.json" in the
 * settings folder so that the next launch can reopen them (after a crash,
 * with their unsaved edits).  One global instance, main thread only.
 */
#ifndef VYL_INTERNAL_VYLWORKSPACE_H
#define VYL_INTERNAL_VYLWORKSPACE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

t_object *vylworkspace_getglobal(void);
/* The global instance when it has been made, else null. */
t_object *vylworkspace_existing(void);
long vylworkspace_adddata(t_object *workspace, t_symbol *key, struct dictionary *d);
/* -1 (and null) when there is no such entry or no out pointer. */
long vylworkspace_getdata(t_object *workspace, t_symbol *key, struct dictionary **d);
void vylworkspace_removedata(t_object *workspace, t_symbol *key);
void vylworkspace_addclient(t_object *workspace, t_object *patcher);
void vylworkspace_removeclient(t_object *workspace, t_object *patcher);
long vylworkspace_hasclient(t_object *workspace, t_object *patcher);
void vylworkspace_notifychange(t_object *workspace, t_object *patcher);
long vylworkspace_inside_restore(t_object *workspace, char *crashrecovery);
void vylworkspace_set_inside_restore(t_object *workspace, long on);
void vylworkspace_notifymightquit(t_object *workspace);
void vylworkspace_notifywillquit(t_object *workspace);
void vylworkspace_notifyquitcancelled(t_object *workspace);
long vylworkspace_isquitting(t_object *workspace);
/* Writes the workspace file now, from the clients' records and the data;
   0, or -1 when it cannot be written. */
long vylworkspace_writetodisk(t_object *workspace);
/* For a run about to end without asking (a signal is not a person): the
   unsaved edits of every client are written to their logs now and the
   file with them, and the run marker stays, so that the next launch
   restores them as after a crash.  The number of patchers with unsaved
   edits; with none, nothing is written. */
long vylworkspace_keepchanges(t_object *workspace);

/* At launch: reads the workspace file left by the last run and restores
   its patchers when "restorewindows" is on or that run did not end (its
   run marker is still there), else deletes the logs its records name.
   Leaves the run marker of this run.  An unreadable file is set aside. */
void vylworkspace_launch(void);
/* The workspace file and the run marker, as absolute paths; false when
   the settings folder cannot be found. */
bool vylworkspace_filepath(char *out, long size);
bool vylworkspace_markerpath(char *out, long size);

/* What restoring needs of the layers above: loading a patcher file as its
   single instance or as a further instance, the untitled-window
   numbering, the patcher an open window shows, found by its file or by
   its patcher's title (a device of the host audio program is not loaded
   here: its window is looked for), and a project opened from its file,
   whose patcher of a file name is opened through it without showing. */
typedef struct _vylworkspace_hooks {
    t_object *(*fileload_unique)(const char *name, short path);
    t_object *(*fileload)(const char *name, short path);
    const char *(*untitledprefix)(void);
    void (*setuntitlednum_inuse)(long n);
    t_object *(*findtoplevelwindow)(const char *name, short path);
    t_object *(*findwindowbytitle)(t_symbol *title);
    t_object *(*project_load)(const char *name, short path);
    t_object *(*project_openpatcher)(t_object *project, t_symbol *name);
} t_vylworkspace_hooks;
void vylworkspace_set_hooks(const t_vylworkspace_hooks *hooks);
const t_vylworkspace_hooks *vylworkspace_hooks(void);

/* The patcher side (jpatcher_workspace.cpp). */
/* Fills the patcher's record; -1 when it gives none. */
long jpatcher_getvylworkspacedata(t_object *patcher, struct dictionary *d);
/* With restore set, reopens what the record describes (the patcher, or
   null); else deletes the undo logs the record names. */
t_object *jpatcher_restorefromvylworkspace(struct dictionary *d, long restore);
/* Brings the logs of the patcher and of every patcher inside it up to date
   now; the number of them with unsaved edits. */
long jpatcher_writechangelogs(t_object *patcher);

VYL_EXTERN_C_END

#endif
