/*
 * Parameters: the record that makes an object's value visible to mappings,
 * presets and snapshots.  Until the parameter system exists these calls
 * change nothing.
 */
#ifndef VYL_PARAMETER_H
#define VYL_PARAMETER_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Gives a new object of a parameter class its parameter record. */
VYL_EXPORT t_kernel_err object_parameter_alloc(t_object *x);
/* Adds the parameter attributes and methods to a box class with a value. */
VYL_EXPORT t_kernel_err class_parameter_init(t_class *c);
/* Fills rgba with colour number n (0 to 52) of the host's palette and
   returns it; all four channels 0 for another number. */
VYL_EXPORT t_jrgba *sorn_default_color_rgba(t_jrgba *rgba, long n);

VYL_EXTERN_C_END

#endif
