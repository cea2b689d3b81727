/*
 * The Clue window's texts: a table of named clues by group ("commands",
 * ...) with a headline and a text each, and the window that shows them.
 * Until the clue table and window exist no clue has a text and writing
 * to the window does nothing.
 */
#ifndef VYL_INTERNAL_JCLUE_H
#define VYL_INTERNAL_JCLUE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The headline and text of a named clue; *text null when there is none. */
void jclue_getmessage(t_symbol *group, t_symbol *name, t_symbol **headline, t_symbol **text);
void jclue_writetext(long usertext, const char *headline, const char *text);
/* Shows a named clue of the table; nothing where it has no headline and
   text. */
void jclue_writemessage(t_symbol *group, t_symbol *name);
/* Resets the Clue window to its default text. */
void jclue_clear(void);
/* What the window shows: the last text written (empty after a clear). */
void jclue_getshown(long *usertext, const char **headline, const char **text);

VYL_EXTERN_C_END

#endif
