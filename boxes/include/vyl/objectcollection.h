/*
 * Object collections: per class namespace and box kind, named lists of
 * the object texts the user made, newest first ("recent", kept to 20
 * entries, and "favorite", which has no limit), kept in the simple
 * preferences across runs.
 */
#ifndef VYL_OBJECTCOLLECTION_H
#define VYL_OBJECTCOLLECTION_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Records the text in the named list of the collection of (namespace,
   kind); a change asks for one save on the main thread. */
VYL_EXPORT void objectcollection_addtext(t_symbol *name_space, t_symbol *kind, t_symbol *listname, t_symbol *text);
/* The same with the kind "newobj" and the object's class name. */
VYL_EXPORT void objectcollection_addobject(t_symbol *name_space, t_symbol *listname, t_object *object);

VYL_EXTERN_C_END

#endif
