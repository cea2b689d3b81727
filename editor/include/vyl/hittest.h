/*
 * What a point of a patcher canvas hits, and which handle of a rectangle a
 * drag moves: the numbers the canvas passes to its gestures and listeners.
 */
#ifndef VYL_HITTEST_H
#define VYL_HITTEST_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef enum _HitTestResult {
    HITTEST_NONE = 0,        /* nothing */
    HITTEST_CONTENT = 1,     /* a box body whose clicks go to its object */
    HITTEST_INLET = 2,
    HITTEST_OUTLET = 3,
    HITTEST_SIZER = 4,       /* a sizing handle */
    HITTEST_LINE = 5,        /* a patch cord, unlocked view */
    HITTEST_LINE_LOCKED = 6, /* a patch cord, locked view */
    HITTEST_FRAME = 7        /* a box body, unlocked view */
} t_hittestresult;

/* Handles clockwise from the top-left corner, then the whole rectangle. */
typedef enum _SizingMode {
    SIZING_TOPLEFT = 0,
    SIZING_TOP = 1,
    SIZING_TOPRIGHT = 2,
    SIZING_RIGHT = 3,
    SIZING_BOTTOMRIGHT = 4,
    SIZING_BOTTOM = 5,
    SIZING_BOTTOMLEFT = 6,
    SIZING_LEFT = 7,
    SIZING_MOVE = 8,
    SIZING_NONE = 9
} SizingMode;

VYL_EXTERN_C_END

#ifdef __cplusplus
#define VYL_HITTEST_ASSERT(cond, text) static_assert(cond, text)
#else
#define VYL_HITTEST_ASSERT(cond, text) _Static_assert(cond, text)
#endif
VYL_HITTEST_ASSERT(sizeof(t_hittestresult) == 4 && sizeof(SizingMode) == 4, "codes are 32-bit");
VYL_HITTEST_ASSERT(HITTEST_SIZER == 4 && HITTEST_FRAME == 7, "hit codes");
VYL_HITTEST_ASSERT(SIZING_LEFT == 7 && SIZING_MOVE == 8 && SIZING_NONE == 9, "sizing modes");
#undef VYL_HITTEST_ASSERT

#endif
