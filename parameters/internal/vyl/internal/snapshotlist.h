/*
 * The snapshot list of a client object: made once for the client, kept in
 * its extension record under "snapshotlist", and freed by the client.
 */
#ifndef VYL_INTERNAL_SNAPSHOTLIST_H
#define VYL_INTERNAL_SNAPSHOTLIST_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* The list of the client (its name "snapshotlist", the client's class
   name, the types less "list"), valid at first; the client gets the
   instance attribute "snapshotvalid" (char, "default" 1, invisible), the
   list's valid flag.  The list name, class name, saved dictionary and
   autosave default are taken as given by the client protocol; nothing is
   read from the dictionary yet. */
t_object *snapshotlist_setup(t_object *client, t_symbol *name, t_symbol *classname, long count, t_symbol **types,
                             struct dictionary *d, long autosave);

VYL_EXTERN_C_END

#endif
