/*
 * The owner's side of parameters, shared by the files of this folder: the
 * queries and steps that the record, the hub and the attribute code ask
 * of a parameter object (its box, hub, host device, value and range).
 * The functions of the plug-in interface are in vyl/parameter.h.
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

/* The hub of the object's hub holder and its host device. */
t_object *object_parameter_get_hub(t_object *x);
void object_parameter_getplugdevice(t_object *x, t_object **device);

/* The record, made when create is 1 (object_parameter_lookup), or found. */
t_param_object *object_parameter_lookup(t_object *x, long create);

/* Range overrides of mappable classes. */
/* The owner's range in *lo and *hi when it declares one and can give it. */
bool owner_range(t_object *x, double *lo, double *hi);
t_kernel_err object_parameter_minmax_set_fromrange(t_object *x, long type, t_atom *minimum, t_atom *maximum,
                                                   long enumcount, t_atom *enumatoms, long *outcount,
                                                   t_atom **outatoms);
/* The record hears that the owner's attribute changed: a watched range
   attribute makes it read the owner's range again. */
void object_parameter_minmax_watch(t_object *x, t_symbol *attribute);

/* The value path's hub steps. */
t_kernel_err param_object_set_automation_value(t_param_object *x, double linear);
void param_object_fileref_changed(t_param_object *x);
void param_object_sorn_gesture_begin(t_param_object *x);

} // namespace vyl::params

#endif
