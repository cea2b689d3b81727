/*
 * What the class and object files of the kernel share among themselves:
 * reading argument type codes from a variadic list, building method-list
 * entries, the class's own tables, and the few symbols they compare often.
 * Nothing here is part of the plug-in interface.
 */
#ifndef VYL_KERNEL_CLASS_INTERNAL_H
#define VYL_KERNEL_CLASS_INTERNAL_H

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "vyl/class.h"
#include "vyl/internal/class.h"
#include "vyl/common_symbols.h"
#include "vyl/mess.h"
#include "vyl/object.h"

namespace vyl::classes {

/* Reads type codes (promoted to int) from `ap` into the eight type bytes,
   stopping after `max` codes or at the first 0; the bytes after the last
   code are 0.  Returns the number of non-zero codes copied. */
long read_type_codes(char types[8], va_list ap, long max);

/* An entry made from a selector name, a function and the codes of `ap`;
   posts the "too many args" bug when `warn_overflow` is set and the
   seventh code is reached. */
t_messlist make_entry(const char *name, method fn, va_list ap, bool warn_overflow);

/* The class's extra table; made on first use when `make` is set. */
t_hashtab *extra_table(t_class *c, bool make);

/* A table held as a named extra item.  When it is missing and `slots` is not
   kNoTable, a table of that many slots (0: the default size) is made, set
   read-only when asked, and stored. */
constexpr long kNoTable = -1;
t_hashtab *extra_subtable(t_class *c, t_symbol *key, long slots, bool readonly);

/* The class's method objects: the installed table after registration, the
   "methods" item before it. */
t_hashtab *method_table(t_class *c);

/* Adds or updates one method from a ready entry (the body of
   class_addmethod). */
t_kernel_err add_method_entry(t_class *c, const t_messlist &entry);

/* True when the class has a method for the selector (its lookup gives
   something other than the "no method" answer). */
bool class_answers(t_class *c, t_symbol *selector);

void method_object_initclass();

/* The receiver bound to "#N" (the object creator), or null. */
t_object *object_creator();

/* The calling thread's markers, read inline by every allocation and free:
   the subclass whose constructor chain is running, and whether any object
   has a superclass call running.  Plain thread-locals in the program's own
   thread block (the libraries are linked into the program), so a read is
   one load. */
#define VYL_CLASS_TLS __attribute__((tls_model("initial-exec")))
extern __thread t_class *t_inheritance_stack VYL_CLASS_TLS;
extern __thread bool t_classes_running VYL_CLASS_TLS;

/* Forgets the calling thread's superclass-call marker of a freed object. */
void forget_running_class(t_object *x);
inline void class_stack_forget(t_object *x)
{
    // Called for every freed object; there is no marker but inside a
    // superclass call.
    if (t_classes_running)
        forget_running_class(x);
}

/* Whether obex_init has begun (obex_init.cpp); it never stops being true.
   Read inline by every allocation. */
extern std::atomic<bool> g_kernel_started;
inline bool kernel_started()
{
    return g_kernel_started.load(std::memory_order_acquire);
}

/* Makes the class namespace table; false when it cannot be made. */
bool class_namespaces_init();

/* Grows the method list by one entry; the old block stays readable for
   instances made before (see class_methods.cpp).  False when out of memory. */
bool method_list_append(t_class *c, const t_messlist &entry);

/* Releases the method list and its retired blocks. */
void method_list_free(t_class *c);

} // namespace vyl::classes

#endif
