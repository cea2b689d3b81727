/*
 * The script side's questions of parameter objects, in least form until
 * the hub gathers parameters: no box is offered to mappings yet.
 */
#include "object_parameter.h"
#include "param_hub_internal.h"
#include "vyl/internal/object.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/symbol.h"

long parameter_api_objectisparameter(t_object *, t_object *)
{
    return 0;
}

t_object *object_parameter_get_param_object(t_object *object, t_symbol *longname)
{
    using namespace vyl::params;
    t_object *hub = object ? object_parameter_get_hub(object) : nullptr;
    HubSet *set = hub && object_classname(hub) == gensym("param_hub") ? as_hub(hub)->state->current : nullptr;
    if (!set)
        return nullptr;
    for (t_param_object *record : set->list)
        if (record->parameter_longname == longname)
            return &record->ob;
    return nullptr;
}
