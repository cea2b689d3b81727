/*
 * Colour attributes: the standard setters that box classes give their
 * colour attributes, and colours read, written and converted as atoms.
 */
#ifndef VYL_COLOR_ATTRIBUTES_H
#define VYL_COLOR_ATTRIBUTES_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Attribute setters: four floats (missing ones 0, alpha 1), or three
   integers from 0 to 255 (red, green, blue) clamped into 0..1. */
VYL_EXPORT t_kernel_err jgraphics_attr_setrgba(t_object *x, t_object *attr, long argc, t_atom *argv);
VYL_EXPORT t_kernel_err jgraphics_attr_setrgb_alias(t_object *x, t_object *attr, long argc, t_atom *argv);
/* Fewer than four values give an error and leave the colour as it was. */
VYL_EXPORT t_kernel_err object_attr_getjrgba(void *x, t_symbol *name, t_jrgba *colour);
VYL_EXPORT t_kernel_err object_attr_setjrgba(void *x, t_symbol *name, const t_jrgba *colour);
VYL_EXPORT void jrgba_to_atoms(const t_jrgba *colour, t_atom *atoms);
VYL_EXPORT t_kernel_err atoms_to_jrgba(long argc, t_atom *argv, t_jrgba *colour);

VYL_EXTERN_C_END

#endif
