/*
 * What the patcher's naming files share: splitting a name path into its
 * parts, the id lookup that accepts an instance suffix, and queueing the
 * "pvar" follow-ups of a box event.
 */
#ifndef VYL_PATCHER_JPATCHER_NAMES_H
#define VYL_PATCHER_JPATCHER_NAMES_H

#include "jpatcher_record.h"

namespace vyl::patcher {

/* The parts of a path cut at runs of ':' (a leading run gives "global"),
   as a new null-terminated array the caller frees; the number of parts.  A
   path of more than 255 parts or with a part of 512 characters or more is
   refused: no parts. */
long split_path(t_symbol *name, t_symbol ***parts);
/* The box with the id, or the box of "id.N" with its "poly~" instance N. */
t_object *getboxfromid_ex(t_object *patcher, t_symbol *id, t_object **instance);
/* A name given up: a free suffix of its base name may now lie below the
   one jpatcher_uniqueboxname would start from. */
void names_released(t_jpatcher *x, t_symbol *name);
/* Queues jpatcher_varname_set or jpatcher_varname_unset for the name. */
void names_varname_event(t_jpatcher *x, t_symbol *event, t_symbol *name);

} // namespace vyl::patcher

#endif
