/*
 * The internal side of vyl/string_object.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_STRING_OBJECT_H
#define VYL_INTERNAL_STRING_OBJECT_H

#include <stddef.h>

#include "vyl/string_object.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void string_initclass(void);
/* A string holding the length bytes of text (which need no NUL of their
   own); null when it cannot be made. */
t_string *string_new_sized(const char *text, size_t length);
t_class *string_getclass(void);

void string_free(t_string *x);
void string_clear(t_string *x);
void string_replace(t_string *x, const char *text);
void string_substitute(t_string *x, const char *find, const char *replacement, long ignorecase);

/* The text read as message text, and atoms written as message text. */
t_kernel_err string_getvalueof(t_string *x, long *ac, t_atom **av);
t_kernel_err string_setvalueof(t_string *x, long ac, t_atom *av);
/* Copies the text into the caller's block of *size bytes, or into a new
   block stored in *text with its size in *size. */
t_kernel_err string_getvaluetext(t_string *x, long *size, char **text);
t_kernel_err string_setvaluetext(t_string *x, const char *text);
void *string_clone(t_string *x);
/* Takes a NUL-terminated block from sysmem_newptr as the text. */
void string_setptr(t_string *x, char *block);
t_kernel_err string_serializeblob(t_string *x, t_handle *out);
t_kernel_err string_deserializeblob(t_string *x, long size, const char *text);

/* A new zero-filled block holding text with every occurrence of find
   replaced; the caller frees it with sysmem_freeptr. */
char *stringutils_substitute(const char *text, const char *find, const char *replacement, long ignorecase);

VYL_EXTERN_C_END

#endif
