/*
 * The internal side of vyl/legacy_entries.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_LEGACY_ENTRIES_H
#define VYL_INTERNAL_LEGACY_ENTRIES_H

#include "vyl/legacy_entries.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Do nothing. */
void wind_noworrymove(void *window);
void collective_load(void *collective);

VYL_EXTERN_C_END

#endif
