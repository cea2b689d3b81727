/*
 * The typed-text history: per box class, the texts the user typed into its
 * boxes, newest first, for the completion of typed text.  Kept in memory
 * for the run.  Main thread only.
 */
#ifndef VYL_INTERNAL_USERHISTORY_H
#define VYL_INTERNAL_USERHISTORY_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct userhistory_record {
    t_symbol *text;
    t_symbol *kind;
    t_symbol *other;
    t_atom_long time; /* seconds since the epoch when last typed */
} t_userhistory_record;

/* Puts the text at the front of the class's history; a text already there
   moves to the front with its new kind and other text. */
void userhistory_add(t_symbol *classname, const char *text, t_symbol *kind, const char *other);
/* The entries whose text contains `text`, newest first, as a new array the
   caller frees with sysmem_freeptr (null when none).  0, or -1 for no
   class or outputs. */
long userhistory_search(t_symbol *classname, const char *text, long *count, t_userhistory_record **records);
/* Forgets every entry (for a new run). */
void userhistory_clear(void);

VYL_EXTERN_C_END

#endif
