/*
 * The keyboard's and the mouse button's state asked of the window system
 * now, not as the last event told it: a key by its system code, the left
 * button, and whether a window of the application is active.  The
 * application fills the reader at start-up; without one (no display)
 * every key is up.
 */
#ifndef VYL_INTERNAL_KEYSTATE_H
#define VYL_INTERNAL_KEYSTATE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct keystate_reader {
    long (*key_down)(long system_code); /* 1 while held */
    long (*left_button_down)(void);
    long (*application_active)(void);
} t_keystate_reader;

void keystate_setreader(const t_keystate_reader *reader);

long cocoa_utils_keydown(long system_code);
/* Command (Control here) with period, only while a window of the
   application is active. */
long cocoa_utils_cmdperioddown(void);
long cocoa_utils_leftmousebuttondown(void);

VYL_EXTERN_C_END

#endif
