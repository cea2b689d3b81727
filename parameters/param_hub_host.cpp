/*
 * The hub's steps of the value path: a value set on a parameter becomes
 * its automation value, which the record's tick then outputs.
 */
#include "object_parameter.h"
#include "param_object.h"
#include "vyl/internal/critical.h"

namespace vyl::params {

t_kernel_err param_object_set_automation_value(t_param_object *x, double linear)
{
    critical_enter(x->value_lock);
    x->parameter_automation_value = param_object_clip_and_step(x, linear);
    x->automation_rate = 0.0;
    critical_exit(x->value_lock);
    param_object_tick(x, 1, record_time(x));
    return KERNEL_ERR_NONE;
}

/* A File parameter's reference changed: nothing of the hub follows it yet. */
void param_object_fileref_changed(t_param_object *) {}

} // namespace vyl::params
