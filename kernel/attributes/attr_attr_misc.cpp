/*
 * Small calls beside the attributes of attributes: replacing "#1"-style
 * markers by the arguments of the object's patcher, and placeholders that
 * classes install for attributes and methods that no longer exist, so old
 * documents that still set them load without errors.
 */
#include "vyl/atom.h"
#include "vyl/attr_attr.h"
#include "vyl/common_symbols.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/obex.h"

t_kernel_err object_replaceargs(t_object *x, long count, t_atom *atoms, char marker, char keepunmatched)
{
    t_object *patcher = nullptr;
    if (!x || object_obex_lookup(x, _sym_(pound_P), &patcher) != KERNEL_ERR_NONE || !patcher)
        return KERNEL_ERR_GENERIC;
    long argc = 0;
    t_atom *argv = nullptr;
    object_attr_getvalueof(patcher, _sym_(arguments), &argc, &argv);
    for (long i = 0; atoms && i < count; ++i)
        atom_replacearg(&atoms[i], argc, argv, marker, static_cast<unsigned char>(keepunmatched), 0);
    if (argv)
        sysmem_freeptr(argv);
    return KERNEL_ERR_NONE;
}

/* An array the caller supplied stays the caller's: only the count is
   cleared then, so the caller can still free it. */
t_kernel_err object_attr_obsolete_getter(t_object *x, t_object *attr, long *count, t_atom **atoms)
{
    bool supplied = count && *count > 0 && atoms && *atoms;
    if (count)
        *count = 0;
    if (atoms && !supplied)
        *atoms = nullptr;
    return KERNEL_ERR_NONE;
}

t_kernel_err object_attr_obsolete_setter(t_object *x, t_object *attr, long count, t_atom *atoms)
{
    return KERNEL_ERR_NONE;
}

void object_method_obsolete(t_object *x, t_symbol *s, long count, t_atom *atoms) {}
