/*
 * MIDI ports and incoming packets as the scheduler's polls see them: the
 * input FIFO that drivers fill and the poll empties, one packet per turn.
 * The drivers themselves are plug-ins; until one is loaded the FIFO stays
 * empty and the poll skips its MIDI turns.
 */
#ifndef VYL_SYSMIDI_H
#define VYL_SYSMIDI_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The running parse of a port's input, handed to the scheduler's hooks. */
typedef struct midiparse_state {
    long m_group;           /* status group: (status >> 4) & 7 */
    long m_channel;         /* port's channel offset + status channel */
    long m_insysex;         /* inside a system-exclusive message */
    unsigned char *m_data;  /* bytes of the message being dispatched */
    long m_length;
} t_midiparse_state;

typedef struct sysmidi_port {
    t_midiparse_state p_state;
    long p_channeloffset;   /* added to the channel of every message */
} t_sysmidi_port;

/* One incoming packet: short messages sit in the caller's 16-byte buffer,
   longer ones in a block the receiver frees with sysmem_freeptr. */
typedef struct sysmidi_packet {
    t_sysmidi_port *m_port;
    double m_time;
    long m_length;
    unsigned char *m_bytes;
} t_sysmidi_packet;

VYL_EXPORT long sysmidi_haspacket(void);
/* 0 when a packet was taken, -1 when none waits.  Takes the global clock
   mutex itself. */
VYL_EXPORT long sysmidi_rcvpacket(t_sysmidi_packet *packet, unsigned char *buffer16);
VYL_EXPORT void sysmidi_stop(void);

VYL_EXTERN_C_END

#endif
