/*
 * Private to the preferences: a watcher that, attached to an object, sets
 * one queue element when a notification it wants arrives, so that many
 * changes before the main thread's next pass run its task once.
 */
#pragma once

#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

namespace vyl::files {

using WatcherWants = bool (*)(t_symbol *msg, void *data);
using WatcherTask = void (*)();

t_object *watcher_new(void *watched, WatcherWants wants, WatcherTask task);
void watcher_free(t_object *watcher, void *watched);

} // namespace vyl::files
