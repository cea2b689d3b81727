/*
 * Typed method calls from other forms of value, in two families: of a
 * given method function (called directly as (object, selector, count,
 * atoms, result)) and by selector, which is the same call with
 * object_method_typed as the function, so that the lookup and the argument
 * checks run.
 */
#include "vyl/internal/typedcall.h"

#include "vyl/internal/native_call.h"
#include "typedcall_atoms.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"

using vyl::typedcall::fill_array;
using vyl::typedcall::TempAtoms;

namespace {

method by_selector()
{
    // The cast drops the signature, and call_typed puts it back by passing the arguments in
    // exactly the order object_method_typed takes them.
    return as_method(object_method_typed);
}

t_kernel_err call_typed(method m, t_object *x, t_symbol *s, long ac, t_atom *av, t_atom *rv)
{
    // A null function is noticed here, after the callers have already built their atoms; rv is
    // left untouched in that case.
    if (!m)
        return TYPEDCALL_NO_FUNCTION;
    // The result type and the argument types given here define the signature m is called with, so
    // m must really take (object, selector, long count, atoms, result) and return a t_kernel_err.
    return vyl::native::call_as<t_kernel_err>(m, x, s, ac, av, rv);
}

// The list still owns the atoms during the call and releases them when the caller's scope ends, so
// m has to copy any atoms it wants to keep.
t_kernel_err call_typed(method m, t_object *x, t_symbol *s, TempAtoms &list, t_atom *rv)
{
    return call_typed(m, x, s, list.count(), list.atoms(), rv);
}

// Takes a va_list because a variadic function cannot pass its "..." on to another one. Both format
// entry points come here after their own va_start, and each does its own va_end afterwards.
t_kernel_err call_formatted(method m, t_object *x, t_symbol *s, t_atom *rv, const char *fmt, va_list args)
{
    TempAtoms list;
    list.format(fmt, args);
    return call_typed(m, x, s, list, rv);
}

/* An array call: the values become atoms through their array setter. */
template <typename T, typename Setter>
t_kernel_err call_array(method m, t_object *x, t_symbol *s, long ac, const T *values, Setter setter, t_atom *rv)
{
    TempAtoms list;
    // With ac = 3 and a local buffer of at least 3 atoms, room(3) hands out that buffer, the
    // setter fills 3 atoms and m is called with a count of 3. An ac below 1 or a null values
    // pointer leaves the list empty, and m is still called, with a count of 0.
    fill_array(list, ac, values, setter);
    return call_typed(m, x, s, list, rv);
}

} // namespace

