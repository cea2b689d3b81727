/*
 * The event record that the multi-touch mouse methods of a box's object
 * ("mt_mousedown", "mt_mousedrag", ...) receive by address, with the view:
 * ten 8-byte slots, one pointer's position in box coordinates, its
 * modifier bits (vyl/modifierkeys.h) and what a pen or touch reports.
 */
#ifndef VYL_MULTITOUCH_H
#define VYL_MULTITOUCH_H

#include <stddef.h>
#include <stdint.h>

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* What kind of pointer an event comes from. */
enum {
    MULTITOUCH_POINTER_MOUSE = 1,
    MULTITOUCH_POINTER_TOUCH = 2,
    MULTITOUCH_POINTER_OTHER = 3
};

typedef struct _multitouch_event {
    int32_t type; /* MULTITOUCH_POINTER_... */
    int32_t type_padding;
    int64_t index; /* the pointer's number, stable while it is down */
    double x, y;   /* box coordinates */
    int32_t modifiers;
    int32_t modifiers_padding;
    double pressure, orientation, rotation, tiltx, tilty;
} t_multitouch_event;

VYL_EXTERN_C_END

#ifdef __cplusplus
#define VYL_MULTITOUCH_ASSERT(cond, text) static_assert(cond, text)
#else
#define VYL_MULTITOUCH_ASSERT(cond, text) _Static_assert(cond, text)
#endif
VYL_MULTITOUCH_ASSERT(sizeof(t_multitouch_event) == 80, "ten slots of 8 bytes");
VYL_MULTITOUCH_ASSERT(offsetof(t_multitouch_event, index) == 8 && offsetof(t_multitouch_event, x) == 16 &&
                          offsetof(t_multitouch_event, y) == 24 && offsetof(t_multitouch_event, modifiers) == 32 &&
                          offsetof(t_multitouch_event, pressure) == 40 && offsetof(t_multitouch_event, tilty) == 72,
                      "slot order");
#undef VYL_MULTITOUCH_ASSERT

#endif
