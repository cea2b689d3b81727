/*
 * The records an owner of the plug-in host "jpluginwrapper" (in the plug-in
 * library of windowed builds) shares with it:
 * the MIDI events of its input and output queues, and the time record it
 * hands back for "timeupdate".
 */
#ifndef VYL_JPLUGINWRAPPER_H
#define VYL_JPLUGINWRAPPER_H

#include <stdint.h>

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* One MIDI event of the owner's lock-free queues: status, two data bytes
   (0 past the event's length) and a zero byte. */
typedef struct _jpluginwrapper_midievent {
    unsigned char status;
    unsigned char data1;
    unsigned char data2;
    unsigned char zero;
} t_jpluginwrapper_midievent;

/* The fields of the owner's time record that the host reads. */
enum {
    JPLUGINWRAPPER_TIME_POSITION = 2,  /* quarter notes and position in the bar */
    JPLUGINWRAPPER_TIME_SIGNATURE = 4, /* numerator and denominator */
    JPLUGINWRAPPER_TIME_TEMPO = 8,     /* tempo in beats a minute */
    JPLUGINWRAPPER_TIME_PLAYING = 16   /* the transport runs */
};

typedef struct _jpluginwrapper_timeinfo {
    t_atom_long flags;
    double tempo;
    int32_t numerator;
    int32_t denominator;
    double quarternotes; /* position from the start, in quarter notes */
    double inbar;        /* position within the current bar, in quarter notes */
} t_jpluginwrapper_timeinfo;

VYL_EXTERN_C_END

#endif
