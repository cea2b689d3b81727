/*
 * The internal side of vyl/simpleprefs.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SIMPLEPREFS_H
#define VYL_INTERNAL_SIMPLEPREFS_H

#include "vyl/simpleprefs.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void simpleprefs_init(void);
/* Writes the dictionary to its file at once. */
void simpleprefs_watcher_qfn(void);

VYL_EXTERN_C_END

#endif
