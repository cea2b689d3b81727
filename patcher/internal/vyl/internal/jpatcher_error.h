/*
 * The internal side of vyl/jpatcher_error.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JPATCHER_ERROR_H
#define VYL_INTERNAL_JPATCHER_ERROR_H

#include "vyl/jpatcher_error.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Adds an entry unless one with the same text is there.  linktext and
   hyperlink may be NULL. */
/* Clears the entry with that text, telling its listener; 0 when one was
   there, -1 otherwise. */
long jpatcher_clear_obtrusiveerror(t_object *patcher, const char *text);
/* Number of entries the patcher shows. */
long jpatcher_count_obtrusiveerrors(t_object *patcher);

VYL_EXTERN_C_END

#endif
