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
/* Runs fn on the record once no host call of its hub is in progress (at
   once without a hub): for changes that would pull the record's owner
   from under a call. */
void param_hub_without_calls(t_param_object *x, void (*fn)(t_param_object *));
/* The hub's scheduler (that of its holder). */
t_object *param_hub_getscheduler(t_object *hub);
/* The holder's name table ("_parameter_hash") and its reverse table. */
void param_hub_make_tables(t_object *holder);

} // namespace vyl::params

#endif
