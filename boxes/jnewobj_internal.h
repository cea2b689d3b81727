/*
 * What the object box's files share: the interface road that makes an
 * interface box in an object box's place, and the object box's attributes.
 */
#ifndef VYL_JNEWOBJ_INTERNAL_H
#define VYL_JNEWOBJ_INTERNAL_H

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

/* The object box's own attributes; its background colour lives at the
   offset given. */
void jnewobj_addattributes(t_class *c, long bgcolor_offset);

} // namespace vyl::boxes

#endif
