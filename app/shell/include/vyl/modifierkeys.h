/*
 * The keyboard's modifier keys as the application reads them, and the one
 * place where the Linux keys stand in for the keys the system names:
 * Command is the Control key, Option is the Alt key, Shift is Shift.  The
 * toolkit layer reports the keys held as the toolkit's own flags; headless
 * programs and tests set them the same way.
 */
#ifndef VYL_MODIFIERKEYS_H
#define VYL_MODIFIERKEYS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The toolkit's flags for the modifier keys held. */
enum {
    MODIFIERKEYS_SHIFT = 1,
    MODIFIERKEYS_CONTROL = 2,
    MODIFIERKEYS_ALT = 4
};

/* Records the modifier keys held now (MODIFIERKEYS_ bits); any thread. */
VYL_EXPORT void modifierkeys_setheld(long flags);
/* The MODIFIERKEYS_ bits last recorded. */
long modifierkeys_getheld(void);

/* Non-zero while the key is held: Command (the Control key), Shift. */
VYL_EXPORT long CmdKeyDown(void);
VYL_EXPORT long ShiftKeyDown(void);

VYL_EXTERN_C_END

#endif
