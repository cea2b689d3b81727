/*
 * The JSON form of an atom array, through which generic code stores and
 * restores it as one blob ("serializeblob", "deserializeblob").  The JSON
 * reader and writer are the data layer's (vyl/values_hooks.h).
 */
#include <utility>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/object.h"
#include "vyl/internal/values_hooks.h"

namespace {

/* The parsed array's atoms go into x and x's old atoms into the parsed
   array, each with the flags that say who owns their objects, so freeing
   the parsed array releases exactly what x owned before. */
void take_atoms(t_atomarray *x, t_atomarray *parsed)
{
    std::swap(x->ac, parsed->ac);
    std::swap(x->av, parsed->av);
    std::swap(x->flags, parsed->flags);
    object_free(parsed);
    for (t_atom_long i = 0; i < x->ac; i++)
        string_toatom(x->av + i);
}

} // namespace

t_kernel_err atomarray_serializeblob(t_atomarray *x, t_handle *out)
{
    if (!x || !out || !g_values_hooks.json_write)
        return KERNEL_ERR_GENERIC;
    return g_values_hooks.json_write(&x->ob, out);
}

/* The size is not needed: the text is NUL-terminated. */
t_kernel_err atomarray_deserializeblob(t_atomarray *x, long, const char *text)
{
    if (!x || !text || !g_values_hooks.json_parse)
        return KERNEL_ERR_GENERIC;
    t_atom result;
    result.a_type = ATOMTYPE_NOTHING;
    result.a_w.w_obj = nullptr;
    const t_kernel_err err = g_values_hooks.json_parse(text, &result, nullptr, 0);
    if (atomisatomarray(&result))
        take_atoms(x, static_cast<t_atomarray *>(atom_getobj(&result)));
    else if (result.a_type == ATOMTYPE_OBJ && g_values_hooks.json_freeatoms)
        g_values_hooks.json_freeatoms(1, &result);
    return err;
}
