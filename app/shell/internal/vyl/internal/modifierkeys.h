/*
 * The internal side of vyl/modifierkeys.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_MODIFIERKEYS_H
#define VYL_INTERNAL_MODIFIERKEYS_H

#include "vyl/modifierkeys.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Records the modifier keys held now (MODIFIERKEYS_ bits); any thread. */
void modifierkeys_setheld(long flags);
/* The MODIFIERKEYS_ bits last recorded. */
long modifierkeys_getheld(void);

VYL_EXTERN_C_END

#endif
