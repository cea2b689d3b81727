/*
 * Fills: a colour attribute that can hold a solid colour or a two-colour
 * linear gradient, kept as a fill dictionary ("type", "color", "color1",
 * "color2", "angle", "proportion", "autogradient", "pt1", "pt2") and
 * inherited like any style attribute.  A fill spec is the flat form that
 * drawing reads, with the gradient's end points worked out.
 */
#ifndef VYL_JFILL_H
#define VYL_JFILL_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

struct dictionary;

VYL_EXTERN_C_BEGIN

typedef struct _fillspec {
    char type;      /* 0 solid, 1 gradient */
    char haspoints; /* 1: pt1 and pt2 came from the dictionary */
    t_pt pt1;       /* in units of the filled rectangle, y downwards */
    t_pt pt2;
    double angle; /* degrees */
    double proportion;
    t_jrgba color1;
    t_jrgba color2;
    t_jrgba color;
    double autogradient; /* 0, or the factor that makes color2 from color1 */
} t_fillspec;

/* Makes the attribute a fill attribute with its entry attributes
   ("<name>_type", "<name>_color1", ...) and "<name>_dictionary"; with bit 1
   of flags the class saves its fills through its "jsave". */
VYL_EXPORT void class_attr_setfill(t_class *c, const char *name, long flags);
/* 1 for a fill attribute of the object. */
VYL_EXPORT long object_attr_getfill(t_object *x, t_symbol *name);
/* Sets one entry of the object's fill, making the fill its own. */
VYL_EXPORT t_kernel_err object_style_setfillattribute(t_object *x, t_symbol *name, t_symbol *key, long count,
                                                      t_atom *atoms);
/* Every entry of the fill under "<name>_<key>". */
VYL_EXPORT void fill_appendtodictionary(struct dictionary *fill, t_symbol *name, struct dictionary *d);

VYL_EXPORT void fillspec_fromdictionary(struct dictionary *d, t_fillspec *spec);
VYL_EXPORT void fillspec_setdictionary(const t_fillspec *spec, struct dictionary *d);
/* The colour at a position from 0 (color1) to 1 (color2). */
VYL_EXPORT void fillspec_getfillcolor_atposition(const t_fillspec *spec, double position, t_jrgba *colour);
/* -1 when the attribute gives no fill. */
VYL_EXPORT t_kernel_err object_attr_getfillspec(t_object *x, t_symbol *name, t_fillspec *spec);
VYL_EXPORT t_kernel_err object_attr_getfillcolor_atposition(t_object *x, const char *name, t_jrgba *colour,
                                                            double position);

VYL_EXTERN_C_END

#endif
