/*
 * Styles: named sets of appearance values (fonts, justification, colours)
 * that boxes and patchers inherit instead of holding values of their own.
 * A class makes an attribute style-inheritable with class_attr_setstyle;
 * the attribute then reads its value from the object when set locally,
 * else from the object's named style and its parents, then from the
 * patcher, its style, and at last the global style.
 */
#ifndef VYL_JSTYLE_H
#define VYL_JSTYLE_H

#include "vyl/types.h"

struct dictionary;

VYL_EXTERN_C_BEGIN

/* The style getter and setter on the attribute (the class's own accessors
   kept for values set locally), and the attributes "style" and
   "parentstyle" on the class. */
VYL_EXPORT void class_attr_setstyle(t_class *c, const char *name);
VYL_EXPORT void class_addstyleattr(t_class *c);
/* The style getter and setter on every attribute of the class but "style"
   and "parentstyle" (the class "style" reads its values this way). */
VYL_EXPORT void style_class_setaccessors(t_class *c);
/* 1 when the object's attribute follows styles ("style" and "parentstyle"
   never do). */
VYL_EXPORT long object_attr_isstyleattr(t_object *x, t_symbol *name);
/* 1 when the attribute object's getter is one of the style getters (of a
   style-inheritable attribute or of a fill's "<name>_dictionary"); 0 for
   null. */
VYL_EXPORT long attribute_isstyleattr(t_object *attr);
/* 1 when the attribute is inherited (not set locally on the object). */
VYL_EXPORT long object_attr_getinherited(t_object *x, t_symbol *name);
VYL_EXPORT void object_attr_setinherited(t_object *x, t_symbol *name, long inherited, long notify);
/* The class's style-inheritable attribute names (collected when the class
   is registered), sorted, as a new array the caller frees; count 0 when
   none. */
VYL_EXPORT t_kernel_err object_attr_getstylenames(t_object *x, long *count, t_symbol ***names);
/* Gives an object whose class has a "style" attribute its record of
   set-locally flags. */
VYL_EXPORT void object_style_init(t_object *x);
VYL_EXPORT long object_hasstyle(t_object *x);
/* A box being made takes the "style" of its dictionary before its other
   attributes, so that they are compared with what the style gives. */
VYL_EXPORT void object_attr_style_process(t_object *x, struct dictionary *d);
/* The style of that name the object can see (its patcher's own styles,
   then the application's), or null. */
VYL_EXPORT t_object *style_lookup(t_object *x, t_symbol *name);

VYL_EXTERN_C_END

#endif
