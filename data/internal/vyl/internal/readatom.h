/*
 * The internal side of vyl/readatom.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_READATOM_H
#define VYL_INTERNAL_READATOM_H

#include "vyl/readatom.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Each reader reads the next atom of the `length` bytes at *text from the
   byte index *pos, stores it in *atom, leaves the token's text in buf and
   advances *pos.  Returns 1 when an atom was stored, 0 at the end of the
   text (or when an argument is missing or out of range). */
long readatom_new_flags(char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom, long flags);
long readatom_old(char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom);

VYL_EXTERN_C_END

#endif
