/*
 * Lists of file types by kind, for searches along the search path and for
 * suffix handling: patchers and documents like them, external objects,
 * collectives, device files, snapshots, generated code and snippets.
 */
#ifndef VYL_TYPELIST_H
#define VYL_TYPELIST_H

#include "vyl/fileformat.h"

VYL_EXTERN_C_BEGIN

/* Bits of the kind mask. */
enum {
    TYPELIST_PATCHERS = 1,
    TYPELIST_EXTERNALS = 2,
    TYPELIST_COLLECTIVES = 4,
    TYPELIST_DEVICES = 8,
    TYPELIST_SNAPSHOTS = 16,
    TYPELIST_GENERATED = 32,
    TYPELIST_SNIPPETS = 64
};

/* Room a caller gives typelist_make for every kind at once. */
enum { TYPELIST_MAX = 16 };

/* Fills `types` (room for TYPELIST_MAX) with the types of the kinds in the
   mask, in the order of the bits; `count` receives how many. */
VYL_EXPORT void typelist_make(t_fourcc *types, long mask, short *count);

VYL_EXTERN_C_END

#endif
