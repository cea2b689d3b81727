/*
 * The "attr_offset_array" class: an attribute whose values are an array
 * inside the owning object, with a maximum number of elements and, when the
 * owner has one, a 64-bit count field of its own.  Like "attr_offset" it
 * takes no lock.
 */
#include <cstring>

#include "attribute_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/types.h"

using namespace vyl::attribute;

namespace {

// Set by attr_offset_array_initclass, which has to run before attr_offset_array_new uses it.
t_class *s_class = nullptr;

t_attr_offset_array *record(t_object *attr)
{
    return as<t_attr_offset_array>(attr);
}

// With offset 16 and width 4, element 3 starts at byte 16 + 3 * 4 = 28 of the owner. The caller
// keeps i below the maximum and passes a width that is not zero.
char *element(t_object *owner, const t_attr_offset_array *a, long width, long i)
{
    return reinterpret_cast<char *>(owner) + a->offset + i * width;
}

// Meaningful only when offsetcount is not zero, since zero stands for "no count field"; the
// callers test that first.
char *count_field(t_object *owner, const t_attr_offset_array *a)
{
    return reinterpret_cast<char *>(owner) + a->offsetcount;
}

/* How many elements the owner holds now: its count field, kept within the
   maximum so that a bad count never reads past the array, or the maximum. */
long element_count(t_object *owner, const t_attr_offset_array *a)
{
    if (!a->offsetcount)
        return static_cast<long>(a->size);
    t_atom_long n;
    // Copies a whole t_atom_long, so the owner's field must be that wide, or neighbouring bytes
    // would be taken as part of the count.
    std::memcpy(&n, count_field(owner, a), sizeof n);
    // With a maximum of 10, a stored -2 gives 0, 14 gives 10 and 6 stays 6.
    return static_cast<long>(n < 0 ? 0 : (n > a->size ? a->size : n));
}

using Field = t_atom_long t_attr_offset_array::*;

// The three setters share this through a member pointer. It changes the description alone: values
// already in the owner are neither moved nor cleared, and any range check is up to the caller.
t_kernel_err set_field(t_object *attr, Field field, long value)
{
    if (!attr)
        return KERNEL_ERR_INVALID_PTR;
    record(attr)->*field = value;
    return KERNEL_ERR_NONE;
}

long get_field(t_object *attr, Field field)
{
    return attr ? static_cast<long>(record(attr)->*field) : 0;
}

} // namespace

void attr_offset_array_initclass()
{
    // "getsize" answers the maximum, not the number of elements present. attr_getformat therefore
    // reads the value itself once that answer is 5 or more.
    t_class *c = make_attribute_class("attr_offset_array", as_method(attr_offset_array_new),
                                      as_method(attr_object_delete), sizeof(t_attr_offset_array), {
        {"offset", as_method(attr_offset_array_setoffset)},
        {"getoffset", as_method(attr_offset_array_getoffset)},
        {"offsetcount", as_method(attr_offset_array_setoffsetcount)},
        {"getoffsetcount", as_method(attr_offset_array_getoffsetcount)},
        {"size", as_method(attr_offset_array_setsize)},
        {"getsize", as_method(attr_offset_array_getsize)},
        {"object_clone", as_method(attr_offset_array_clone)},
        {"get_default", as_method(attr_offset_array_get)},
        {"set_default", as_method(attr_offset_array_set)},
    });
    s_class = register_class(c);
}

t_object *attr_offset_array_new(const char *name, t_symbol *type, long size, long flags, method mget, method mset,
                                long offsetcount, long offset)
{
    auto *a = new_record<t_attr_offset_array>(s_class);
    if (!a)
        return nullptr;
    attr_object_setup(&a->attr.ob, name, type, flags, mget ? mget : as_method(attr_offset_array_get),
                      mset ? mset : as_method(attr_offset_array_set));
    a->offset = offset;
    // A negative maximum becomes 0, which makes get return no atoms and set store no elements.
    a->size = size < 0 ? 0 : size;
    a->offsetcount = offsetcount;
    return &a->attr.ob;
}

t_kernel_err attr_offset_array_get(t_object *owner, t_object *attr, long *count, t_atom **atoms)
{
    if (!attr || !owner || !count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    t_attr_offset_array *a = record(attr);
    // The count is settled before anything is copied. With no elements *count becomes 0, and a
    // caller who passed no array gets a null one back.
    t_kernel_err result = prepare_out(element_count(owner, a), count, atoms);
    if (result != KERNEL_ERR_NONE)
        return result;
    Kind kind = kind_of(a->attr.type);
    long width = width_of(kind);
    // A type without a width yields a 0 for each element; the null address is fine there because
    // read_value does not touch it for Kind::Unknown.
    for (long i = 0; i < *count; ++i)
        read_value(width ? kind : Kind::Unknown, width ? element(owner, a, width, i) : nullptr, *atoms + i);
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_offset_array_set(t_object *owner, t_object *attr, long count, t_atom *atoms)
{
    if (!attr || !owner)
        return KERNEL_ERR_INVALID_PTR;
    t_attr_offset_array *a = record(attr);
    // Null atoms or a count of zero or less empty the array instead of failing, unlike
    // attr_offset_set.
    long n = atoms && count > 0 ? count : 0;
    // Surplus atoms are dropped without an error: six atoms for a maximum of 4 store the first
    // four.
    n = n > a->size ? static_cast<long>(a->size) : n;
    Kind kind = kind_of(a->attr.type);
    long width = width_of(kind);
    for (long i = 0; width && i < n; ++i)
        write_value(kind, element(owner, a, width, i), atoms + i);
    // With a count field, elements past n keep their old bytes, because element_count stops reads
    // at the stored count. The count is written even when the type has no width.
    if (a->offsetcount) {
        t_atom_long stored = n;
        std::memcpy(count_field(owner, a), &stored, sizeof stored);
        return KERNEL_ERR_NONE;
    }
    // Without a count field get reads up to the maximum, so the unused tail is cleared here: two
    // longs set in an array of 4 zero elements 2 and 3. clear_value leaves elements of type atom
    // as they are.
    for (long i = n; width && i < a->size; ++i)
        clear_value(kind, element(owner, a, width, i));
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_offset_array_setoffset(t_object *attr, long offset)
{
    return set_field(attr, &t_attr_offset_array::offset, offset);
}

long attr_offset_array_getoffset(t_object *attr)
{
    return get_field(attr, &t_attr_offset_array::offset);
}

// Passing 0 switches the count field off, after which get returns the maximum number of elements.
t_kernel_err attr_offset_array_setoffsetcount(t_object *attr, long offsetcount)
{
    return set_field(attr, &t_attr_offset_array::offsetcount, offsetcount);
}

long attr_offset_array_getoffsetcount(t_object *attr)
{
    return get_field(attr, &t_attr_offset_array::offsetcount);
}

// The size bounds the element loops of both get and set, so the owner's array must have room for
// that many elements of the attribute's type.
t_kernel_err attr_offset_array_setsize(t_object *attr, long size)
{
    return set_field(attr, &t_attr_offset_array::size, size < 0 ? 0 : size);
}

long attr_offset_array_getsize(t_object *attr)
{
    return get_field(attr, &t_attr_offset_array::size);
}

t_object *attr_offset_array_clone(t_object *attr)
{
    return attr ? clone_with_filters(attr) : nullptr;
}
