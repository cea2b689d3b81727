/*
 * The internal side of vyl/parameter.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_PARAMETER_H
#define VYL_INTERNAL_PARAMETER_H

#include "vyl/parameter.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Gives a new object of a parameter class its parameter record. */
/* Frees the parameter system at shutdown. */
void parameter_free(void);

VYL_EXTERN_C_END

#endif
