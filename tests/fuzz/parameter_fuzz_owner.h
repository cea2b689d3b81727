/*
 * The owner of a parameter of a fuzzed patcher: an object holding one
 * number behind a plain "valueof", with its record loaded (for the
 * targets that reach the record's own header).
 */
#ifndef VYL_FUZZ_PARAMETER_FUZZ_OWNER_H
#define VYL_FUZZ_PARAMETER_FUZZ_OWNER_H

#include "fuzz_support.h"
#include "param_object.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/obex.h"

namespace vyl::fuzz {

struct ParameterOwner {
    t_object ob;
    double value;
};

inline t_kernel_err owner_get(ParameterOwner *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setfloat(*atoms, x->value);
    *count = 1;
    return KERNEL_ERR_NONE;
}

inline t_kernel_err owner_set(ParameterOwner *x, t_object *, long count, t_atom *atoms)
{
    if (count > 0)
        x->value = atom_getfloat(atoms);
    return KERNEL_ERR_NONE;
}

/* The owners' class, registered once under the name. */
inline t_class *owner_class(const char *name)
{
    t_class *c = class_new(name, nullptr, nullptr, sizeof(ParameterOwner), nullptr, 0);
    class_addattr(c, attribute_new("valueof", gensym("float64"), 0, as_method(owner_get), as_method(owner_set)));
    class_register(gensym("nobox"), c);
    return c;
}

/* A loaded parameter of the patcher, of that type and long name. */
inline vyl::params::t_param_object *add_parameter(t_class *c, t_object *patcher, const char *longname,
                                                  int32_t type)
{
    using namespace vyl::params;
    auto *owner = static_cast<ParameterOwner *>(object_alloc(c));
    object_obex_store(owner, gensym("#P"), patcher);
    auto *r = static_cast<t_param_object *>(object_new(gensym("nobox"), gensym("param_object"), owner));
    require(r != nullptr);
    object_obex_storeflags(owner, gensym("_parameter"), &r->ob, OBJ_FLAG_REF);
    r->parameter_longname = gensym(longname);
    param_object_loadfn(r);
    r->parameter_type = type;
    return r;
}

} // namespace vyl::fuzz

#endif
