/*
 * Typed calls from other forms of value.  A typed method takes a list of
 * atoms; these calls build that list from one plain value, a plain array,
 * message text, a binbuf, another object's attribute or value, or a format
 * with variable arguments, and then call a typed method (by selector or as a
 * given function), set an attribute, make an attribute object or make an
 * object.  The atom lists themselves are built by the fillers of
 * atom_format.h.
 *
 * One-value calls use one local atom; array and parsed-text calls a local
 * buffer of ATOM_FORMAT_LOCAL_ATOMS atoms, allocating only above it.
 */
#ifndef VYL_TYPEDCALL_H
#define VYL_TYPEDCALL_H

#include "vyl/atom_format.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Result of a call of a given function when the function is null. */
enum { TYPEDCALL_NO_FUNCTION = KERNEL_ERR_INVALID_PTR };

/* ---- Typed method calls by selector (answer object_method_typed) ---- */
VYL_EXPORT t_kernel_err object_method_parse(t_object *x, t_symbol *s, const char *parsestr, t_atom *rv);
VYL_EXPORT t_kernel_err object_method_binbuf(t_object *x, t_symbol *s, struct binbuf *buf, t_atom *rv);
VYL_EXPORT t_kernel_err object_method_attrval(t_object *x, t_symbol *s, t_symbol *attrname, t_object *obj,
                                              t_atom *rv);
VYL_EXPORT t_kernel_err object_method_objval(t_object *x, t_symbol *s, t_object *obj, t_atom *rv);
VYL_EXPORT t_kernel_err object_method_format(t_object *x, t_symbol *s, t_atom *rv, const char *fmt, ...);
VYL_EXPORT t_kernel_err object_method_char(t_object *x, t_symbol *s, unsigned char v, t_atom *rv);
VYL_EXPORT t_kernel_err object_method_long(t_object *x, t_symbol *s, t_atom_long v, t_atom *rv);
VYL_EXPORT t_kernel_err object_method_float(t_object *x, t_symbol *s, float v, t_atom *rv);
VYL_EXPORT t_kernel_err object_method_double(t_object *x, t_symbol *s, double v, t_atom *rv);
VYL_EXPORT t_kernel_err object_method_sym(t_object *x, t_symbol *s, t_symbol *v, t_atom *rv);
VYL_EXPORT t_kernel_err object_method_obj(t_object *x, t_symbol *s, t_object *v, t_atom *rv);
VYL_EXPORT t_kernel_err object_method_char_array(t_object *x, t_symbol *s, long ac, const unsigned char *c,
                                                 t_atom *rv);
VYL_EXPORT t_kernel_err object_method_long_array(t_object *x, t_symbol *s, long ac, const t_atom_long *c,
                                                 t_atom *rv);
VYL_EXPORT t_kernel_err object_method_float_array(t_object *x, t_symbol *s, long ac, const float *c, t_atom *rv);
VYL_EXPORT t_kernel_err object_method_double_array(t_object *x, t_symbol *s, long ac, const double *c,
                                                   t_atom *rv);
VYL_EXPORT t_kernel_err object_method_sym_array(t_object *x, t_symbol *s, long ac, t_symbol *const *c,
                                                t_atom *rv);
VYL_EXPORT t_kernel_err object_method_obj_array(t_object *x, t_symbol *s, long ac, t_object *const *c,
                                                t_atom *rv);

/* ---- Calls of a given function as (object, selector, count, atoms, result);
        TYPEDCALL_NO_FUNCTION when the function is null ---- */
VYL_EXPORT t_kernel_err call_method_typed(method m, t_object *x, t_symbol *s, long ac, t_atom *av, t_atom *rv);
VYL_EXPORT t_kernel_err call_method_parse(method m, t_object *x, t_symbol *s, const char *parsestr, t_atom *rv);
VYL_EXPORT t_kernel_err call_method_binbuf(method m, t_object *x, t_symbol *s, struct binbuf *buf, t_atom *rv);
VYL_EXPORT t_kernel_err call_method_attrval(method m, t_object *x, t_symbol *s, t_symbol *attrname, t_object *obj,
                                            t_atom *rv);
