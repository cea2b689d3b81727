/*
 * The selection facts of a patcher view that its menu enablers read: how
 * many boxes and cords are selected and of which kinds, whether a box's
 * text is being edited.  Twenty-three signed 64-bit counters or flags, in
 * this order; the ninth is not filled by the canvas.
 */
#ifndef VYL_PVSELINFO_H
#define VYL_PVSELINFO_H

#include <stddef.h>
#include <stdint.h>

typedef struct _pvselinfo {
    int64_t boxcount;
    int64_t linecount;
    int64_t hiddenboxcount;
    int64_t hiddenlinecount;
    int64_t clickableboxcount;
    int64_t settableignoreclickcount;
    int64_t backgroundboxcount;
    int64_t colorboxcount;
    int64_t unused;
    int64_t infoboxcount;
    int64_t fixwidthboxcount;
    int64_t subpatchercount;
    int64_t presentationboxcount;
    int64_t wiretapcount;
    int64_t wiretapflag1count;
    int64_t wiretapflag2count;
    int64_t activewiretapcount;
    int64_t sameclass;
    int64_t editing;
    int64_t midpointlinecount;
    int64_t disabledlinecount;
    int64_t signallinecount;
    int64_t dblclickboxcount;
} t_pvselinfo;

#ifdef __cplusplus
static_assert(offsetof(t_pvselinfo, linecount) == 8, "cords follow boxes");
static_assert(offsetof(t_pvselinfo, sameclass) == 17 * 8, "sameclass is the eighteenth field");
static_assert(offsetof(t_pvselinfo, editing) == 18 * 8, "editing is the nineteenth field");
static_assert(sizeof(t_pvselinfo) == 23 * 8, "twenty-three 64-bit fields");
#endif

#endif
