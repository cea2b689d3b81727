/*
 * The "attr_offset" class: an attribute whose single value lives inside the
 * owning object, at a byte offset from its start.  It takes no lock: the
 * owner guards its own memory (object_attr_lock).
 */
#include "attribute_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/types.h"

using namespace vyl::attribute;

namespace {

// Filled by attr_offset_initclass and read by attr_offset_new, so the class must be initialised
// before the first attribute is made.
t_class *s_class = nullptr;

t_attr_offset *record(t_object *attr)
{
    return as<t_attr_offset>(attr);
}

// The offset counts bytes, so 24 means 24 bytes past the owner's start. It need not be aligned,
// because read_value and write_value copy with memcpy.
char *value_in(t_object *owner, const t_attr_offset *a)
{
    return reinterpret_cast<char *>(owner) + a->offset;
}

} // namespace

void attr_offset_initclass()
{
    // make_attribute_class adds the shared methods before these. "get_default" and "set_default"
    // are what attr_setmethod looks up when it is given a null function, so they must stay the
    // built-in accessors.
    t_class *c = make_attribute_class("attr_offset", as_method(attr_offset_new),
                                      as_method(attr_object_delete), sizeof(t_attr_offset), {
        {"getsize", as_method(method_true)},
        {"offset", as_method(attr_offset_setoffset)},
        {"getoffset", as_method(attr_offset_getoffset)},
        {"object_clone", as_method(attr_offset_clone)},
        {"get_default", as_method(attr_offset_get)},
        {"set_default", as_method(attr_offset_set)},
    });
    s_class = register_class(c);
}

t_object *attr_offset_new(const char *name, t_symbol *type, long flags, method mget, method mset, long offset)
{
    auto *a = new_record<t_attr_offset>(s_class);
    if (!a)
        return nullptr;
    // The type is stored as given: a null one becomes Kind::Unknown, which reads as 0 and ignores
    // writes.
    attr_object_setup(&a->attr.ob, name, type, flags, mget ? mget : as_method(attr_offset_get),
                      mset ? mset : as_method(attr_offset_set));
    a->offset = offset;
    return &a->attr.ob;
}

t_kernel_err attr_offset_get(t_object *owner, t_object *attr, long *count, t_atom **atoms)
{
    if (!attr || !owner || !count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    if (!(*count && *atoms))
        *count = 0;
    // A caller's array is used with its count cut to 1, so 8 becomes 1. Otherwise one atom is
    // allocated, which the caller must free.
    t_kernel_err result = prepare_out(1, count, atoms);
    if (result != KERNEL_ERR_NONE)
        return result;
    t_attr_offset *a = record(attr);
    read_value(kind_of(a->attr.type), value_in(owner, a), *atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_offset_set(t_object *owner, t_object *attr, long count, t_atom *atoms)
{
    if (!attr || !owner || count <= 0 || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    t_attr_offset *a = record(attr);
    // Just the first atom is stored and further ones are ignored; the count test above guarantees
    // that it exists.
    write_value(kind_of(a->attr.type), value_in(owner, a), atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_offset_setoffset(t_object *attr, long offset)
{
    if (!attr)
        return KERNEL_ERR_INVALID_PTR;
    // Redirects later reads and writes; the value at the old offset is not moved.
    record(attr)->offset = offset;
    return KERNEL_ERR_NONE;
}

long attr_offset_getoffset(t_object *attr)
{
    return attr ? static_cast<long>(record(attr)->offset) : 0;
}

t_object *attr_offset_clone(t_object *attr)
{
    return attr ? clone_with_filters(attr) : nullptr;
}
