/*
 * The plain geometry and colour records that drawing, boxes, views and
 * windows share: a rectangle and a point in doubles, a size, and a colour
 * of four doubles.  They are declared here, below every layer that uses
 * them, so that each of those layers sees one declaration.
 */
#ifndef VYL_JGEOMETRY_H
#define VYL_JGEOMETRY_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _rect {
    double x;
    double y;
    double width;
    double height;
} t_rect;

typedef struct _pt {
    double x;
    double y;
} t_pt;

typedef struct _size {
    double width;
    double height;
} t_size;

/* A colour: red, green, blue, alpha, nominally 0 to 1. */
typedef struct _jrgba {
    double red;
    double green;
    double blue;
    double alpha;
} t_jrgba;

/* A colour of 16-bit channels, without alpha: the pen drawing interface's
   and the old box palettes'. */
typedef struct _qd_rgbcolor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
} RGBColor;

VYL_EXTERN_C_END

#endif
