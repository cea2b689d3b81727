/*
 * The setter of attributes whose value is handled by a method: the
 * attribute carries a method object as its own attribute "typedfun", and
 * setting the attribute calls that method with the atoms, by the method's
 * declared argument type.
 */
#include "dispatch_internal.h"
#include "native_call.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

using namespace vyl;

namespace {

t_method_object *typedfun_of(t_object *attr)
{
    long count = 0;
    t_atom *atoms = nullptr;
    t_method_object *mo = nullptr;
    if (object_attr_getvalueof(attr, gensym("typedfun"), &count, &atoms) == KERNEL_ERR_NONE && count > 0 &&
        atoms[0].a_type == ATOMTYPE_OBJ)
        mo = reinterpret_cast<t_method_object *>(atoms[0].a_w.w_obj);
    if (atoms)
        sysmem_freeptr(atoms);
    return mo;
}

} // namespace

t_kernel_err attr_typedfun_set(t_object *x, t_object *attr, long ac, t_atom *av)
{
    if (!attr)
        return KERNEL_ERR_INVALID_PTR;
    t_method_object *mo = typedfun_of(attr);
    if (!mo) {
        error("attr_typedfun_set: no method object");
        return KERNEL_ERR_NONE;
    }
    t_messlist *entry = &mo->mo_entry;
    int type = dispatch::first_type(entry);
    if (type == ATOMTYPE_GIMME || dispatch::is_library_gimme(type))
        native::call_gimme(entry->m_fun, x, entry->m_sym, ac, av);
    else if (type != ATOMTYPE_CANT && type != ATOMTYPE_GIMMEBACK)
        typedmess_fun(x, entry, entry->m_sym, dispatch::typed_count(x, entry->m_sym, ac), av);
    return KERNEL_ERR_NONE;
}
