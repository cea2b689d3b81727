/*
 * The typed-text history: per box class, the texts the user typed into its
 * boxes, newest first, each once, dated by the class's use counter (larger
 * is newer), for the completion of typed text.  Read from
 * "userhistory.vylpref" in the preferences folder at the first add or
 * search, written back by userhistory_save at shutdown.  Main thread only.
 */
#ifndef VYL_INTERNAL_USERHISTORY_H
#define VYL_INTERNAL_USERHISTORY_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct userhistory_record {
    t_symbol *text;
    t_symbol *kind;
    t_symbol *other;  /* the empty symbol when there is none */
    t_atom_long date; /* the class's use counter when typed */
} t_userhistory_record;

/* Makes the tables and the entry class "historyentry" when missing and
   reads the file once per run; add and search call it. */
void userhistory_init(void);
/* Puts the text at the front of the class's history with the next date; a
   text already there moves.  The list's insertion result, or -1 for no
   class or an empty text. */
t_atom_long userhistory_add(t_symbol *classname, t_symbol *text, t_symbol *kind, t_symbol *othertext);
/* Copies of the entries whose text contains `text` (byte for byte; the
   empty text and null match all), newest first, as a new array the caller
   frees with sysmem_freeptr; count 0 and null when none. */
void userhistory_search(t_symbol *classname, const char *text, long *count, t_userhistory_record **records);
/* Writes the file, when any class was used or read. */
void userhistory_save(void);
/* Forgets every entry; the next use reads the file again (a new run). */
void userhistory_clear(void);

VYL_EXTERN_C_END

#endif
