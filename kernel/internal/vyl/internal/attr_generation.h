/*
 * The count of changes to attribute tables, for the layers above that keep
 * what they found in them: a class's attribute table and an attribute's own
 * table move it on every entry stored, replaced, removed or freed there and
 * every growth.  Something found at one count still holds while the count
 * is the same, as far as attr_attrs_follow_count allows.
 */
#ifndef VYL_INTERNAL_ATTR_GENERATION_H
#define VYL_INTERNAL_ATTR_GENERATION_H

#include <cstdint>

#include "vyl/types.h"

/* The count so far; read it before looking, keep what was found with it. */
uint64_t attr_tables_generation();

/* Whether what class_attr_attr_get(c, attrname, name) answers, for every
   name, can change only together with the count: the class's table and the
   attribute's own are counted, and its class answers no "attr_get" of its
   own.  False when the answer must be asked for each time. */
bool attr_attrs_follow_count(t_class *c, t_symbol *attrname);

/* The same for what object_attr_get(attr, name) answers of one attribute
   object, for every name: its kind's table and its own are counted, and its
   kind answers no "attr_get" of its own. */
bool attr_own_attrs_follow_count(t_object *attr);

#endif
