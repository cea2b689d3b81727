/*
 * The keyboard's modifier keys and the mouse buttons as objects see them:
 * one set of bits, whatever the window system calls the keys.  On Linux
 * the Control key is Command, Super is Control and Alt is Option (the
 * preference "optionkey" set to "Super" swaps the last two).
 */
#ifndef VYL_MODIFIERKEYS_H
#define VYL_MODIFIERKEYS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The system's modifier bits. */
enum {
    MODIFIER_COMMAND = 1,
    MODIFIER_SHIFT = 2,
    MODIFIER_CONTROL = 4,
    MODIFIER_OPTION = 8,
    MODIFIER_LEFTBUTTON = 16,
    MODIFIER_RIGHTBUTTON = 32,
    MODIFIER_MIDDLEBUTTON = 64,
    MODIFIER_CONTEXTUAL = 128, /* the right button, or a click with Control */
    MODIFIER_CAPSLOCK = 256,
    MODIFIER_AUTOREPEAT = 512 /* a key press repeated by holding the key */
};

/* The modifier bits held now (never MODIFIER_AUTOREPEAT). */
VYL_EXPORT long jkeyboard_getcurrentmodifiers(void);

/* Non-zero while Command or Shift is held. */
VYL_EXPORT long CmdKeyDown(void);
VYL_EXPORT long ShiftKeyDown(void);

VYL_EXTERN_C_END

#endif
