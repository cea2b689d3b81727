/*
 * The message-text reader: turns a byte string into atoms one token at a
 * time.  Two rule sets exist, the current one and the legacy one of older
 * patcher files; a process-wide switch picks which one readatom and
 * readatom_flags use.
 */
#ifndef VYL_READATOM_H
#define VYL_READATOM_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The caller's token buffer holds at least READATOM_BUFFER bytes; a token
   holds at most READATOM_TOKEN_MAX of them before its NUL. */
enum { READATOM_BUFFER = 32768, READATOM_TOKEN_MAX = 32767 };

/* Reader flags (current reader only). */
enum {
    READATOM_COMMA_PLAIN = 1, /* ',' is an ordinary character */
    READATOM_SEMI_PLAIN = 2,  /* ';' is an ordinary character */
    /* Tokens have no length limit, and those that are no number or dollar
       form read as string objects of their whole text. */
    READATOM_STRINGS = 8
};

/* Each reader reads the next atom of the `length` bytes at *text from the
   byte index *pos, stores it in *atom, leaves the token's text in buf and
   advances *pos.  Returns 1 when an atom was stored, 0 at the end of the
   text (or when an argument is missing or out of range). */
VYL_EXPORT long readatom(char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom);
VYL_EXPORT long readatom_flags(char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom,
                               long flags);

/* Sets the legacy switch; returns its previous value for restoring. */
VYL_EXPORT long cmdlex_setoldreadatom(long value);

VYL_EXTERN_C_END

#endif
