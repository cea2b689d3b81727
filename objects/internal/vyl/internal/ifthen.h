/*
 * The box class "if": a conditional expression on its inputs choosing one
 * of two messages.
 */
#ifndef VYL_IFTHEN_H
#define VYL_IFTHEN_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the box class "if" (once). */
void ifthen_initclass(void);

VYL_EXTERN_C_END

#endif
