/*
 * The internal side of vyl/atomarray.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_ATOMARRAY_H
#define VYL_INTERNAL_ATOMARRAY_H

#include "vyl/atomarray.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void atomarray_init(void);
t_class *atomarray_getclass(void);

void atomarray_free(t_atomarray *x);
/* A new array owning block, which holds exactly ac atoms (ac > 0) and
   came from sysmem_newptr or sysmem_resizeptr; null when it cannot be
   made, the block then staying the caller's. */
t_atomarray *atomarray_adopt(t_atom_long ac, t_atom *block);

t_kernel_err atomarray_setatoms64(t_atomarray *x, t_atom_long ac, t_atom *av);
t_kernel_err atomarray_getatoms64(t_atomarray *x, t_atom_long *ac, t_atom **av);
t_kernel_err atomarray_setindex(t_atomarray *x, long index, t_atom *av);

t_kernel_err atomarray_insertatom(t_atomarray *x, t_atom *a);
/* Moves atoms by one place toward the front (amount < 0) or the end
   (amount > 0); the count stays. */
long atomarray_shift(t_atomarray *x, long index, long amount);

/* JSON form: the handle holds the writer's text. */
t_kernel_err atomarray_serializeblob(t_atomarray *x, t_handle *out);
t_kernel_err atomarray_deserializeblob(t_atomarray *x, long size, const char *text);

/* The 6-bit text of size bytes: a new NUL-terminated block of
   (8 * size + 5) / 6 characters, or null when it cannot be allocated. */
char *bytes_atoms_encode(const char *data, long size);
/* Bit fields of a byte block, least significant bit first. */
void setBitRange(unsigned char *bytes, long size, long bitpos, long nbits, unsigned long value);
unsigned long getBitRange(const unsigned char *bytes, long size, long bitpos, long nbits);

VYL_EXTERN_C_END

#endif
