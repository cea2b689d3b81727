/*
 * Setting attributes without touching attribute objects: the "@name value..."
 * arguments of object creation (a dictionary of saved state applied to them
 * is the values layer's, vyl/attr_dictionary.h), typed one-value and array
 * access by attribute name,
 * and putting clip or function filters on an attribute.  Every write goes
 * through object_attr_setvalueof, so it marks the attribute touched and
 * notifies "attr_modified".
 */
#ifndef VYL_ATTR_ARGS_H
#define VYL_ATTR_ARGS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The array writers convert at most this many values; longer arrays are cut. */
enum { ATTR_ARRAY_MAX = 256 };

/* ---- Creation arguments ---- */
/* Index of the first "@name" atom: the number of plain arguments before it. */
VYL_EXPORT long attr_args_offset(short ac, t_atom *av);
/* Sets every "@name" the user may set from the atoms that follow it. */
VYL_EXPORT void attr_args_process(void *x, short ac, t_atom *av);

/* ---- Typed access by name ---- */
VYL_EXPORT t_atom_long object_attr_getlong(void *x, t_symbol *name);
VYL_EXPORT t_atom_float object_attr_getfloat(void *x, t_symbol *name);
VYL_EXPORT t_symbol *object_attr_getsym(void *x, t_symbol *name);
VYL_EXPORT char object_attr_getchar(void *x, t_symbol *name);
VYL_EXPORT t_object *object_attr_getobj(void *x, t_symbol *name);
VYL_EXPORT t_kernel_err object_attr_setlong(void *x, t_symbol *name, t_atom_long value);
VYL_EXPORT t_kernel_err object_attr_setfloat(void *x, t_symbol *name, t_atom_float value);
VYL_EXPORT t_kernel_err object_attr_setsym(void *x, t_symbol *name, t_symbol *value);
VYL_EXPORT t_kernel_err object_attr_setchar(void *x, t_symbol *name, char value);
VYL_EXPORT t_kernel_err object_attr_setobj(void *x, t_symbol *name, t_object *value);

/* The array readers fill at most `max` values and return how many values
   the attribute has (0 when it is missing). */
VYL_EXPORT long object_attr_getlong_array(void *x, t_symbol *name, long max, t_atom_long *values);
VYL_EXPORT long object_attr_getchar_array(void *x, t_symbol *name, long max, unsigned char *values);
VYL_EXPORT long object_attr_getfloat_array(void *x, t_symbol *name, long max, float *values);
VYL_EXPORT long object_attr_getdouble_array(void *x, t_symbol *name, long max, double *values);
VYL_EXPORT long object_attr_getsym_array(void *x, t_symbol *name, long max, t_symbol **values);
VYL_EXPORT t_kernel_err object_attr_setlong_array(void *x, t_symbol *name, long count, t_atom_long *values);
VYL_EXPORT t_kernel_err object_attr_setchar_array(void *x, t_symbol *name, long count, unsigned char *values);
VYL_EXPORT t_kernel_err object_attr_setfloat_array(void *x, t_symbol *name, long count, float *values);
VYL_EXPORT t_kernel_err object_attr_setdouble_array(void *x, t_symbol *name, long count, double *values);
VYL_EXPORT t_kernel_err object_attr_setsym_array(void *x, t_symbol *name, long count, t_symbol **values);

/* ---- Filters on an attribute object ---- */
VYL_EXPORT t_kernel_err attr_addfilterset_clip(void *attr, long usemin, long usemax, double min, double max);
VYL_EXPORT t_kernel_err attr_addfilterset_clip_scale(void *attr, long usemin, long usemax, double scale,
                                                     double min, double max);
VYL_EXPORT t_kernel_err attr_addfilterget_clip(void *attr, long usemin, long usemax, double min, double max);
VYL_EXPORT t_kernel_err attr_addfilterget_clip_scale(void *attr, long usemin, long usemax, double scale,
                                                     double min, double max);
VYL_EXPORT t_kernel_err attr_addfilter_clip(void *attr, long usemin, long usemax, double min, double max);
/* Stores scaled and clipped, shows the value unscaled. */
VYL_EXPORT t_kernel_err attr_addfilter_clip_scale(void *attr, long usemin, long usemax, double scale, double min,
                                                  double max);
VYL_EXPORT t_kernel_err attr_addfilterset_proc(void *attr, method fn);
VYL_EXPORT t_kernel_err attr_addfilterget_proc(void *attr, method fn);

VYL_EXTERN_C_END

#endif
