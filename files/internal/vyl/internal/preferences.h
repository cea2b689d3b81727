/*
 * The internal side of vyl/preferences.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_PREFERENCES_H
#define VYL_INTERNAL_PREFERENCES_H

#include "vyl/preferences.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Early: defines the preferences that must exist before the file is read. */
void preferences_preload(void);

/* A setting that takes effect at the next start: the alert "Restart Vyl?"
   with the explanation, then the warning; "OK" relaunches the application. */
void preferences_askrestart(const char *explanation, const char *warning);

VYL_EXTERN_C_END

#endif
