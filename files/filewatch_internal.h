/*
 * The folder-change service behind file watchers: one inotify descriptor
 * and one thread for every watched folder.  A subscription names a folder
 * and a queue element; whenever anything in the folder (or the folder
 * itself) changes, the thread sets the element, so the subscriber hears
 * of it on the main thread.
 */
#ifndef VYL_FILES_FILEWATCH_INTERNAL_H
#define VYL_FILES_FILEWATCH_INTERNAL_H

#include <string>

#include "vyl/qelem.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

namespace vyl::files {

struct FolderSubscription;

/* Subscribes to changes of a folder (a POSIX path).  Null, with the
   errno-style code in *error, when the folder cannot be watched. */
FolderSubscription *folder_subscribe(const std::string &folder, t_qelem *notice, int *error);
/* Ends a subscription: once this returns the service never sets its
   element again. */
void folder_unsubscribe(FolderSubscription *subscription);

} // namespace vyl::files

#endif
