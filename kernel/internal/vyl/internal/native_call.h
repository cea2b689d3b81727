/*
 * Calling a C function whose exact parameter list is only known at run time.
 * Method functions are stored as the one type `method`; before a call the
 * pointer is cast back to the shape the method was declared with.  Every
 * such cast of the kernel lives here, so that the rest of the dispatch code
 * never spells a function type.
 *
 * Shapes:
 *  - a receiver and up to eight pointer-sized words (direct calls; a function
 *    declared with fewer parameters ignores the rest, which the platform's
 *    calling convention allows);
 *  - the gimme shape: (receiver, selector, count, atoms), and any other
 *    fixed parameter list through call_as;
 *  - the mixed shapes of converted atoms: no argument, one to four arguments
 *    in any mix of 64-bit integers and doubles, or five to eight integers,
 *    optionally after a leading receiver.
 */
#ifndef VYL_KERNEL_NATIVE_CALL_H
#define VYL_KERNEL_NATIVE_CALL_H

#include "vyl/types.h"

namespace vyl {
namespace native {

/* Function pointers convert to one another only through a type without
   parameters, which keeps the compiler from warning on every cast. */
template <typename F>
inline F as(method fn)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(fn));
}

/* Calls fn as a function of exactly these parameter types returning R. */
template <typename R, typename... A>
inline R call_as(method fn, A... args)
{
    return as<R (*)(A...)>(fn)(args...);
}

/* A receiver and eight words: the shape of every direct call. */
inline void *call_words(method fn, void *x, void *a1, void *a2, void *a3, void *a4, void *a5, void *a6,
                        void *a7, void *a8)
{
    return call_as<void *>(fn, x, a1, a2, a3, a4, a5, a6, a7, a8);
}

/* A gimme method: (receiver, selector, count, atoms). */
inline void *call_gimme(method fn, void *x, t_symbol *s, long ac, t_atom *av)
{
    return call_as<void *>(fn, x, s, ac, av);
}

/* One argument of a mixed call. */
struct Arg {
    bool real;
    union {
        t_ptr_int word;
        double number;
    };
};

/* The shape code of an argument list: one hexadecimal digit per argument,
   the first in the lowest digit, 1 for an integer and 2 for a double. */
long shape_code(const Arg *args, long count);

/* Calls fn with the arguments, after `lead` when `has_lead` is set; with no
   argument at all, a bare call still passes one null word.  Returns false,
   without calling, when the shape is not one of the supported ones. */
bool call_mixed(method fn, bool has_lead, void *lead, const Arg *args, long count, void **result);

} // namespace native
} // namespace vyl

#endif
