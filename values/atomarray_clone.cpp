/*
 * Copies of atom arrays: the duplicate shares the objects of its object
 * atoms, the clone holds clones of them.
 */
#include "vyl/atomarray.h"
#include "vyl/object.h"
#include "vyl/post.h"

namespace {

const char *class_name_of(t_object *o)
{
    if (!o)
        return "<NULL>";
    t_symbol *name = object_classname(o);
    return name ? name->s_name : "<NULL>";
}

/* An object that cannot be cloned leaves a null object in the copy, so the
   copy never shares what the source may free. */
void clone_object_atom(t_atom *a)
{
    t_object *source = a->a_w.w_obj;
    t_object *copy = source ? static_cast<t_object *>(object_clone(source)) : nullptr;
    if (!copy)
        cpost("atomarray_clone: non-clonable entity; class is %s", class_name_of(source));
    a->a_w.w_obj = copy;
}

} // namespace

void *atomarray_duplicate(t_atomarray *x)
{
    if (!x)
        return nullptr;
    return atomarray_new(static_cast<long>(x->ac), x->av);
}

void *atomarray_clone(t_atomarray *x)
{
    if (!x)
        return nullptr;
    t_atomarray *copy = atomarray_new(static_cast<long>(x->ac), x->av);
    if (!copy)
        return nullptr;
    copy->flags = x->flags;
    for (t_atom_long i = 0; i < copy->ac; i++)
        if (copy->av[i].a_type == ATOMTYPE_OBJ)
            clone_object_atom(copy->av + i);
    return copy;
}
