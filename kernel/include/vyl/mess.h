/*
 * Sending messages to objects.  A message is a selector symbol, either with
 * up to eight pointer-sized arguments passed through unchanged (the direct
 * calls, object_method) or with a list of atoms that is checked and converted
 * against the argument types the method declared (typedmess).  Both share one
 * lookup: the class's methods, methods added to single objects, attributes
 * reached as messages and a delegate named by "decorator".  This header also
 * holds per-object methods and instance attributes, attribute access by name,
 * the attribute lock, the reference class and a few symbol helpers.
 */
#ifndef VYL_MESS_H
#define VYL_MESS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Tag word of the classes of the video extension library. */
#define VYL_TAG_QIV 0x51495621LL /* 'QIV!' */

/* A method declares at most seven argument types; a converted argument list
   has room for one more slot, which marks where extra arguments began. */
enum { MESS_MAXARGS = 7, MESS_CONVERTED_SLOTS = MESS_MAXARGS + 1 };

/* Results of typedmess_checkandconverttypes. */
enum {
    MESS_ARGS_OK = 0,
    MESS_ARGS_BAD = -1,
    MESS_ARGS_EXTRA = -2,
    MESS_ARGS_MISSING = -3
};

/* ---- Direct calls ---- */
VYL_EXPORT void *object_method_imp(void *x, t_symbol *s, void *a1, void *a2, void *a3, void *a4, void *a5,
                                   void *a6, void *a7, void *a8);
VYL_EXPORT void *object_method(void *x, t_symbol *s, ...);
VYL_EXPORT t_kernel_err object_method_typed(void *x, t_symbol *s, long ac, t_atom *av, t_atom *rv);
VYL_EXPORT t_kernel_err object_method_typedfun(void *x, t_messlist *entry, t_symbol *s, long ac, t_atom *av,
                                               t_atom *rv);
VYL_EXPORT void *object_method_direct_getobject(t_object *x, t_symbol *s);

/* ---- Lookups ---- */
VYL_EXPORT t_messlist *class_mess(t_class *c, t_symbol *s);
VYL_EXPORT t_messlist *object_mess(t_object *x, t_symbol *s);
VYL_EXPORT method class_method(t_class *c, t_symbol *s);
VYL_EXPORT method object_getmethod(void *x, t_symbol *s);
/* The object's method for the selector, or null where object_getmethod
   answers with its stand-in that does nothing. */
VYL_EXPORT method my_object_getmethod(t_object *x, t_symbol *selector);
VYL_EXPORT void *object_getmethod_object(t_object *x, t_symbol *s);
VYL_EXPORT method object_attr_method(t_object *x, t_symbol *s, void **attr, long *get);
VYL_EXPORT method class_attr_method(t_class *c, t_symbol *s, void **attr, long *get);

/* ---- Typed messages ---- */
VYL_EXPORT void *typedmess(t_object *x, t_symbol *s, short ac, t_atom *av);
VYL_EXPORT method getfn(t_object *x, t_symbol *s);
VYL_EXPORT method egetfn(t_object *x, t_symbol *s);
VYL_EXPORT method zgetfn(t_object *x, t_symbol *s);
VYL_EXPORT void *nullfn(void *x, ...);

/* ---- Per-object methods ---- */
VYL_EXPORT t_kernel_err object_addmethod(t_object *x, method fn, const char *name, ...);
VYL_EXPORT t_kernel_err object_deletemethod(t_object *x, t_symbol *s);
VYL_EXPORT t_kernel_err object_chuckmethod(t_object *x, t_symbol *s);

/* ---- Instance attributes ---- */
VYL_EXPORT t_kernel_err object_addattr(t_object *x, t_object *attr);
VYL_EXPORT t_kernel_err object_deleteattr(t_object *x, t_symbol *name);
VYL_EXPORT t_kernel_err object_chuckattr(t_object *x, t_symbol *name);

/* ---- Attributes by name ---- */
VYL_EXPORT t_object *object_attr_get(t_object *x, t_symbol *name);
VYL_EXPORT t_kernel_err object_attr_getnames(t_object *x, long *count, t_symbol ***names);
VYL_EXPORT t_kernel_err object_attr_getvalueof(t_object *x, t_symbol *name, long *count, t_atom **atoms);
VYL_EXPORT t_kernel_err object_attr_setvalueof(t_object *x, t_symbol *name, long count, t_atom *atoms);
VYL_EXPORT long object_attr_usercanget(t_object *x, t_symbol *name);
VYL_EXPORT long object_attr_usercanset(t_object *x, t_symbol *name);
VYL_EXPORT void object_attr_getdump(t_object *x, t_symbol *s, long ac, t_atom *av);
VYL_EXPORT t_kernel_err object_attr_touch(t_object *x, t_symbol *name);
VYL_EXPORT t_kernel_err object_attr_touch_parse(t_object *x, char *names);
VYL_EXPORT t_kernel_err attr_typedfun_set(t_object *x, t_object *attr, long ac, t_atom *av);

/* ---- Attribute lock ---- */
VYL_EXPORT t_kernel_err object_attr_lock(t_object *x);
VYL_EXPORT t_kernel_err object_attr_unlock(t_object *x);

/* ---- Symbol helpers ---- */
VYL_EXPORT t_kernel_err symbolarray_sort(long count, t_symbol **symbols);
VYL_EXPORT void error_sym(void *x, t_symbol *s);
VYL_EXPORT void post_sym(void *x, t_symbol *s);

VYL_EXTERN_C_END

#endif
