/*
 * What the attribute files share: the selectors they answer that the common
 * symbol table does not hold, the stored-value conversions of the type table,
 * and the casts from the generic object pointer to the attribute records.
 */
#ifndef VYL_KERNEL_ATTRIBUTE_INTERNAL_H
#define VYL_KERNEL_ATTRIBUTE_INTERNAL_H

#include <initializer_list>

#include "vyl/attribute.h"
#include "vyl/object.h"
#include "vyl/types.h"

namespace vyl {
namespace attribute {

/* Symbols interned once by attr_init. */
struct Symbols {
    t_symbol *atom_long;
    t_symbol *get_default;
    t_symbol *set_default;
};
const Symbols &symbols();

/* The type, or "atom" for a null or empty one. */
t_symbol *type_or_atom(t_symbol *type);

/* How one stored value of a type symbol is converted. */
enum class Kind { Char, Long, Int32, Float32, Float64, Symbol, Pointer, Atom, Filepath, Unknown };

/* The kind of a type symbol; null and unknown types give Unknown. */
Kind kind_of(const t_symbol *type);

/* Width of one stored value; 0 for Unknown. */
long width_of(Kind kind);

/* The value at `value` as an atom; Unknown reads as the long 0.  Path ids
   ("filepath") convert in every storage class alike, so that a value written
   is always the value read back. */
void read_value(Kind kind, const char *value, t_atom *out);

/* Stores the atom at `value`; Unknown stores nothing. */
void write_value(Kind kind, char *value, const t_atom *in);

/* Zeroes one value of a plain type (not atoms, not unknown types). */
void clear_value(Kind kind, char *value);

inline t_attr *as_attr(t_object *x)
{
    return reinterpret_cast<t_attr *>(x);
}

template <typename T>
inline T *as(t_object *x)
{
    return reinterpret_cast<T *>(x);
}

/* Prepares the out-array of a getter that yields up to `available` atoms.
   With a caller's array (count and array both non-zero) the count becomes
   the smaller of the two; otherwise a new array of `available` atoms is
   allocated (null for none).  Returns -4 with the count 0 when that fails. */
t_kernel_err prepare_out(long available, long *count, t_atom **atoms);

/* The generic copy of an attribute with clones of its filters; null when the
   copy cannot be made. */
t_object *clone_with_filters(t_object *attr);

/* A method of argument type cant, by selector. */
struct NamedMethod {
    const char *name;
    method fn;
};

/* Adds the methods to the class, in order. */
void add_methods(t_class *c, std::initializer_list<NamedMethod> methods);

/* The record of a new instance of the class, or null when the class is
   missing or allocation fails. */
template <typename T>
inline T *new_record(t_class *c)
{
    return c ? static_cast<T *>(object_alloc(c)) : nullptr;
}

/* A class of argument type cant with the methods, made but not registered:
   null when the class cannot be made. */
t_class *make_class(const char *name, method mnew, method mfree, long size,
                    std::initializer_list<NamedMethod> methods);

/* The same for an attribute class: the shared attribute methods first. */
t_class *make_attribute_class(const char *name, method mnew, method mfree, long size,
                              std::initializer_list<NamedMethod> methods);

/* Whether the attribute's flags are its record's, read and written without
   a message (attr is not null). */
bool keeps_flags_in_record(t_object *attr);

/* Registers a class made here in "nobox" and answers it. */
t_class *register_class(t_class *c);

} // namespace attribute
} // namespace vyl

/* Each file of an attribute or filter class makes its class; attr_init calls
   them in the order of the object system. */
void attribute_initclass();
void attribute_threadspecific_initclass();
void attr_offset_initclass();
void attr_offset_array_initclass();
void attr_filter_clip_initclass();
void attr_filter_proc_initclass();

#endif
