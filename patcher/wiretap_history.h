/*
 * The ring of recent atoms a watchpoint keeps (class "history"): once it
 * is full, each new atom takes the place of the oldest.  Its owner locks
 * around every call.
 */
#ifndef VYL_PATCHER_WIRETAP_HISTORY_H
#define VYL_PATCHER_WIRETAP_HISTORY_H

#include <vector>

#include "vyl/types.h"

namespace vyl::patcher {

t_object *history_new(long capacity);
void history_append(t_object *history, const t_atom *a);
void history_clear(t_object *history);
long history_size(t_object *history);
/* The atoms, oldest first. */
std::vector<t_atom> history_atoms(t_object *history);
/* Up to `most` atoms, newest first, leaving out the `skip` newest. */
std::vector<t_atom> history_recent(t_object *history, long skip, long most);

} // namespace vyl::patcher

#endif
