/*
 * The parameter calls the kernel and the editor make.  No parameter records
 * exist yet, so a parameter class gets no attributes, its objects no record
 * and no box counts as a parameter.
 */
#include "vyl/internal/parameter.h"

t_kernel_err object_parameter_alloc(t_object *x)
{
    return KERNEL_ERR_NONE;
}

t_kernel_err class_parameter_init(t_class *c)
{
    return KERNEL_ERR_NONE;
}

void parameter_free(void) {}

/* No parameter records exist yet: no box is a parameter. */
long parameter_api_objectisparameter(t_object *, t_object *)
{
    return 0;
}

t_object *object_parameter_get_param_object(t_object *, t_symbol *)
{
    return nullptr;
}
