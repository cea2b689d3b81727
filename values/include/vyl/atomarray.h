/*
 * The atom array: a counted, growable block of atoms that is itself an
 * object, so that a list of values fits into one atom (a dictionary entry,
 * an object's value).  Also the binary-data record kept in dictionaries: an
 * atom array of the byte count, a tag and a string object holding the bytes
 * in a 6-bit text encoding.
 */
#ifndef VYL_ATOMARRAY_H
#define VYL_ATOMARRAY_H

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* Flag bit: the array owns the objects of its object atoms and frees them
   with itself.  Note the sense is the opposite of the list and table
   ownership flags. */
enum { ATOMARRAY_FLAG_FREECHILDREN = 1 };

typedef struct _atomarray {
    t_object ob;
    t_atom_long ac;    /* number of atoms */
    t_atom *av;        /* exactly ac atoms from sysmem_newptr; null when empty */
    t_atom_long flags; /* ATOMARRAY_FLAG_... */
} t_atomarray;

VYL_EXPORT t_atomarray *atomarray_new(long ac, t_atom *av);
VYL_EXPORT void atomarray_flags(t_atomarray *x, long flags);
VYL_EXPORT long atomarray_getflags(t_atomarray *x);

VYL_EXPORT t_kernel_err atomarray_setatoms(t_atomarray *x, long ac, t_atom *av);
/* The array's own block, not a copy. */
VYL_EXPORT t_kernel_err atomarray_getatoms(t_atomarray *x, long *ac, t_atom **av);
/* Out-array protocol: the caller's array when *ac and *av are set. */
VYL_EXPORT t_kernel_err atomarray_copyatoms(t_atomarray *x, long *ac, t_atom **av);
VYL_EXPORT t_atom_long atomarray_getsize(t_atomarray *x);
VYL_EXPORT t_kernel_err atomarray_getindex(t_atomarray *x, long index, t_atom *av);

/* A copy sharing the objects, flags 0. */
VYL_EXPORT void *atomarray_duplicate(t_atomarray *x);
/* A copy with the same flags in which every object is cloned. */
VYL_EXPORT void *atomarray_clone(t_atomarray *x);

VYL_EXPORT t_kernel_err atomarray_appendatom(t_atomarray *x, t_atom *a);
VYL_EXPORT t_kernel_err atomarray_appendatoms(t_atomarray *x, long ac, t_atom *av);
VYL_EXPORT t_kernel_err atomarray_chuckindex(t_atomarray *x, long index);
VYL_EXPORT void atomarray_clear(t_atomarray *x);
/* fn(t_atom *atom, void *arg) for each atom in order. */
VYL_EXPORT void atomarray_funall(t_atomarray *x, method fn, void *arg);

/* Binary data under a dictionary key. */
VYL_EXPORT t_kernel_err binarydata_appendtodictionary(const char *data, long size, t_symbol *key, t_symbol *tag,
                                                      struct dictionary *d);
/* array: any object answering "getatoms"; *data is freed with
   sysmem_freeptr. */
VYL_EXPORT t_kernel_err atomarray_decodebinarydata(t_object *array, char **data, long *size, t_symbol **tag);

VYL_EXTERN_C_END

#endif
