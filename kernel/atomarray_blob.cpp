/*
 * The JSON form of an atom array, through which generic code stores and
 * restores it as one blob ("serializeblob", "deserializeblob").
 */
#include <utility>

#include "vyl/atom.h"
#include "vyl/atomarray.h"
#include "vyl/jsonreader.h"
#include "vyl/jsonwriter.h"
#include "vyl/object.h"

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
    if (!x || !out)
        return KERNEL_ERR_GENERIC;
    t_jsonwriter *writer = jsonwriter_new();
    if (!writer)
        return KERNEL_ERR_GENERIC;
    const t_kernel_err err = jsonwriter_writeatomarray(writer, &x->ob);
    jsonwriter_getoutput(writer, out);
    jsonwriter_detachoutput(writer, 1);
    object_free(writer);
    return err;
}

/* The size is not needed: the text is NUL-terminated. */
t_kernel_err atomarray_deserializeblob(t_atomarray *x, long, const char *text)
{
    if (!x || !text)
        return KERNEL_ERR_GENERIC;
    t_jsonreader *reader = jsonreader_new();
    if (!reader)
        return KERNEL_ERR_GENERIC;
    t_atom result;
    result.a_type = ATOMTYPE_NOTHING;
    result.a_w.w_obj = nullptr;
    const t_kernel_err err = jsonreader_parse(reader, text, &result);
    object_free(reader);
    if (atomisatomarray(&result))
        take_atoms(x, static_cast<t_atomarray *>(atom_getobj(&result)));
    else if (result.a_type == ATOMTYPE_OBJ)
        json_freeatoms(1, &result);
    return err;
}
