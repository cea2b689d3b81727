/*
 * The swatch store: the 56 colours every colour selector with swatches
 * shows, kept for the whole run, read from the preferences folder when
 * first asked for and written back at shutdown when one changed.
 */
#ifndef VYL_INTERNAL_SWATCHES_H
#define VYL_INTERNAL_SWATCHES_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

enum { SWATCHES_COUNT = 56 };

/* Reads "swatches.vylswatches", else the older "swatches.vylpref", of the
   preferences folder; a missing or unreadable file keeps the built-in
   colours. */
void swatches_init(void);
/* Reads a swatch file into the store: 0, or -1 when it is no swatch file.
   At most 56 entries are taken; an entry without four numbers in "color"
   leaves its slot; components are clamped to 0..1. */
short swatches_read(const char *name, short path);
/* Writes the 56 colours; 0 or an error code. */
short swatches_write(const char *name, short path);
/* Writes the store into the preferences folder when it changed. */
void swatches_shutdown(void);

/* The store, initialised on first use: its size, a colour (index 0 to 55,
   else nothing), and a change, which marks the store for saving. */
long swatches_count(void);
void swatches_getcolor(long index, t_jrgba *color);
void swatches_setcolor(long index, const t_jrgba *color);
/* A file read by the user's choice: read, and saved at shutdown. */
short swatches_load(const char *name, short path);

VYL_EXTERN_C_END

#endif
