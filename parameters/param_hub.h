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
/* Publishes hub as the record's cached hub, which the hub clears when it
   goes; false (nothing cached) for an object that is no hub. */
bool param_hub_cache_in(t_object *hub, t_param_object *x);
/* Clears the record's cached hub, if any, and the hub forgets it. */
void param_hub_uncache(t_param_object *x);
/* The hub's scheduler (that of its holder). */
t_object *param_hub_getscheduler(t_object *hub);
/* The holder's name table ("_parameter_hash") and its reverse table. */
void param_hub_make_tables(t_object *holder);

} // namespace vyl::params

#endif
