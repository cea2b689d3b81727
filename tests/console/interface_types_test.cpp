// Function types of the console's exported entry points.
// The exported functions keep the widths of their arguments and results:
// a plug-in built against the interface reads a 64-bit long result, and a
// count typed short or long stays that.
#include <type_traits>

#include "vyl/vyl.h"

// The format checks of the posting functions belong to their declarations,
// not to the function types compared here.
#pragma GCC diagnostic ignored "-Wignored-attributes"

static_assert(std::is_same<decltype(&object_poststring), void (*)(t_object *, long, long, const char *)>::value,
              "object_poststring");
// These checks run while compiling: a changed signature stops the build and names the function.
// Taking the address also requires that the name has a single, not overloaded, declaration.
static_assert(std::is_same<decltype(&postrow_appendtext), void (*)(Postrow *, const Postrow *)>::value,
              "postrow_appendtext");
static_assert(std::is_same<decltype(&postrow_free), void (*)(Postrow *)>::value, "postrow_free");
// is_same compares types, not sizes, so long and long long differ even where both have 64 bits.
static_assert(std::is_same<decltype(&postrow_new),
                           Postrow *(*)(t_object *, long, long, const char *, t_atom_long, t_object *)>::value,
              "postrow_new");
static_assert(std::is_same<decltype(&postrow_refname), t_symbol *(*)(t_object *)>::value, "postrow_refname");
// The count is an int here, while vylwindow_delete and vylwindow_gettext take theirs as a long.
static_assert(std::is_same<decltype(&vylwindow_addrows), bool (*)(t_vylwindow *, Postrow **, int)>::value,
              "vylwindow_addrows");
static_assert(std::is_same<decltype(&vylwindow_attach), t_kernel_err (*)(t_object *)>::value, "vylwindow_attach");
static_assert(std::is_same<decltype(&vylwindow_clear), void (*)(t_vylwindow *)>::value, "vylwindow_clear");
// Takes the object that posted, not the store, as does vylwindow_getlivereference.
static_assert(std::is_same<decltype(&vylwindow_clearlivereference), void (*)(t_object *)>::value,
              "vylwindow_clearlivereference");
static_assert(std::is_same<decltype(&vylwindow_delete), void (*)(t_vylwindow *, Postrow **, long)>::value,
              "vylwindow_delete");
static_assert(std::is_same<decltype(&vylwindow_free), void (*)(t_vylwindow *)>::value, "vylwindow_free");
// The text comes back through the pointer and the result is an error code; vylwindow_gettext
// returns its text directly.
static_assert(std::is_same<decltype(&vylwindow_getalltext), t_kernel_err (*)(t_vylwindow *, char **)>::value,
              "vylwindow_getalltext");
static_assert(std::is_same<decltype(&vylwindow_getlivereference), t_object *(*)(t_object *, long)>::value,
              "vylwindow_getlivereference");
static_assert(std::is_same<decltype(&vylwindow_gettext), char *(*)(t_vylwindow *, Postrow **, long)>::value,
              "vylwindow_gettext");
static_assert(std::is_same<decltype(&vylwindow_initclass), void (*)(void)>::value, "vylwindow_initclass");
static_assert(std::is_same<decltype(&vylwindow_new), t_vylwindow *(*)(void)>::value, "vylwindow_new");
static_assert(std::is_same<decltype(&vylwindow_notifyoverflow), void (*)(t_vylwindow *)>::value,
              "vylwindow_notifyoverflow");
// Kind and flags are both long, in that order, so the type alone cannot show them swapped.
static_assert(
    std::is_same<decltype(&vylwindow_poststring), void (*)(t_vylwindow *, t_object *, long, long, const char *)>::value,
    "vylwindow_poststring");
// This function and the next two share one type, so these lines would not notice if their names
// were exchanged.
static_assert(std::is_same<decltype(&vylwindow_pvqfn), void (*)(t_vylwindow *)>::value, "vylwindow_pvqfn");
static_assert(std::is_same<decltype(&vylwindow_qfn), void (*)(t_vylwindow *)>::value, "vylwindow_qfn");
static_assert(std::is_same<decltype(&vylwindow_qset), void (*)(t_vylwindow *)>::value, "vylwindow_qset");
static_assert(std::is_same<decltype(&vylwindow_shutdown), void (*)(void)>::value, "vylwindow_shutdown");
static_assert(std::is_same<decltype(&vyldebug_isenabled), long (*)()>::value, "vyldebug_isenabled");
// The ellipsis is part of the type. Values passed through it are not converted to a declared type,
// so a caller must give the exact width itself, as in 3L for "l".
static_assert(std::is_same<decltype(&vyldebug_setformat), t_kernel_err (*)(t_symbol *, const char *, ...)>::value,
              "vyldebug_setformat");
static_assert(std::is_same<decltype(&vyldebug_setatoms), t_kernel_err (*)(t_symbol *, long, t_atom *)>::value,
              "vyldebug_setatoms");
static_assert(std::is_same<decltype(&vyldebug_makeinstance), void (*)()>::value, "vyldebug_makeinstance");
// Nine words of pointer size. The seventh packs two 32-bit numbers, the version in the low half
// and the action in the high half: version 1 with action 2 is 0x200000001. The last two carry
// entry pointers.
static_assert(std::is_same<decltype(&jitdebugcallback), void (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                                                 intptr_t, intptr_t, intptr_t, intptr_t)>::value,
              "jitdebugcallback");
