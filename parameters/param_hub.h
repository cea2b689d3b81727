/*
 * What the record and the object side ask of the parameter hub (the hub's
 * own methods are reached by message).
 */
#ifndef VYL_PARAMETERS_PARAM_HUB_H
#define VYL_PARAMETERS_PARAM_HUB_H

#include "param_object.h"

namespace vyl::params {

/* The hub spreads a record's changed value. */
void param_hub_update_values_for_param(t_object *hub, t_param_object *x);
/* The hub's scheduler (that of its holder). */
t_object *param_hub_getscheduler(t_object *hub);
/* The holder's name table ("_parameter_hash") and its reverse table. */
void param_hub_make_tables(t_object *holder);

} // namespace vyl::params

#endif
