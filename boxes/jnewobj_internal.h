/*
 * What the object box's files share: the interface road that makes an
 * interface box in an object box's place, and the object box's attributes
 * and background colour.
 */
#ifndef VYL_JNEWOBJ_INTERNAL_H
#define VYL_JNEWOBJ_INTERNAL_H

#include "vyl/atom.h"
#include "vyl/atombuf.h"
#include "vyl/types.h"

struct dictionary;

namespace vyl::boxes {

/* The interface class the text's first word names (ignoring case), or
   null. */
t_class *interface_class_named(t_atombuf *text, t_symbol *name_space);
/* The dictionary of an interface box of class c for the object box of
   dictionary d and text; a new one, which the caller frees. */
struct dictionary *interface_dictionary(t_class *c, t_atombuf *text, struct dictionary *d, t_object *patcher);
/* The interface box of class c made from that dictionary for the patcher. */
t_object *make_interface_box(t_class *c, struct dictionary *ui, t_object *patcher);

/* Sets up an object box's text field for typing its text (jnewobj.cpp). */
void prepare_object_box_textfield(t_object *box);

/* The object box's own attributes. */
void jnewobj_addattributes(t_class *c);

/* The background colour's getter and setter, and the free of a box's own
   colour (jnewobj_bgcolor.cpp). */
t_kernel_err jnewobj_bgcolor_get(t_object *box, t_object *attr, long *count, t_atom **atoms);
t_kernel_err jnewobj_bgcolor_set(t_object *box, t_object *attr, long argc, t_atom *argv);
void jnewobj_bgcolor_forget(const t_object *box);

} // namespace vyl::boxes

#endif
