/*
 * Alerts: a message with an OK button, questions with two or three
 * buttons, on their own or attached to a window.  The answers are 1 for
 * the first button, 3 for the second and 2 for the third; a missing third
 * button counts as the second.  Main thread only, except ouchstring, which
 * hands its text to the main thread when called from another.
 */
#ifndef VYL_ALERTS_H
#define VYL_ALERTS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* A message with the single button "OK" (at most 255 bytes of text). */
VYL_EXPORT void ouchstring(const char *format, ...);
/* "Yes" 1, "No" 3, "Cancel" 2. */
VYL_EXPORT short advise(const char *format, ...);
/* 0, showing nothing, without a message. */
VYL_EXPORT short advise_explain(const char *message, const char *explanation, const char *button1, const char *button2,
                                const char *button3);
/* Attached to the window object's window: "Save" 1, "Cancel" 3,
   "Don't Save" 2 (at most 2047 bytes of text). */
VYL_EXPORT short wind_advise(t_object *window, const char *format, ...);
VYL_EXPORT short wind_advise_explain(t_object *window, const char *message, const char *explanation,
                                     const char *button1, const char *button2, const char *button3);
/* The next close question is asked without a way to cancel it. */
VYL_EXPORT void wind_nocancel(void);

VYL_EXTERN_C_END

#endif
