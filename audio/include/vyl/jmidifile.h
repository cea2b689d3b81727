/*
 * The records exchanged with the MIDI file object "jmidifile" (a "nobox"
 * class made by name): a byte handed to its message assembler ("addbyte")
 * and an event read back from its sequence ("getevent").  Times are in
 * milliseconds.
 */
#ifndef VYL_JMIDIFILE_H
#define VYL_JMIDIFILE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* One byte of a MIDI stream and the time it arrived. */
typedef struct _midifile_byte {
    double b_time;
    unsigned char b_byte;
} t_midifile_byte;

/* One event of the sequence; the bytes stay valid until the sequence next
   changes. */
typedef struct _midifile_event {
    double e_time;
    int64_t e_size;
    const unsigned char *e_data;
} t_midifile_event;

VYL_EXTERN_C_END

#endif
