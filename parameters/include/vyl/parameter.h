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
/* The name of palette colour n; the empty symbol for another number. */
VYL_EXPORT t_symbol *sorn_default_color_symbol(long n);
/* Binds a class's colour attribute to a palette colour: with flag 1 the
   colour goes into the style that host devices' patchers inherit from,
   otherwise the class default follows it once a host sends colours.
   Always 0. */
VYL_EXPORT t_kernel_err class_parameter_register_default_color_flags(t_class *c, t_symbol *attribute,
                                                                     t_symbol *colour, long flags);

VYL_EXTERN_C_END

#endif
