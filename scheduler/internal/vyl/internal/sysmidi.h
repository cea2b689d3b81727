/*
 * The internal side of vyl/sysmidi.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYSMIDI_H
#define VYL_INTERNAL_SYSMIDI_H

#include "vyl/sysmidi.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

long sysmidi_usingdriver(void);

/* Drivers: a loaded driver counts as in use; received packets join the
   FIFO (bytes copied) and wake the timer thread. */
void sysmidi_driverloaded(long on);
void sysmidi_enqueuepacket(t_sysmidi_port *port, double time, const unsigned char *bytes,
                           long length);

VYL_EXTERN_C_END

#endif
