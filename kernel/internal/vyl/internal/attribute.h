/*
 * The internal side of vyl/attribute.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_ATTRIBUTE_H
#define VYL_INTERNAL_ATTRIBUTE_H

#include "vyl/attribute.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Clearing a flag on all of an object's attributes ---- */
/* Takes the flag bits off every attribute object the object finds by name,
   its own and then its class's that it does not shadow, without making a
   list of their names, writing only those that carry one of the bits.
   Answers 0 after the walk, or -1 without touching any when the class
   lists its attributes through its own "attr_getnames" method (ask for the
   names then). */
long object_attr_clearflags(t_object *x, t_atom_long bits);

/* ---- Setting an attribute already found ---- */
/* object_attr_setvalueof for a caller that has just found the attribute
   with object_attr_get(x, name): the same setter, touched mark and
   notifications, without finding it again. */
t_kernel_err object_attr_setvalueof_found(t_object *x, t_symbol *name, t_object *attr, long count, t_atom *atoms);

/* ---- An attribute's flags ---- */
/* Read and written in the attribute's record for the classes set up by
   attr_setup_class, through "getflags" and "setflags" for any other. */
t_atom_long attr_flags_read(t_object *attr);
void attr_flags_write(t_object *attr, t_atom_long flags);
/* Takes the bits off the attribute's flags, with one write and only when
   one of them is set. */
void attr_flags_clear(t_object *attr, t_atom_long bits);

/* ---- Start-up: makes the six classes ---- */
void attr_init(void);

/* ---- Constructors ---- */
t_object *attribute_threadspecific_new(const char *name, t_symbol *type, long flags, method mget, method mset);

/* Width in bytes of one stored value of the type; 0 (and a posted error)
   for a type outside the table. */
long attribute_sizeof(t_symbol *type);

/* ---- Building further attribute classes ---- */
void attr_setup_class(t_class *c);
void attr_object_setup(t_object *attr, const char *name, t_symbol *type, long flags, method mget, method mset);
void attr_object_delete(t_object *attr);
void attr_object_clone(t_object *attr, t_object *copy);

/* ---- Methods shared by the attribute classes ---- */
t_symbol *attr_getname(t_object *attr);
t_symbol *attr_gettype(t_object *attr);
method attr_getmethod(t_object *attr, t_symbol *which);
long attr_getmethodtype(t_object *attr, t_symbol *which);
long attr_canget(t_object *attr);
long attr_canset(t_object *attr);
long attr_usercanget(t_object *attr);
long attr_usercanset(t_object *attr);
t_kernel_err attr_filterget(t_object *attr, t_object *filter);
t_kernel_err attr_filterset(t_object *attr, t_object *filter);
t_object *attr_get_filterset(t_object *attr);
t_kernel_err attr_getter(t_object *attr, t_object *owner, long *count, t_atom **atoms);
t_kernel_err attr_setter(t_object *attr, t_object *owner, long count, t_atom *atoms);
t_kernel_err attr_gettext(t_object *attr, t_object *owner, long *textsize, char **text, long maxatoms,
                          long maxchars, long textflags);
void attr_setname(t_object *attr, t_symbol *name);
void attr_settype(t_object *attr, t_symbol *type);
t_kernel_err attr_setmethod(t_object *attr, t_symbol *which, method fn);
void attr_setflags(t_object *attr, t_atom_long flags);
t_atom_long attr_getflags(t_object *attr);
t_kernel_err attr_getformat(t_object *attr, t_object *owner, long *count, t_atom **atoms);

/* The filtering wrappers that "getmethod" hands out. */
t_kernel_err attr_filterget_wrap(t_object *owner, t_object *attr, long *count, t_atom **atoms);
t_kernel_err attr_filterset_wrap(t_object *owner, t_object *attr, long count, t_atom *atoms);

/* ---- "attribute" ---- */
t_kernel_err attribute_method_get(t_object *owner, t_object *attr, long *count, t_atom **atoms);
t_kernel_err attribute_method_set(t_object *owner, t_object *attr, long count, t_atom *atoms);
t_atom_long attribute_getsize(t_object *attr);
t_kernel_err attribute_size(t_object *attr, long size);
t_object *attribute_clone(t_object *attr);
void attribute_free(t_object *attr);

/* ---- "attribute_threadspecific" ---- */
t_kernel_err attribute_threadspecific_method_get(t_object *owner, t_object *attr, long *count, t_atom **atoms);
t_kernel_err attribute_threadspecific_method_set(t_object *owner, t_object *attr, long count, t_atom *atoms);
t_object *attribute_threadspecific_clone(t_object *attr);
void attribute_threadspecific_free(t_object *attr);

/* ---- "attr_offset" ---- */
t_kernel_err attr_offset_get(t_object *owner, t_object *attr, long *count, t_atom **atoms);
t_kernel_err attr_offset_set(t_object *owner, t_object *attr, long count, t_atom *atoms);
t_kernel_err attr_offset_setoffset(t_object *attr, long offset);
long attr_offset_getoffset(t_object *attr);
t_object *attr_offset_clone(t_object *attr);

/* ---- "attr_offset_array" ---- */
t_kernel_err attr_offset_array_get(t_object *owner, t_object *attr, long *count, t_atom **atoms);
t_kernel_err attr_offset_array_set(t_object *owner, t_object *attr, long count, t_atom *atoms);
t_kernel_err attr_offset_array_setoffset(t_object *attr, long offset);
long attr_offset_array_getoffset(t_object *attr);
t_kernel_err attr_offset_array_setoffsetcount(t_object *attr, long offsetcount);
long attr_offset_array_getoffsetcount(t_object *attr);
t_kernel_err attr_offset_array_setsize(t_object *attr, long size);
long attr_offset_array_getsize(t_object *attr);
t_object *attr_offset_array_clone(t_object *attr);

/* ---- Filters: (filter, selector, count, atoms, owner, attribute) ---- */
t_kernel_err attr_filter_clip_filter(t_object *filter, t_symbol *s, long count, t_atom *atoms, t_object *owner,
                                     t_object *attr);
t_kernel_err attr_filter_proc_filter(t_object *filter, t_symbol *s, long count, t_atom *atoms, t_object *owner,
                                     t_object *attr);
t_kernel_err attr_filter_proc_setproc(t_object *filter, method proc);
method attr_filter_proc_getproc(t_object *filter);

VYL_EXTERN_C_END

#endif
