/*
 * The internal side of vyl/jbox_paint.h: a text drawn as large as it fits
 * in a rectangle, and the layer record the views keep per box and name.
 */
#ifndef VYL_INTERNAL_JBOX_PAINT_H
#define VYL_INTERNAL_JBOX_PAINT_H

#include "vyl/jbox_paint.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Draws the text at the largest size from maxsize down to minsize (steps
   of 1) whose measure fits the rectangle less `inset` times its sides;
   nothing when no size fits or maxsize < minsize. */
void jgraphics_textbox(t_jgraphics *g, char *text, t_rect *rect, t_jrgba *color, long justification,
                       t_symbol *fontname, long slant, long weight, double inset, double minsize,
                       double maxsize);

/* A box's layer in one view (class "boxlayer", namespace "nobox"): made by
   the view on the first "getboxlayer" for its box and name, invalid until
   a start makes its image. */
typedef struct _boxlayer {
    t_object l_ob;
    t_symbol *l_name;
    double l_width; /* box units, when the image was made */
    double l_height;
    double l_zoom;  /* the view's zoom at the last start */
    double l_scale; /* the zoom, at most 4 */
    t_jsurface *l_surface;
    t_jgraphics *l_graphics; /* open between start and end */
    long l_invalid;
} t_boxlayer;

/* The box's layer of that name in the view, made on the first ask; null
   when the view keeps no layers or does not show the box. */
t_boxlayer *boxlayer_of(t_object *box, t_object *view, t_symbol *name);

/* The scales a box layer is drawn at in the view: its zoom, at most 4,
   and the display's pixels per unit. */
void boxlayer_scales(t_object *view, double *zoom, double *device);

/* Registers the class once; boxlayer_new makes a layer of that name. */
void boxlayer_initclass(void);
t_boxlayer *boxlayer_new(t_symbol *name);

VYL_EXTERN_C_END

#endif
