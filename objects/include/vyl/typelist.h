/*
 * Lists of file types by kind, for searches along the search path and for
 * suffix handling: external objects, patchers and documents like them,
 * collectives, device files, snapshots, generated code and snippets.  An
 * empty list (count 0) stands for every type.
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

/* Types of every kind at once: the room a list needs. */
enum { TYPELIST_MAX = 15 };

/* A list with room for every kind. */
typedef t_fourcc t_typelist[TYPELIST_MAX];

/* Fills `types` (room for TYPELIST_MAX; a t_typelist) with the types of
   the kinds in the mask: externals first, then patchers, then the other
   kinds in the order of their bits; `count` receives how many. */
VYL_EXPORT void typelist_make(t_fourcc *types, long mask, short *count);

/* 1 when `count` is below 1 or `type` is one of the first `count` types. */
VYL_EXPORT short typelist_included(t_fourcc type, const t_fourcc *types, short count);

VYL_EXTERN_C_END

#endif
