/*
 * The "attribute" class: an attribute that keeps its value itself, as a
 * block of values of its type and a count, behind a mutex of its own so that
 * readers on other threads always see a whole value.
 */
#include <cstring>

#include "attribute_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/types.h"

using namespace vyl::attribute;

namespace {

// Set by attribute_initclass, which has to run before attribute_new.
t_class *s_class = nullptr;

t_attribute *record(t_object *attr)
{
    return as<t_attribute>(attr);
}

// Resets pointer and count together, so that a later get finds zero values instead of a count
// without its block. The setters call it with the mutex held.
void free_block(t_attribute *a)
{
    if (a->value)
        sysmem_freeptr(a->value);
    a->value = nullptr;
    a->size = 0;
}

// Three float32 values need 3 * 4 = 12 bytes. A caller that asks for an uncleared block must write
// each value before the mutex is released.
char *new_block(Kind kind, t_atom_long count, bool cleared)
{
    auto bytes = static_cast<t_ptr_size>(count * width_of(kind));
    return cleared ? sysmem_newptrclear(bytes) : sysmem_newptr(bytes);
}

} // namespace

void attribute_initclass()
{
    t_class *c = make_attribute_class("attribute", as_method(attribute_new), as_method(attribute_free),
                                      sizeof(t_attribute), {
        {"getsize", as_method(attribute_getsize)},
        {"size", as_method(attribute_size)},
        {"object_clone", as_method(attribute_clone)},
        {"get_default", as_method(attribute_method_get)},
        {"set_default", as_method(attribute_method_set)},
    });
    s_class = register_class(c);
}

t_object *attribute_new(const char *name, t_symbol *type, long flags, method mget, method mset)
{
    auto *a = new_record<t_attribute>(s_class);
    if (!a)
        return nullptr;
    attr_object_setup(&a->attr.ob, name, type_or_atom(type), flags,
                      mget ? mget : as_method(attribute_method_get), mset ? mset : as_method(attribute_method_set));
    a->size = 1;
    // A failed allocation is tolerated: get answers 0 while the block is missing, and the next set
    // with values tries to allocate again.
    a->value = new_block(kind_of(a->attr.type), 1, true);
    systhread_mutex_new(&a->mutex, 0);
    // attribute_free accepts a null mutex, so the half-made record can go through the ordinary
    // object_free.
    if (!a->mutex) {
        object_free(&a->attr.ob);
        return nullptr;
    }
    return &a->attr.ob;
}

// Releases what the record owns: filters, block, then mutex. It does not lock, so no other thread
// may still be using the attribute.
void attribute_free(t_object *attr)
{
    t_attribute *a = record(attr);
    attr_object_delete(attr);
    free_block(a);
    if (a->mutex)
        systhread_mutex_free(a->mutex);
    a->mutex = nullptr;
}

t_kernel_err attribute_method_get(t_object *, t_object *attr, long *count, t_atom **atoms)
{
    if (!attr || !count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    t_attribute *a = record(attr);
    // Held from sizing the output to the last copy, so that the count and the values come from the
    // same set.
    vyl::SysMutexLock lock(a->mutex);
    t_kernel_err result = prepare_out(static_cast<long>(a->size), count, atoms);
    if (result != KERNEL_ERR_NONE)
        return result;
    Kind kind = kind_of(a->attr.type);
    long width = width_of(kind);
    for (long i = 0; i < *count; ++i) {
        // A missing block or a type without a width gives a 0 for each value counted.
        if (a->value && width)
            read_value(kind, a->value + i * width, *atoms + i);
        else
            read_value(Kind::Unknown, nullptr, *atoms + i);
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err attribute_method_set(t_object *, t_object *attr, long count, t_atom *atoms)
{
    if (!attr)
        return KERNEL_ERR_INVALID_PTR;
    t_attribute *a = record(attr);
    vyl::SysMutexLock lock(a->mutex);
    // Setting nothing empties the attribute and reports success; its size is then 0.
    if (count <= 0 || !atoms) {
        free_block(a);
        return KERNEL_ERR_NONE;
    }
    Kind kind = kind_of(a->attr.type);
    long width = width_of(kind);
    /* Values of an unknown type have no width: only their count is kept. */
    if (count != a->size || (!a->value && width)) {
        // A block is reused while the count stays the same. Otherwise the old one goes first, so
        // if the new allocation fails the attribute is left empty, with size 0 from free_block.
        free_block(a);
        a->value = width ? new_block(kind, count, false) : nullptr;
        if (width && !a->value)
            return KERNEL_ERR_OUT_OF_MEM;
        // Assigned only once the block exists. For an unknown type, setting three atoms keeps size
        // 3 with no block, and get then returns three zeros.
        a->size = count;
    }
    for (long i = 0; width && i < count; ++i)
        write_value(kind, a->value + i * width, atoms + i);
    return KERNEL_ERR_NONE;
}

t_atom_long attribute_getsize(t_object *attr)
{
    return attr ? record(attr)->size : 0;
}

/* Takes the value mutex, unlike a bare resize would: a reader on another
   thread must never copy from a block that is being moved. */
t_kernel_err attribute_size(t_object *attr, long size)
{
    if (!attr)
        return KERNEL_ERR_INVALID_PTR;
    // A negative size is refused and leaves the value alone, whereas attribute_method_set treats a
    // negative count as "empty".
    if (size < 0)
        return KERNEL_ERR_GENERIC;
    t_attribute *a = record(attr);
    vyl::SysMutexLock lock(a->mutex);
    if (size == a->size)
        return KERNEL_ERR_NONE;
    if (size == 0) {
        free_block(a);
        return KERNEL_ERR_NONE;
    }
    auto bytes = static_cast<t_ptr_size>(size * width_of(kind_of(a->attr.type)));
    char *block = a->value ? sysmem_resizeptrclear(a->value, bytes) : sysmem_newptrclear(bytes);
    // A null block is an error only if bytes were wanted; an unknown type has width 0 and just
    // records its new size. On failure the count keeps its old value.
    if (!block && bytes)
        return KERNEL_ERR_OUT_OF_MEM;
    a->value = block;
    a->size = size;
    return KERNEL_ERR_NONE;
}

t_object *attribute_clone(t_object *attr)
{
    if (!attr)
        return nullptr;
    t_attribute *from = record(attr);
    auto *to = as<t_attribute>(clone_with_filters(attr));
    if (!to)
        return nullptr;
    // Any pointers carried over by the generic copy are dropped, or freeing the clone would
    // release the block and mutex of the original.
    to->value = nullptr;
    to->mutex = nullptr;
    systhread_mutex_new(&to->mutex, 0);
    {
        // Locks the source, not the clone, so that its size and its block are copied as a matching
        // pair.
        vyl::SysMutexLock lock(from->mutex);
        auto bytes = static_cast<size_t>(from->size * width_of(kind_of(from->attr.type)));
        if (from->value && bytes) {
            to->value = sysmem_newptr(bytes);
            if (to->value)
                std::memcpy(to->value, from->value, bytes);
        }
        // If the bytes could not be copied the clone starts empty. With no bytes to copy, as for
        // an unknown type, the count alone is kept.
        to->size = to->value || !bytes ? from->size : 0;
    }
    // Checked after the copy; object_free also releases the block just made, through
    // attribute_free.
    if (!to->mutex) {
        object_free(&to->attr.ob);
        return nullptr;
    }
    return &to->attr.ob;
}