extern "C" {

/* ---- By selector: object_method_typed has the shape of a typed method
   function, so each call is the given-function call with it. ---- */

t_kernel_err object_method_parse(t_object *x, t_symbol *s, const char *parsestr, t_atom *rv)
{
    return call_method_parse(by_selector(), x, s, parsestr, rv);
}

t_kernel_err object_method_binbuf(t_object *x, t_symbol *s, struct binbuf *buf, t_atom *rv)
{
    return call_method_binbuf(by_selector(), x, s, buf, rv);
}

t_kernel_err object_method_attrval(t_object *x, t_symbol *s, t_symbol *attrname, t_object *obj, t_atom *rv)
{
    return call_method_attrval(by_selector(), x, s, attrname, obj, rv);
}

t_kernel_err object_method_objval(t_object *x, t_symbol *s, t_object *obj, t_atom *rv)
{
    return call_method_objval(by_selector(), x, s, obj, rv);
}

t_kernel_err object_method_format(t_object *x, t_symbol *s, t_atom *rv, const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    // Goes straight to the va_list helper, as the arguments cannot be forwarded through
    // call_method_format.
    t_kernel_err err = call_formatted(by_selector(), x, s, rv, fmt, args);
    va_end(args);
    return err;
}

t_kernel_err object_method_char(t_object *x, t_symbol *s, unsigned char v, t_atom *rv)
{
    // The value passes through call_method_char and then call_method_long before it becomes an
    // atom, so selector calls and given-function calls convert it identically.
    return call_method_char(by_selector(), x, s, v, rv);
}

t_kernel_err object_method_long(t_object *x, t_symbol *s, t_atom_long v, t_atom *rv)
{
    return call_method_long(by_selector(), x, s, v, rv);
}

t_kernel_err object_method_float(t_object *x, t_symbol *s, float v, t_atom *rv)
{
    return call_method_float(by_selector(), x, s, v, rv);
}

t_kernel_err object_method_double(t_object *x, t_symbol *s, double v, t_atom *rv)
{
    return call_method_double(by_selector(), x, s, v, rv);
}

t_kernel_err object_method_sym(t_object *x, t_symbol *s, t_symbol *v, t_atom *rv)
{
    return call_method_sym(by_selector(), x, s, v, rv);
}

t_kernel_err object_method_obj(t_object *x, t_symbol *s, t_object *v, t_atom *rv)
{
    return call_method_obj(by_selector(), x, s, v, rv);
}

t_kernel_err object_method_char_array(t_object *x, t_symbol *s, long ac, const unsigned char *c, t_atom *rv)
{
    // The array forms pass ac and the pointer on unchecked; fill_array tests both further down.
    return call_method_char_array(by_selector(), x, s, ac, c, rv);
}

t_kernel_err object_method_long_array(t_object *x, t_symbol *s, long ac, const t_atom_long *c, t_atom *rv)
{
    return call_method_long_array(by_selector(), x, s, ac, c, rv);
}

t_kernel_err object_method_float_array(t_object *x, t_symbol *s, long ac, const float *c, t_atom *rv)
{
    return call_method_float_array(by_selector(), x, s, ac, c, rv);
}

t_kernel_err object_method_double_array(t_object *x, t_symbol *s, long ac, const double *c, t_atom *rv)
{
    return call_method_double_array(by_selector(), x, s, ac, c, rv);
}

t_kernel_err object_method_sym_array(t_object *x, t_symbol *s, long ac, t_symbol *const *c, t_atom *rv)
{
    return call_method_sym_array(by_selector(), x, s, ac, c, rv);
}

t_kernel_err object_method_obj_array(t_object *x, t_symbol *s, long ac, t_object *const *c, t_atom *rv)
{
    return call_method_obj_array(by_selector(), x, s, ac, c, rv);
}

/* ---- Of a given function ---- */

t_kernel_err call_method_typed(method m, t_object *x, t_symbol *s, long ac, t_atom *av, t_atom *rv)
{
    return call_typed(m, x, s, ac, av, rv);
}

t_kernel_err call_method_parse(method m, t_object *x, t_symbol *s, const char *parsestr, t_atom *rv)
{
    TempAtoms list;
    // Text that overflows the local buffer is parsed a second time into an allocated block. If
    // that second pass fails, the count drops to 0 and m is called without atoms.
    list.parse(parsestr);
    return call_typed(m, x, s, list, rv);
}

t_kernel_err call_method_binbuf(method m, t_object *x, t_symbol *s, struct binbuf *buf, t_atom *rv)
{
    TempAtoms list;
    // A null or empty binbuf gives an empty list, which still leads to a call with a count of 0
    // and not to an error.
    list.binbuf(buf);
    return call_typed(m, x, s, list, rv);
}

t_kernel_err call_method_attrval(method m, t_object *x, t_symbol *s, t_symbol *attrname, t_object *obj,
                                 t_atom *rv)
{
    TempAtoms list;
    // If the attribute's value cannot be read, the list is empty and the read error itself is not
    // passed on; the caller sees whatever m returns for a count of 0.
    list.attrval(attrname, obj);
    return call_typed(m, x, s, list, rv);
}

t_kernel_err call_method_objval(method m, t_object *x, t_symbol *s, t_object *obj, t_atom *rv)
{
    TempAtoms list;
    // Follows the same rule as an attribute value: a failed read becomes an empty list, and m
    // still runs.
    list.objval(obj);
    return call_typed(m, x, s, list, rv);
}

t_kernel_err call_method_format(method m, t_object *x, t_symbol *s, t_atom *rv, const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    // The atoms are built and m has returned before va_end, because call_formatted does both.
    t_kernel_err err = call_formatted(m, x, s, rv, fmt, args);
    va_end(args);
    return err;
}

/* One value travels in one local atom; a char is a long and a single a
   double by the time it is an atom. */
t_kernel_err call_method_char(method m, t_object *x, t_symbol *s, unsigned char v, t_atom *rv)
{
    // The unsigned char widens without a sign, so 200 arrives as 200 and not as -56.
    return call_method_long(m, x, s, v, rv);
}

t_kernel_err call_method_long(method m, t_object *x, t_symbol *s, t_atom_long v, t_atom *rv)
{
    // The atom lives on this stack frame, so av is valid for m only until the call returns.
    t_atom a;
    atom_setlong(&a, v);
    return call_typed(m, x, s, 1, &a, rv);
}

t_kernel_err call_method_float(method m, t_object *x, t_symbol *s, float v, t_atom *rv)
{
    // Widening to double is exact, but it shows the single's own rounding: 0.1f arrives as about
    // 0.10000000149, not as the double 0.1.
    return call_method_double(m, x, s, v, rv);
}

t_kernel_err call_method_double(method m, t_object *x, t_symbol *s, double v, t_atom *rv)
{
    t_atom a;
    atom_setfloat(&a, v);
    return call_typed(m, x, s, 1, &a, rv);
}

t_kernel_err call_method_sym(method m, t_object *x, t_symbol *s, t_symbol *v, t_atom *rv)
{
    t_atom a;
    atom_setsym(&a, v);
    return call_typed(m, x, s, 1, &a, rv);
}

t_kernel_err call_method_obj(method m, t_object *x, t_symbol *s, t_object *v, t_atom *rv)
{
    // No list is needed for one value, so nothing is allocated or freed on this path.
    t_atom a;
    atom_setobj(&a, v);
    return call_typed(m, x, s, 1, &a, rv);
}

t_kernel_err call_method_char_array(method m, t_object *x, t_symbol *s, long ac, const unsigned char *c, t_atom *rv)
{
    // The setter is picked by name here, and its element type has to match the pointer c, from
    // which call_array deduces T.
    return call_array(m, x, s, ac, c, atom_setchar_array, rv);
}

t_kernel_err call_method_long_array(method m, t_object *x, t_symbol *s, long ac, const t_atom_long *c, t_atom *rv)
{
    return call_array(m, x, s, ac, c, atom_setlong_array, rv);
}

t_kernel_err call_method_float_array(method m, t_object *x, t_symbol *s, long ac, const float *c, t_atom *rv)
{
    // Each single is turned into an atom by the setter before m runs; the source array is const
    // and is only read.
    return call_array(m, x, s, ac, c, atom_setfloat_array, rv);
}

t_kernel_err call_method_double_array(method m, t_object *x, t_symbol *s, long ac, const double *c, t_atom *rv)
{
    return call_array(m, x, s, ac, c, atom_setdouble_array, rv);
}

t_kernel_err call_method_sym_array(method m, t_object *x, t_symbol *s, long ac, t_symbol *const *c, t_atom *rv)
{
    // T is deduced as t_symbol *, so the template's const T * is exactly t_symbol *const *: the
    // array's slots are const, the symbols are not.
    return call_array(m, x, s, ac, c, atom_setsym_array, rv);
}

t_kernel_err call_method_obj_array(method m, t_object *x, t_symbol *s, long ac, t_object *const *c, t_atom *rv)
{
    return call_array(m, x, s, ac, c, atom_setobj_array, rv);
}

} // extern "C"
