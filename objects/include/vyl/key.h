/*
 * The key entry points: the patcher canvas reports each key pressed or
 * released while a patcher window has the keyboard, in the system's key
 * vocabulary (key character, platform key code, modifier bits, system key
 * code).  The event notifier hears every key first; then every "key" or
 * "keyup" object sends it.  Main thread.
 */
#ifndef VYL_KEY_H
#define VYL_KEY_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* 1 when a "key" object took the key press, 0 when none was ever made. */
VYL_EXPORT long vyl_unicodekeydown(long character, long platformcode, long modifiers, long keycode);
/* The same for a key release and "keyup". */
VYL_EXPORT long vyl_unicodekeyup(long character, long platformcode, long modifiers, long keycode);

VYL_EXTERN_C_END

#endif
