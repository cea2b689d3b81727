/*
 * The internal side of vyl/sysqelem.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYSQELEM_H
#define VYL_INTERNAL_SYSQELEM_H

#include "vyl/sysqelem.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the class "sysqelem"; running it again does nothing. */
void sysqelem_initclass(void);

/* The refresh period in ms (33.333333 by default); the preferences set it
   from "refreshrate".  Only a negative period holds passes back. */
void sysqelem_setrefreshperiod(double ms);

VYL_EXTERN_C_END

#endif
