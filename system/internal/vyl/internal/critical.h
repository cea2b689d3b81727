/*
 * The internal side of vyl/critical.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_CRITICAL_H
#define VYL_INTERNAL_CRITICAL_H

#include "vyl/critical.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The default region itself, made on first use; the global scheduler takes
   it as its timer critical. */
t_critical critical_getdefault(void);

VYL_EXTERN_C_END

#endif
