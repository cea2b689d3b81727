/*
 * The patcher controller ("jpatchercontroller", namespace "nobox"): every
 * patcher has one, made with the patcher (jpatcher_get_controller), and
 * every user edit of the patcher reaches it as a message.  The controller
 * brackets each edit in a named transaction and records one undoable
 * command while it runs: messages to itself, naming boxes by
 * moniker, that perform the edit again and revert it.  Undo and redo send
 * those messages back to the same edit methods, which then only apply the
 * change.  Main thread only.
 */
#ifndef VYL_JPATCHERCONTROLLER_H
#define VYL_JPATCHERCONTROLLER_H

#include "vyl/types.h"

struct dictionary;

VYL_EXTERN_C_BEGIN

/* The view the controller's edits refer to. */
VYL_EXPORT void jpatchercontroller_setpatcherview(t_object *controller, t_object *view);
/* Makes one box from its keys as an undoable edit ("newobjects" flags) and
   answers it, or null.  The dictionary is consumed. */
VYL_EXPORT t_object *jpatchercontroller_createobject(t_object *controller, struct dictionary *box, long flags);

VYL_EXTERN_C_END

#endif
