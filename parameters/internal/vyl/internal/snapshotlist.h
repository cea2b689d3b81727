/*
 * The internal side of vyl/snapshot.h: what the start-up and the tests set
 * for the snapshot layer.
 */
#ifndef VYL_INTERNAL_SNAPSHOTLIST_H
#define VYL_INTERNAL_SNAPSHOTLIST_H

#include <time.h>

#include "vyl/snapshot.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The clock whose local date dated file names carry (null: the system's). */
void snapshot_set_clock(time_t (*now)(void));
/* The folder under which an undoable deletion keeps a snapshot's file until
   the run ends (null: the application's temporary folder). */
void snapshot_set_holding_parent(short (*folder)(void));

VYL_EXTERN_C_END

#endif
