/*
 * The internal side of vyl/atom_format.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_ATOM_FORMAT_H
#define VYL_INTERNAL_ATOM_FORMAT_H

#include "vyl/atom_format.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Fillers ---- */
t_kernel_err atom_setformat_va(long *ac, t_atom **av, const char *fmt, va_list args);
t_kernel_err atom_getformat_va(long ac, t_atom *av, const char *fmt, va_list args);

/* Reads message text into a caller's array of `capacity` atoms (never
   allocates).  *ac is the number read; *more is set to 1 when the text held
   further atoms that did not fit. */
t_kernel_err atom_setparse_bounded(long capacity, t_atom *av, const char *parsestr, long *ac, long *more);

/* ---- Plain arrays into atoms: write min(ac, count) atoms, -1 when count > ac ---- */
t_kernel_err atom_setplatformlong_array(long ac, t_atom *av, long count, const long *vals);

/* ---- Atoms into plain arrays: write min(ac, count) values, -1 when ac > count ---- */
t_kernel_err atom_getplatformlong_array(long ac, const t_atom *av, long count, long *vals);

/* ---- One line of display text ----
   With a caller's buffer (*text non-null and *textsize non-zero) at most
   *textsize - 1 characters and a NUL are written; otherwise *text receives a
   new block (free it with sysmem_freeptr) and *textsize its size. */
/* A negative precision means the default of the flags (12, 2 or 6). */
t_kernel_err atom_gettext_imp(long ac, const t_atom *av, long *textsize, char **text, long flags, long precision);
/* 1 for a symbol atom whose text is exactly one line feed or carriage return. */
long atom_gettext_atomislinebreak(const t_atom *a);

VYL_EXTERN_C_END

#endif
