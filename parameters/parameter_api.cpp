/*
 * The parameter calls the kernel makes.  No parameter records exist yet, so
 * a parameter class gets no attributes and its objects no record.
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
