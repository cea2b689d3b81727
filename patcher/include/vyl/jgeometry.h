/*
 * The plain geometry and colour records every box, view and window uses:
 * a rectangle and a point in doubles, a size, and a colour of four doubles.
 * The colour belongs to the drawing layer; it is declared here, once, until
 * that layer's own header takes it over.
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

#ifndef VYL_JRGBA_DECLARED
#define VYL_JRGBA_DECLARED
typedef struct _jrgba {
    double red;
    double green;
    double blue;
    double alpha;
} t_jrgba;
#endif

VYL_EXTERN_C_END

#endif
