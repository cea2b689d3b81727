/*
 * The internal side of vyl/alerts.h: the warning handed to the main
 * thread, the switches of the next close question, the mapping of a
 * pressed button to the alert's answer, and the bounded formatting every
 * alert text goes through.
 */
#ifndef VYL_INTERNAL_ALERTS_H
#define VYL_INTERNAL_ALERTS_H

#include <stdarg.h>
#include <stddef.h>

#include "vyl/alerts.h"

VYL_EXTERN_C_BEGIN

/* Set: the "Save" button of the next close question is disabled. */
extern char g_vyl_advise_nosave;
/* Set by wind_nocancel; the window object clears both after a question. */
extern char g_vyl_advise_nocancel;

/* Shows the text on the main thread with ouchstring.  One warning waits
   at a time: a text given while one waits is dropped. */
void warn_defer(const char *text);

/* The alert's answer for the place of the pressed button among those
   shown (anything but 1 to 3 when the alert was dismissed without one):
   1 for the first, 2 for the third when the third had a text, otherwise
   3 (so an empty third button counts as none). */
short alert_answer(int pressed, const char *button3);

/* vsnprintf into size bytes, cut back to a whole UTF-8 character when the
   text did not fit. */
void alert_vformat(char *out, size_t size, const char *format, va_list args);

VYL_EXTERN_C_END

#endif
