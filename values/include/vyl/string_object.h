/*
 * The string object: a growable NUL-terminated UTF-8 text that is itself an
 * object, so that text fits into one atom.  Dictionaries keep text values as
 * string objects until they are first read as atoms.
 */
#ifndef VYL_STRING_OBJECT_H
#define VYL_STRING_OBJECT_H

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _string {
    t_object s_obj;
    char *s_text;       /* block from sysmem_newptr; null for a string made without text */
    t_atom_long s_size; /* bytes of the block */
} t_string;

VYL_EXPORT t_string *string_new(const char *text);
VYL_EXPORT const char *string_getptr(t_string *x);
/* Grows the block to size bytes; never shrinks. */
VYL_EXPORT void string_reserve(t_string *x, long size);
VYL_EXPORT void string_append(t_string *x, const char *text);
/* Removes the last n bytes (all of them when n is at least the length). */
VYL_EXPORT void string_chop(t_string *x, long n);

VYL_EXTERN_C_END

#endif
