/*
 * The box palette the user may change: its start-up read of
 * "vylboxcolors.txt", its changes and its writer, and the application
 * object's "boxcolor" and "getboxcolor" messages.
 */
#ifndef VYL_INTERNAL_BOXCOLOR_H
#define VYL_INTERNAL_BOXCOLOR_H

#include "vyl/jbox.h"

VYL_EXTERN_C_BEGIN

/* Reads "vylboxcolors.txt" of the preferences folder, when there is one. */
void boxcolor_init(void);
/* Entries 1 to 15 only; with save, the preference file is written again. */
void boxcolor_setcolor(long index, const RGBColor *color, long save);
/* Writes the 16 entries' high bytes; 0 or an error code. */
short boxcolor_saveprefs(void);
/* Entry 0 to 15 without the console note of box_getcolor. */
void boxcolor_entry(long index, RGBColor *color);
/* Adds "boxcolor" and "getboxcolor" to the application's class. */
void boxcolor_vylclass(t_class *c);

VYL_EXTERN_C_END

#endif
