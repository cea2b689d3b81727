/*
 * Mappable classes: objects with a range of their own (declared with the
 * invisible attribute "##parameter_minmax##") hand it to their record and
 * take a range set on the record.
 */
#include "object_parameter.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"

namespace vyl::params {

bool owner_range(t_object *x, double *lo, double *hi)
{
    if (!x || !object_attr_get(x, gensym("##parameter_minmax##")))
        return false;
    long count = 0;
    t_atom *atoms = nullptr;
    bool read = object_attr_getvalueof(x, gensym("##parameter_minmax##"), &count, &atoms) == KERNEL_ERR_NONE &&
                count >= 2;
    if (read) {
        *lo = atom_getfloat(atoms);
        *hi = atom_getfloat(atoms + 1);
    }
    sysmem_freeptr(atoms);
    return read;
}

t_kernel_err object_parameter_minmax_set_fromrange(t_object *, long, t_atom *, t_atom *, long enumcount, t_atom *,
                                                   long *outcount, t_atom **outatoms)
{
    *outcount = enumcount;
    *outatoms = nullptr;
    return KERNEL_ERR_NONE;
}

void object_parameter_minmax_watch(t_object *, t_symbol *) {}

} // namespace vyl::params
