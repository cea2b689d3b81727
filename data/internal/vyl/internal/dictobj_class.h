/*
 * The internal side of vyl/dictobj_class.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_DICTOBJ_CLASS_H
#define VYL_INTERNAL_DICTOBJ_CLASS_H

#include "vyl/dictobj_class.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Start-up: the classes "dict" (in "box") and "dictwrap" (in "nobox"), the
   placeholder symbols and the instance list.  Later calls do nothing. */
void dictwrap_initclass(void);

t_atom_long dictobj_getsize(t_dictobj *x, t_symbol *key);
void dictobj_gettype(t_dictobj *x, t_symbol *key, t_atom *result);
/* 1 when the key path leads to an existing key, else 0; never posts. */
long dictobj_contains(t_dictobj *x, t_symbol *key);

/* The YAML bridge through the "yaml" class; 0 on success, after which a
   read's *dictout is a new dictionary owned by the caller. */
t_kernel_err dictionary_read_yaml(const char *filename, short pathid, t_dictionary **dictout);
t_kernel_err dictionary_write_yaml(t_dictionary *d, const char *filename, short pathid);

/* Files.  The suffix rule: type is in-out ('JSON', 'YAML', 0 or another
   code that leaves the name alone); name is a buffer of size bytes. */
void dictobj_enforce_filesuffix(char *name, long size, uint32_t *type);
void dictobj_doimport(t_dictobj *x, t_symbol *selector, long count, t_atom *atoms);
t_kernel_err dictobj_doexport(t_dictobj *x, t_symbol *name);
short dictobj_cache_filepath(t_dictobj *x, short pathid, const char *filename);
void dictobj_watch_begin(t_dictobj *x, short pathid, const char *filename);

/* The entry list of the "coll" object bound to name, or null (posted). */
t_object *dictobj_getcollref(t_dictobj *x, t_symbol *name);

VYL_EXTERN_C_END

#endif
