/*
 * The internal side of vyl/sysmidi.h: what the libraries of Vyl share about
 * the input ring beyond the plug-in interface.  The MIDI system (midi/)
 * checks a packet and queues it here; the scheduler's polls take it.
 */
#ifndef VYL_INTERNAL_SYSMIDI_H
#define VYL_INTERNAL_SYSMIDI_H

#include "vyl/sysmidi.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* True while at least one driver is loaded: only then do the polls take
   packets.  The MIDI system counts its drivers in and out. */
long sysmidi_usingdriver(void);
long sysmidi_hasdriver(void);
void sysmidi_driverloaded(long on);

/* Queues the header and its h_length bytes under the global scheduler's
   mutex, doubling the ring until they fit, and wakes the timer thread: 0,
   or -1 (nothing queued) for a length below 1, a ring that cannot grow so
   far, or no memory. */
long sysmidi_enqueuepacket(const t_sysmidi_packetheader *header, const unsigned char *bytes);
/* The waiting packets of a port that is about to be freed lose their port,
   so the poll drops them. */
void sysmidi_forgetport(const t_midiportinfo *port);
/* Drops every waiting packet; the ring keeps its size. */
void sysmidi_flushpackets(void);
/* The ring's size in bytes. */
long sysmidi_ringcapacity(void);
/* How many packets have been taken from the ring so far: a run that quits
   when it goes quiet counts a delivery as work. */
long sysmidi_takencount(void);

VYL_EXTERN_C_END

#endif
