/*
 * The owner's side of parameters, shared by the files of this folder: the
 * queries and steps that the record, the hub and the attribute code ask
 * of a parameter object (its box, hub, host device, value and range), its
 * "valueof" attribute and its dummy attributes.  The functions of the
 * plug-in interface are in vyl/parameter.h.
 */
#ifndef VYL_PARAMETERS_OBJECT_PARAMETER_H
#define VYL_PARAMETERS_OBJECT_PARAMETER_H

#include "param_object.h"
#include "vyl/parameter.h"

namespace vyl::params {

/* The owner's box ("#B") and patcher ("#P"), or null. */
t_object *owner_box(t_object *x);
t_object *owner_patcher(t_object *x);
/* Whether the object's class answers both "getvalueof" and "setvalueof". */
bool object_class_has_value_methods(t_object *x);
/* The owner's value as one number (the extended call first, then the plain
   "getvalueof"); false when it gives none. */
bool read_owner_number(t_param_object *x, double *value);
/* What the hub asks of a record: automated and stored (a number with an
   index, neither stored only nor hidden), and not hidden. */
long param_object_is_automated(const t_param_object *r);
long param_object_is_visible(const t_param_object *r);

/* ---- Parameter support of an object (object_parameter.cpp) ---- */
/* The record, made when create is 1 (the first switch to parameter mode);
   object_parameter_getparameter only finds it. */
t_param_object *object_parameter_lookup(t_object *x, long create);
t_param_object *object_parameter_getparameter(t_object *x);
/* The hub of the object's hub holder and its host device. */
t_object *object_parameter_get_hub(t_object *x);
void object_parameter_getplugdevice(t_object *x, t_object **device);
/* The saved "valueof" settings of the box, taken out of its
   "saved_attribute_attributes" (the caller frees them), or null. */
struct dictionary *object_parameter_process_obex(t_object *x);
/* Takes "valueof" out of the dictionary of the box being made. */
void object_parameter_process_boxdict(t_object *x, struct dictionary *d);
/* Gives the owner its "valueof" attribute and shows its dummies. */
t_kernel_err object_parameter_enable(t_object *x, t_param_object *r);
/* The setter of "parameter_enable". */
t_kernel_err object_parameter_enable_set(t_object *x, t_object *attr, long count, t_atom *atoms);
/* Whether the mapping layer is switching a box to parameter mode. */
long object_parameter_enable_inmapping();
long object_parameter_is_parameter(t_object *x);
t_atom_long object_parameter_get_order(t_object *x);
long object_parameter_is_in_vyltilde(t_object *x);
/* The host device's context-menu items for the parameter (arrays of 256)
   and its action for one of them. */
t_atom_long object_parameter_getcontextmenuitems(t_object *x, long *count, t_symbol **names, t_symbol **shortcuts,
                                                 char *flags);
t_atom_long object_parameter_contextaction(t_object *x, long index);

/* ---- Class set-up (class_parameter.cpp) ---- */
/* One attribute-attribute of a class's attribute: a translated label or
   category, a long. */
void class_attr_label(t_class *c, const char *attr, const char *label);
void class_attr_category(t_class *c, const char *attr, const char *category);
void class_attr_long(t_class *c, const char *attr, const char *key, t_atom_long value);

/* ---- The "valueof" attribute (attr_param.cpp) ---- */
void attr_param_init();
t_class *attr_param_class();
t_object *attr_param_new(t_object *owner, t_symbol *name, t_symbol *type, long flags, method get, method set);
bool is_attr_param(t_object *attr);
/* The box that holds the patcher, or the box of the object it belongs to
   (through_owner then 1). */
t_object *parameter_jpatcher_get_box(t_object *patcher, long *through_owner);
/* The getter and setter of "valueof" (object_parameter_values.cpp). */
t_kernel_err object_valueof_get(t_object *x, t_object *attr, long *count, t_atom **atoms);
t_kernel_err object_valueof_set(t_object *x, t_object *attr, long count, t_atom *atoms);

/* ---- Dummy attributes (param_dummy_attrs.cpp) ---- */
t_kernel_err class_parameter_dummy_attr_init(t_class *c);
t_kernel_err class_parameter_add_dummy_attr(t_class *c, t_class *params, t_symbol *name);
bool is_dummy_name(t_symbol *name);
/* The dummies become the object's own, so that what one object shows
   never shows on the others of its class. */
void object_parameter_own_dummy_attrs(t_object *x);
void object_parameter_enable_dummy_attrs(t_object *x);
void object_parameter_disable_dummy_attrs(t_object *x);
/* Whether a setting applies to the parameter (the parameters window). */
long param_object_display_enabled(t_param_object *r, t_symbol *name);

/* ---- Range overrides of mappable classes (param_mappable.cpp) ---- */
/* The owner's range in *lo and *hi when it declares one and can give it. */
bool owner_range(t_object *x, double *lo, double *hi);
/* The owner's enumeration items from its class's enum getter (the caller
   frees them); false without a getter or when it gives none. */
bool owner_enum_items(t_object *x, long how, long *count, t_atom **atoms);
t_kernel_err object_parameter_minmax_set_fromrange(t_object *x, long type, t_atom *minimum, t_atom *maximum,
                                                   long enumcount, t_atom *enumatoms, long *outcount,
                                                   t_atom **outatoms);
/* The owner's range in the record's form: the items of an Enum, the two
   bounds of an Int (longs) or a Float. */
t_kernel_err object_parameter_range_from_minmax(t_object *x, long type, long *count, t_atom **atoms);
/* The stock answers of a declaration: always or never a range; the items
   0 1 or off on. */
char object_parameter_hasminmax_true(t_object *x);
char object_parameter_hasminmax_false(t_object *x);
t_kernel_err object_parameter_enum_toggle_zeroone(t_object *x, long *count, t_atom **atoms);
t_kernel_err object_parameter_enum_toggle_offon(t_object *x, long *count, t_atom **atoms);
/* The owner's attribute whose change makes its record read the owner's
   range again (null for none), and that reading. */
t_symbol *object_parameter_minmax_watched(t_object *x);
void object_parameter_minmax_watch(t_object *x, t_symbol *attribute);

/* ---- Parameter-aware methods (parameter_methods.cpp) ---- */
/* The class's own method for the selector (else for "anything"), and when
   asked its filter and its follow-up. */
void parameter_get_methods(t_object *x, t_symbol *selector, long want_prepost, method *real, method *pre, method *post);
/* The wrapper a parameter-aware method is registered through by default. */
method class_parameter_get_override_method_for_name(const char *name);
t_kernel_err parameter_default_bang(t_object *x);
/* Sets "valueof" to the message: the selector first, but for "list". */
t_kernel_err parameter_default_anything_post(t_object *x, t_symbol *s, long argc, t_atom *argv);

/* ---- The value path's hub steps (param_hub_host.cpp) ---- */
t_kernel_err param_object_set_automation_value(t_param_object *x, double linear);
void param_object_fileref_changed(t_param_object *x);
void param_object_sorn_gesture_begin(t_param_object *x);

} // namespace vyl::params

#endif
