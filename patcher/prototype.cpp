/*
 * Class prototypes.  The prototype is built from the defaults of a class's
 * attributes once attributes and dictionaries exist; until then a class has
 * no prototype and no defaults to add.
 */
#include "vyl/prototype.h"

void class_buildprototype(t_class *c) {}

struct dictionary *class_cloneprototype(t_class *c)
{
    return nullptr;
}

t_kernel_err dictionary_copyunique_defaults(struct dictionary *d, t_class *c)
{
    return KERNEL_ERR_NONE;
}
