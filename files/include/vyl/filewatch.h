/*
 * File watchers: an object of the nobox class "filewatcher" watches one
 * file, or one folder, of a path id and sends its owner "filechanged"
 * (file name text, path id) on the main thread a second after the last
 * change; a watched folder reports an empty name.
 */
#ifndef VYL_FILEWATCH_H
#define VYL_FILEWATCH_H

#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT void *filewatcher_new(t_object *owner, t_pathid path, const char *name);
VYL_EXPORT long filewatcher_start(void *watcher);
VYL_EXPORT void filewatcher_stop(void *watcher);

VYL_EXTERN_C_END

#endif
