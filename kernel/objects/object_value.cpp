/*
 * The value protocol: "getvalueof" and "setvalueof" ask an object for its
 * value as atoms and give it one; every object answers "getvalueof", those
 * without a method of their own with the symbol "object (<class name>)".
 */
#include "class_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/common_symbols.h"

namespace {

// Counts the terminator too: "object (" and ")" take 9 bytes, which leaves room for a class name
// of 246 characters.
constexpr size_t kDefaultValueMax = 256;

// Methods answer with a pointer-sized word; the error code is carried in it as an integer, not as
// an address.
t_kernel_err result_of(void *answer)
{
    return static_cast<t_kernel_err>(reinterpret_cast<t_ptr_int>(answer));
}

// Callers pass the method's result as an argument, so the value has been handed over before
// listeners hear of it. The notification goes out for a failed result too.
t_kernel_err notify_set(void *x, t_kernel_err result)
{
    object_notify(x, _sym_(setvalueof), nullptr);
    return result;
}

} // namespace

t_kernel_err object_getvalueof(void *x, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    return result_of(object_method(x, _sym_(getvalueof), count, atoms));
}

// A count of 0 is refused before the object is asked, so it sends no notification either.
t_kernel_err object_setvalueof(void *x, long count, t_atom *atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    return notify_set(x, result_of(object_method(x, _sym_(setvalueof), reinterpret_cast<void *>(count), atoms)));
}

t_kernel_err object_getvalueof_ext(void *x, long *count, t_atom **atoms, void *extra)
{
    if (!count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    static t_symbol *const ext = gensym("getvalueof_ext");
    // An object without the extended method is asked through the plain one, and extra is dropped.
    if (zgetfn(static_cast<t_object *>(x), ext))
        return result_of(object_method(x, ext, count, atoms, extra));
    return result_of(object_method(x, _sym_(getvalueof), count, atoms));
}

t_kernel_err object_setvalueof_ext(void *x, long count, t_atom *atoms, void *extra)
{
    if (!count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    static t_symbol *const ext = gensym("setvalueof_ext");
    void *answer = zgetfn(static_cast<t_object *>(x), ext)
                       ? object_method(x, ext, reinterpret_cast<void *>(count), atoms, extra)
                       : object_method(x, _sym_(setvalueof), reinterpret_cast<void *>(count), atoms);
    // Listeners get the same "setvalueof" notification whichever of the two methods took the
    // value.
    return notify_set(x, result_of(answer));
}

t_kernel_err object_getvalueof_default(void *x, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    // A caller's own array is used only when both its count and pointer are set; otherwise one
    // atom is allocated and left to the caller through *atoms. With an array of 3 atoms, the first
    // is written and *count becomes 1. When allocation fails, *count keeps its old value.
    if (*count == 0 || !*atoms) {
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (!*atoms)
            return KERNEL_ERR_OUT_OF_MEMORY;
    }
    char text[kDefaultValueMax];
    snprintf_zero(text, sizeof text, "object (%s)", object_classname(x)->s_name);
    *count = 1;
    atom_setsym(*atoms, gensym(text));
    return KERNEL_ERR_NONE;
}
