/*
 * The script side's questions of parameter objects, in least form until
 * the hub gathers parameters: no box is offered to mappings yet.
 */
#include "object_parameter.h"
#include "vyl/internal/parameter.h"

long parameter_api_objectisparameter(t_object *, t_object *)
{
    return 0;
}

t_object *object_parameter_get_param_object(t_object *, t_symbol *)
{
    return nullptr;
}
