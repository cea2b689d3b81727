/*
 * Colours, rectangles, points and sizes as attributes of float values,
 * and the colour record to and from atoms: what the flat accessors of
 * patchers, boxes, lines, views and text fields share.  A getter writes
 * the record and answers 0; it answers -1 for a null object or record or
 * a value of another length, and the error of reading the attribute when
 * that fails, leaving the record as it was.  A setter answers the
 * attribute setter's error.
 */
#ifndef VYL_ATTR_GEOMETRY_H
#define VYL_ATTR_GEOMETRY_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Four values. */
VYL_EXPORT t_kernel_err object_attr_getcolor(t_object *x, t_symbol *name, t_jrgba *color);
VYL_EXPORT t_kernel_err object_attr_setcolor(t_object *x, t_symbol *name, t_jrgba *color);
VYL_EXPORT t_kernel_err object_attr_get_rect(t_object *x, t_symbol *name, t_rect *rect);
VYL_EXPORT t_kernel_err object_attr_set_rect(t_object *x, t_symbol *name, t_rect *rect);
VYL_EXPORT t_kernel_err object_attr_set_xywh(t_object *x, t_symbol *name, double left, double top, double width,
                                             double height);
/* Two values. */
VYL_EXPORT t_kernel_err object_attr_getpt(t_object *x, t_symbol *name, t_pt *pt);
VYL_EXPORT t_kernel_err object_attr_setpt(t_object *x, t_symbol *name, t_pt *pt);
VYL_EXPORT t_kernel_err object_attr_getsize(t_object *x, t_symbol *name, t_size *size);
VYL_EXPORT t_kernel_err object_attr_setsize(t_object *x, t_symbol *name, t_size *size);

/* The colour from at least four atoms; -1 with fewer. */
VYL_EXPORT long jrgba_attr_set(t_jrgba *color, long argc, t_atom *argv);
/* The colour as four float atoms. */
VYL_EXPORT void jrgbatoatoms(t_jrgba *color, t_atom *atoms);
/* The colour from up to four atoms: missing red, green and blue are 0, a
   missing alpha 1. */
VYL_EXPORT void atomstojrgba(long argc, t_atom *argv, t_jrgba *color);

VYL_EXTERN_C_END

#endif