VYL_EXPORT t_kernel_err call_method_objval(method m, t_object *x, t_symbol *s, t_object *obj, t_atom *rv);
VYL_EXPORT t_kernel_err call_method_format(method m, t_object *x, t_symbol *s, t_atom *rv, const char *fmt, ...);
VYL_EXPORT t_kernel_err call_method_char(method m, t_object *x, t_symbol *s, unsigned char v, t_atom *rv);
VYL_EXPORT t_kernel_err call_method_long(method m, t_object *x, t_symbol *s, t_atom_long v, t_atom *rv);
VYL_EXPORT t_kernel_err call_method_float(method m, t_object *x, t_symbol *s, float v, t_atom *rv);
VYL_EXPORT t_kernel_err call_method_double(method m, t_object *x, t_symbol *s, double v, t_atom *rv);
VYL_EXPORT t_kernel_err call_method_sym(method m, t_object *x, t_symbol *s, t_symbol *v, t_atom *rv);
VYL_EXPORT t_kernel_err call_method_obj(method m, t_object *x, t_symbol *s, t_object *v, t_atom *rv);
VYL_EXPORT t_kernel_err call_method_char_array(method m, t_object *x, t_symbol *s, long ac, const unsigned char *c,
                                               t_atom *rv);
VYL_EXPORT t_kernel_err call_method_long_array(method m, t_object *x, t_symbol *s, long ac, const t_atom_long *c,
                                               t_atom *rv);
VYL_EXPORT t_kernel_err call_method_float_array(method m, t_object *x, t_symbol *s, long ac, const float *c,
                                                t_atom *rv);
VYL_EXPORT t_kernel_err call_method_double_array(method m, t_object *x, t_symbol *s, long ac, const double *c,
                                                 t_atom *rv);
VYL_EXPORT t_kernel_err call_method_sym_array(method m, t_object *x, t_symbol *s, long ac, t_symbol *const *c,
                                              t_atom *rv);
VYL_EXPORT t_kernel_err call_method_obj_array(method m, t_object *x, t_symbol *s, long ac, t_object *const *c,
                                              t_atom *rv);

/* ---- Setting an attribute (answer object_attr_setvalueof) ---- */
VYL_EXPORT t_kernel_err object_attr_setparse(t_object *x, t_symbol *attrname, const char *parsestr);
VYL_EXPORT t_kernel_err object_attr_setbinbuf(t_object *x, t_symbol *attrname, struct binbuf *buf);
VYL_EXPORT t_kernel_err object_attr_setattrval(t_object *x, t_symbol *attrname, t_symbol *srcattr, t_object *src);
VYL_EXPORT t_kernel_err object_attr_setobjval(t_object *x, t_symbol *attrname, t_object *src);
VYL_EXPORT t_kernel_err object_attr_setformat(t_object *x, t_symbol *attrname, const char *fmt, ...);

/* ---- Making an attribute object with the default getter and setter, then
        sending it "set" with the atoms and no owner ---- */
VYL_EXPORT t_object *attribute_new_atoms(const char *name, t_symbol *type, long flags, long ac, t_atom *av);
VYL_EXPORT t_object *attribute_new_parse(const char *name, t_symbol *type, long flags, const char *parsestr);
VYL_EXPORT t_object *attribute_new_binbuf(const char *name, t_symbol *type, long flags, struct binbuf *buf);
VYL_EXPORT t_object *attribute_new_attrval(const char *name, t_symbol *type, long flags, t_symbol *attrname,
                                           t_object *obj);
VYL_EXPORT t_object *attribute_new_objval(const char *name, t_symbol *type, long flags, t_object *obj);
VYL_EXPORT t_object *attribute_new_format(const char *name, t_symbol *type, long flags, const char *fmt, ...);

/* ---- Making an object (answer object_new_typed) ---- */
VYL_EXPORT void *object_new_parse(t_symbol *name_space, t_symbol *classname, const char *parsestr);
VYL_EXPORT void *object_new_binbuf(t_symbol *name_space, t_symbol *classname, struct binbuf *buf);
VYL_EXPORT void *object_new_attrval(t_symbol *name_space, t_symbol *classname, t_symbol *attrname, t_object *obj);
VYL_EXPORT void *object_new_objval(t_symbol *name_space, t_symbol *classname, t_object *obj);
VYL_EXPORT void *object_new_format(t_symbol *name_space, t_symbol *classname, const char *fmt, ...);

VYL_EXTERN_C_END

#endif
