/*
 * Atoms: setting, reading with conversion, argument readers, object-atom
 * classification, short text forms, out-array allocation, comparison,
 * argument-marker replacement and copying.
 */
#ifndef VYL_ATOM_H
#define VYL_ATOM_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Size of the thread buffers of atom_string and attostr. */
enum { ATOM_TEXT_BUFFER = 32768 };

VYL_EXPORT t_kernel_err atom_setlong(t_atom *a, t_atom_long value);
VYL_EXPORT t_kernel_err atom_setfloat(t_atom *a, double value);
VYL_EXPORT t_kernel_err atom_setsym(t_atom *a, t_symbol *s);
VYL_EXPORT t_kernel_err atom_setobj(t_atom *a, void *o);

VYL_EXPORT t_atom_long atom_getlong(const t_atom *a);
/* Copies n atoms as they are. */
VYL_EXPORT void atom_copy(long n, t_atom *source, t_atom *destination);
/* The object the atom holds when it is a live object of that class name,
   else null. */
VYL_EXPORT t_object *atom_getobjclass(t_atom *a, t_symbol *classname);
VYL_EXPORT t_atom_float atom_getfloat(const t_atom *a);
VYL_EXPORT t_symbol *atom_getsym(const t_atom *a);
VYL_EXPORT void *atom_getobj(const t_atom *a);
VYL_EXPORT long atom_getcharfix(const t_atom *a);
VYL_EXPORT long atom_gettype(const t_atom *a);

VYL_EXPORT t_kernel_err atom_arg_getlong(t_atom_long *c, long idx, long ac, const t_atom *av);
VYL_EXPORT t_kernel_err atom_arg_getfloat(float *c, long idx, long ac, const t_atom *av);
VYL_EXPORT t_kernel_err atom_arg_getdouble(double *c, long idx, long ac, const t_atom *av);
VYL_EXPORT t_kernel_err atom_arg_getsym(t_symbol **c, long idx, long ac, const t_atom *av);

VYL_EXPORT long atomisstring(const t_atom *a);
VYL_EXPORT long atomisatomarray(const t_atom *a);
VYL_EXPORT long atomisdictionary(const t_atom *a);

VYL_EXPORT const char *atom_string(const t_atom *a);
VYL_EXPORT void appendatom(const t_atom *a, char *text);
VYL_EXPORT void atoms_totext(char *text, short count, const t_atom *atoms);
/* Reads message text into consecutive atoms.  The exported form trusts the
   caller's array to hold every atom of the text (at most 32,767 are read);
   the sized form never writes more than `capacity` atoms and returns -1
   when the text held more. */
VYL_EXPORT t_kernel_err text_toatoms(const char *text, short *count, t_atom *atoms);

VYL_EXPORT t_kernel_err atom_alloc(long *ac, t_atom **av, char *alloc);
VYL_EXPORT t_kernel_err atom_alloc_array(long minsize, long *ac, t_atom **av, char *alloc);
VYL_EXPORT t_atom *atom_dynamic_start(const t_atom *fixed, long fixedcount, long needed);
VYL_EXPORT void atom_dynamic_end(const t_atom *fixed, t_atom *atoms);

VYL_EXPORT long atom_equal(const t_atom *a, const t_atom *b);
VYL_EXPORT t_kernel_err copyatoms(long ac, const t_atom *av, long *dstac, t_atom **dstav);
VYL_EXPORT t_kernel_err cloneatoms(long ac, const t_atom *av, long *dstac, t_atom **dstav);

VYL_EXTERN_C_END

#endif
