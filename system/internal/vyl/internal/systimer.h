/*
 * The internal side of vyl/systimer.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYSTIMER_H
#define VYL_INTERNAL_SYSTIMER_H

#include "vyl/systimer.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Moves the origin so that the timer reads t at this instant. */
void systimer_settime(double t);

VYL_EXTERN_C_END

#endif
