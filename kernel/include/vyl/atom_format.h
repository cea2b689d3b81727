/*
 * Atom lists made from other forms of value and turned back into them:
 * message text, binbufs, attribute and object values, printf-like formats
 * with variable arguments, plain arrays, and one line of display text.
 *
 * Fillers follow the out-array protocol: when both *ac and *av are non-zero
 * on entry the caller's array is filled and *ac is its capacity; otherwise a
 * new array is allocated with sysmem_newptr for the caller to free with
 * sysmem_freeptr.  On return *ac holds the number of atoms made.
 */
#ifndef VYL_ATOM_FORMAT_H
#define VYL_ATOM_FORMAT_H

#include <stdarg.h>

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct binbuf;

/* Atoms a formatted or parsed list holds without an allocation. */
enum { ATOM_FORMAT_LOCAL_ATOMS = 2048, ATOM_PARSE_MAX_ATOMS = 1048576 };

/* Flags of atom_gettext. */
enum {
    ATOM_GETTEXT_RAW_SYMBOLS = 0x2,     /* symbols as they are: no quotes, no backslashes */
    ATOM_GETTEXT_QUOTE_SYMBOLS = 0x4,   /* every symbol between double quotes */
    ATOM_GETTEXT_COMMA_SEPARATED = 0x8, /* ", " between atoms */
    ATOM_GETTEXT_KEEP_ZEROS = 0x10,     /* trailing zeros of floats stay */
    ATOM_GETTEXT_PRECISION_12 = 0x20,   /* default float precision 12 */
    ATOM_GETTEXT_PRECISION_2 = 0x40,    /* default float precision 2 (when 0x20 is clear) */
    ATOM_GETTEXT_NO_BACKSLASHES = 0x80, /* quotes still added */
    ATOM_GETTEXT_TIGHT_LINEBREAKS = 0x100 /* no separator around line-break symbols */
};

/* ---- Fillers ---- */
VYL_EXPORT t_kernel_err atom_setparse(long *ac, t_atom **av, const char *parsestr);
VYL_EXPORT t_kernel_err atom_setbinbuf(long *ac, t_atom **av, struct binbuf *buf);
VYL_EXPORT t_kernel_err atom_setattrval(long *ac, t_atom **av, t_symbol *attrname, t_object *obj);
VYL_EXPORT t_kernel_err atom_setobjval(long *ac, t_atom **av, t_object *obj);
VYL_EXPORT t_kernel_err atom_setformat(long *ac, t_atom **av, const char *fmt, ...);
VYL_EXPORT t_kernel_err atom_getformat(long ac, t_atom *av, const char *fmt, ...);

/* ---- Plain arrays into atoms: write min(ac, count) atoms, -1 when count > ac ---- */
VYL_EXPORT t_kernel_err atom_setchar_array(long ac, t_atom *av, long count, const unsigned char *vals);
VYL_EXPORT t_kernel_err atom_setlong_array(long ac, t_atom *av, long count, const t_atom_long *vals);
VYL_EXPORT t_kernel_err atom_setfloat_array(long ac, t_atom *av, long count, const float *vals);
VYL_EXPORT t_kernel_err atom_setdouble_array(long ac, t_atom *av, long count, const double *vals);
VYL_EXPORT t_kernel_err atom_setsym_array(long ac, t_atom *av, long count, t_symbol *const *vals);
VYL_EXPORT t_kernel_err atom_setobj_array(long ac, t_atom *av, long count, t_object *const *vals);
VYL_EXPORT t_kernel_err atom_setatom_array(long ac, t_atom *av, long count, const t_atom *vals);

/* ---- Atoms into plain arrays: write min(ac, count) values, -1 when ac > count ---- */
VYL_EXPORT t_kernel_err atom_getchar_array(long ac, const t_atom *av, long count, unsigned char *vals);
VYL_EXPORT t_kernel_err atom_getlong_array(long ac, const t_atom *av, long count, t_atom_long *vals);
VYL_EXPORT t_kernel_err atom_getfloat_array(long ac, const t_atom *av, long count, float *vals);
VYL_EXPORT t_kernel_err atom_getdouble_array(long ac, const t_atom *av, long count, double *vals);
VYL_EXPORT t_kernel_err atom_getsym_array(long ac, const t_atom *av, long count, t_symbol **vals);
VYL_EXPORT t_kernel_err atom_getobj_array(long ac, const t_atom *av, long count, t_object **vals);
VYL_EXPORT t_kernel_err atom_getatom_array(long ac, const t_atom *av, long count, t_atom *vals);

/* ---- One line of display text ----
   With a caller's buffer (*text non-null and *textsize non-zero) at most
   *textsize - 1 characters and a NUL are written; otherwise *text receives a
   new block (free it with sysmem_freeptr) and *textsize its size. */
VYL_EXPORT t_kernel_err atom_gettext(long ac, const t_atom *av, long *textsize, char **text, long flags);
VYL_EXPORT t_kernel_err atom_gettext_precision(long ac, const t_atom *av, long *textsize, char **text, long flags,
                                               long precision);

VYL_EXTERN_C_END

#endif
