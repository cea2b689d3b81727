/*
 * Start-up of the crypto library.
 */
#ifndef VYL_INTERNAL_SYSCRYPTO_H
#define VYL_INTERNAL_SYSCRYPTO_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Seeds the C library's generator and starts the crypto library; 0. */
long syscrypto_init(void);

VYL_EXTERN_C_END

#endif
