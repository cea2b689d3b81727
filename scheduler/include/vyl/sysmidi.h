/*
 * MIDI ports and incoming packets as the scheduler sees them: the port
 * record that drivers make through the MIDI system and whose current
 * message the scheduler's delivery fills, and the input ring between the
 * drivers' threads and the scheduler's polls.  A queued packet is a 32-byte
 * header followed by its bytes; the ring starts at 8,192 bytes and doubles
 * when a packet does not fit, never shrinking.  Until a driver is loaded
 * the polls leave the ring alone.
 */
#ifndef VYL_SYSMIDI_H
#define VYL_SYSMIDI_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The current message of a port, handed to the scheduler's MIDI hooks. */
typedef struct midiparse_state {
    t_atom_long m_kind;    /* (status >> 4) & 7 of the last status byte: 0 note-off ... 7 system */
    t_atom_long m_channel; /* the port's channel offset + (status & 15): 0-based, absolute */
    t_atom_long m_insysex; /* set by a packet starting with 240 or 247, cleared once one holds 247 */
    t_atom_long m_length;  /* bytes at m_data */
    unsigned char *m_data; /* the packet's bytes, past the status byte of a channel message */
} t_midiparse_state;

/* One MIDI input or output port.  Drivers make and read these records, so
   the layout is fixed. */
typedef struct _midiportinfo {
    t_symbol *p_name;              /* shown to the user, looked up by name */
    struct object *p_driver;       /* the driver that owns the port */
    t_ptr_int p_refnum;            /* the driver's own value, given at creation */
    t_atom_long p_id;              /* unique, from sysmidi_uniqueid */
    short p_abbrev;                /* 0 for none, 1 to 26 for the letters a to z */
    short p_offset;                /* channel offset, added to the message channel */
    char p_enabled;
    char p_recreate;               /* made on request, and made again from the setup file */
    char p_saved;                  /* kept in the driver's setup file */
    char p_deleted;                /* gone: lookups by position pass it until it is removed */
    t_ptr_int p_data1;             /* a word the driver may set (sysmidi_data1toport) */
    unsigned char p_displayflags;  /* bit 2 (4): the MIDI Setup list shows the row in text style 2 */
    char p_reserved[15];
    t_midiparse_state p_state;     /* what the delivery of the packet being handed on set */
    char p_mapping;                /* inputs may drive mappings; outputs may carry them */
} t_midiportinfo;

/* The header of a queued packet. */
typedef struct sysmidi_packetheader {
    t_midiportinfo *h_port;
    unsigned char h_flags;  /* SYSMIDI_PACKET_STAMP */
    char h_reserved[7];
    t_atom_long h_length;   /* bytes after the header */
    double h_time;          /* milliseconds on the scheduler's clock */
} t_sysmidi_packetheader;

/* The packet is stamped with the time at which it leaves the ring. */
enum { SYSMIDI_PACKET_STAMP = 128 };

/* The bytes of a packet taken from the ring: up to 16 inline, with a null
   block; a longer packet in a new block that the caller frees with
   sysmem_freeptr after delivery. */
typedef struct sysmidi_packetdata {
    unsigned char d_bytes[16];
    unsigned char *d_block;
} t_sysmidi_packetdata;

/* True when at least one byte waits in the ring.  Takes no lock: the timer
   thread asks while it holds the global scheduler's mutex. */
VYL_EXPORT long sysmidi_haspacket(void);
/* Takes the oldest packet under the global scheduler's mutex: 0 when one
   was taken; -1 when none waits, an argument is null, or the packet was
   dropped (a bad header, or no memory for its bytes). */
VYL_EXPORT long sysmidi_rcvpacket(t_sysmidi_packetheader *header, t_sysmidi_packetdata *data);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_midiportinfo) == 112, "port record size");
static_assert(offsetof(t_midiportinfo, p_abbrev) == 32 && offsetof(t_midiportinfo, p_enabled) == 36 &&
                  offsetof(t_midiportinfo, p_deleted) == 39 && offsetof(t_midiportinfo, p_data1) == 40 &&
                  offsetof(t_midiportinfo, p_displayflags) == 48,
              "port settings");
static_assert(offsetof(t_midiportinfo, p_state) == 64 && offsetof(t_midiportinfo, p_state.m_channel) == 72 &&
                  offsetof(t_midiportinfo, p_state.m_insysex) == 80 &&
                  offsetof(t_midiportinfo, p_state.m_length) == 88 &&
                  offsetof(t_midiportinfo, p_state.m_data) == 96 && offsetof(t_midiportinfo, p_mapping) == 104,
              "the port's current message");
static_assert(sizeof(t_sysmidi_packetheader) == 32 && offsetof(t_sysmidi_packetheader, h_flags) == 8 &&
                  offsetof(t_sysmidi_packetheader, h_length) == 16 && offsetof(t_sysmidi_packetheader, h_time) == 24,
              "packet header");
static_assert(sizeof(t_sysmidi_packetdata) == 24, "packet data record");
#endif

#endif
