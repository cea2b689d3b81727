/*
 * The Clue window's texts: a table of named clues by group ("commands",
 * ...) with a headline and a text each, read from "vylclues.json" in the
 * interfaces folder at the first lookup, and what the window shows.  Until
 * the window exists, writing to it only keeps the text.
 */
#ifndef VYL_INTERNAL_JCLUE_H
#define VYL_INTERNAL_JCLUE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Reads a clue file into the table (a class met again replaces the older
   one); the interfaces folder's file is then no longer read. */
void jclue_readfile(const char *name, short path);
/* The headline and text of a named clue; both left as they are when there
   is none. */
void jclue_getmessage(t_symbol *group, t_symbol *name, t_symbol **headline, t_symbol **text);
/* A negative usertext keeps the last one. */
void jclue_writetext(long usertext, const char *headline, const char *text);
/* Shows a named clue of the table; nothing where it has no headline and
   text. */
void jclue_writemessage(t_symbol *group, t_symbol *name);
/* Empties both texts, keeping whether they were the user's. */
void jclue_clear(void);
/* The class "jclue", its preferences ("cluewindow_rect",
   "cluewindow_startup") and colours; reads the clue file. */
void jclue_initclass(void);
/* Makes the window if needed and shows it, without taking the focus. */
void jclue_show(void);
/* The single "jclue" and its window's patcher; null before the first
   show and after the window was freed. */
t_object *jclue_instance(void);
t_object *jclue_getpatcher(void);
/* The preference "cluewindow_startup": the window opens at start-up. */
long jclue_startup_wanted(void);
/* What the window shows: the last text written (empty after a clear). */
void jclue_getshown(long *usertext, const char **headline, const char **text);

VYL_EXTERN_C_END

#endif
