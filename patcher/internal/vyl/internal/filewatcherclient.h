/*
 * Watching one file for many objects: a "filewatcherclient" per object,
 * sharing one "filewatchermanager" (and one file watcher) per folder and
 * file name.  The manager tells every client when the file changes; a
 * paused client passes nothing on to its owner, which answers
 * "filechanged".  Main thread only.
 */
#ifndef VYL_INTERNAL_FILEWATCHERCLIENT_H
#define VYL_INTERNAL_FILEWATCHERCLIENT_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void filewatchermanager_initclass(void);
void filewatcherclient_initclass(void);

/* A client of the manager of (path, name), made when none exists yet. */
t_object *filewatcherclient_new(t_object *owner, short path, const char *name);
/* Starts the manager's watcher unless it is already started. */
void filewatcherclient_start(t_object *client);
/* The key of the client's manager ("%ld-%s"), or the empty symbol. */
t_symbol *filewatcherclient_getkey(t_object *client);
void filewatcherclient_setpaused(t_object *client, long paused);
/* Stops (0) or starts again (1) the manager's watcher: a save of the
   watched file by the program itself is not news from outside. */
void filewatcherclient_setwatching(t_object *client, long on);
/* Runs the manager's notification at once, as if the file had changed. */
void filewatcherclient_notifyall(t_object *client);
/* The number of clients of the manager of (path, name); 0 without one. */
long filewatchermanager_clientcount(short path, const char *name);

/* Reloads, in every patcher shown in an open window and every patcher
   nested in one, the instances read from the file of that name (not the
   edited ones). */
void jpatcher_dopupdate(t_symbol *name);

VYL_EXTERN_C_END

#endif
