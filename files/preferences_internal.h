/*
 * Private to the preferences: a watcher that, attached to an object, sets
 * one queue element when a notification it wants arrives, so that many
 * changes before the main thread's next pass run its task once; and the
 * Preferences window's messages of the application object's class.
 */
#pragma once

#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/dictionary.h"

namespace vyl::files {

using WatcherWants = bool (*)(t_symbol *msg, void *data);
using WatcherTask = void (*)();

t_object *watcher_new(void *watched, WatcherWants wants, WatcherTask task);

/* The preferences-file form: one JSON object holding the entry under the
   key, replaced through a temporary file.  Writing takes the entry;
   reading hands out the file's dictionary (the caller frees it) and its
   entry, or answers false. */
t_kernel_err write_settings(t_dictionary *entry, const char *key, const char *name, short path);
bool read_settings(const char *name, const char *key, short path, t_dictionary **file, t_dictionary **entry);
void watcher_free(t_object *watcher, void *watched);

void preferences_window_initclass(t_class *c);

} // namespace vyl::files
