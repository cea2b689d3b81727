/*
 * The internal side of vyl/systime.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYSTIME_H
#define VYL_INTERNAL_SYSTIME_H

#include "vyl/systime.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Seeds the C library's generator and starts the crypto library; 0. */
long syscrypto_init(void);

VYL_EXTERN_C_END

#endif
