/*
 * Object life: the class of an instance read through its header, making
 * instances (allocation, raw and typed construction, dictionary
 * constructors), the ordered teardown every object goes through, cloning,
 * and the "getvalueof"/"setvalueof" value protocol.
 */
#ifndef VYL_OBJECT_H
#define VYL_OBJECT_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* Header access. */
VYL_EXPORT t_class *object_class(void *x);
VYL_EXPORT t_symbol *object_classname(void *x);
VYL_EXPORT long object_classname_compare(void *x, t_symbol *name);
VYL_EXPORT long object_isnogood(void *x);

/* Allocation and construction. */
VYL_EXPORT void *object_alloc(t_class *c);
VYL_EXPORT void *object_new_imp(t_symbol *name_space, t_symbol *classname, void *a1, void *a2, void *a3,
                                void *a4, void *a5, void *a6, void *a7, void *a8);
VYL_EXPORT void *object_new(t_symbol *name_space, t_symbol *classname, ...);
VYL_EXPORT void *object_new_typed(t_symbol *name_space, t_symbol *classname, long argc, t_atom *argv);
VYL_EXPORT struct dictionary *object_dictionary_fromnewargs(t_object *patcher, t_class *c, long argc, t_atom *argv,
                                                            long flags, char *created);
VYL_EXPORT struct dictionary *object_dictionaryarg(long argc, t_atom *argv);
VYL_EXPORT void object_zero(void *x);

/* Freeing. */
VYL_EXPORT t_kernel_err object_free(void *x);
VYL_EXPORT void freeobject(void *x);

/* Cloning. */
VYL_EXPORT void *object_clone(void *x);
VYL_EXPORT void *object_clone_generic(void *x);
VYL_EXPORT long class_clonable(t_class *c);
VYL_EXPORT long object_clonable(void *x);

/* Value protocol. */
VYL_EXPORT t_kernel_err object_getvalueof(void *x, long *count, t_atom **atoms);
VYL_EXPORT t_kernel_err object_setvalueof(void *x, long count, t_atom *atoms);
VYL_EXPORT t_kernel_err object_getvalueof_ext(void *x, long *count, t_atom **atoms, void *extra);
VYL_EXPORT t_kernel_err object_setvalueof_ext(void *x, long count, t_atom *atoms, void *extra);

VYL_EXTERN_C_END

#endif
