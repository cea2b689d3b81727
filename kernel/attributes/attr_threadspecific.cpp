/*
 * The "attribute_threadspecific" class: one pointer-sized integer per thread,
 * kept under a thread-specific key, so each thread reads back only what it
 * wrote itself.  The atom array the record carries is made by class name:
 * it holds no value and is only kept, cloned and freed with the attribute.
 */
#include <cstdint>

#include "attribute_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/types.h"

using namespace vyl::attribute;

namespace {

t_class *s_class = nullptr;

/* Key 0 is a valid key, so "no key" needs a value no key can have. */
constexpr t_systhread_key kNoKey = ~0u;

t_attribute_threadspecific *record(t_object *attr)
{
    return as<t_attribute_threadspecific>(attr);
}

t_object *empty_atom_array()
{
    if (!class_getifloaded(_sym_(nobox), gensym("atomarray")))
        return nullptr;
    return static_cast<t_object *>(object_new(_sym_(nobox), gensym("atomarray"), nullptr, nullptr));
}

bool make_key(t_attribute_threadspecific *a)
{
    if (systhread_key_create(&a->key, nullptr) == 0)
        return true;
    a->key = kNoKey;
    return false;
}

/* A fresh key and atom array: what a new or cloned attribute starts from. */
bool make_storage(t_attribute_threadspecific *a)
{
    a->atoms = empty_atom_array();
    return make_key(a);
}

} // namespace

void attribute_threadspecific_initclass()
{
    t_class *c = make_attribute_class("attribute_threadspecific", as_method(attribute_threadspecific_new),
                                      as_method(attribute_threadspecific_free), sizeof(t_attribute_threadspecific), {
        {"getsize", as_method(method_true)},
        {"size", as_method(method_false)},
        {"object_clone", as_method(attribute_threadspecific_clone)},
        {"get_default", as_method(attribute_threadspecific_method_get)},
        {"set_default", as_method(attribute_threadspecific_method_set)},
    });
    s_class = register_class(c);
}

t_object *attribute_threadspecific_new(const char *name, t_symbol *type, long flags, method mget, method mset)
{
    auto *a = new_record<t_attribute_threadspecific>(s_class);
    if (!a)
        return nullptr;
    attr_object_setup(&a->attr.ob, name, type_or_atom(type), flags,
                      mget ? mget : as_method(attribute_threadspecific_method_get),
                      mset ? mset : as_method(attribute_threadspecific_method_set));
    if (!make_storage(a)) {
        object_free(&a->attr.ob);
        return nullptr;
    }
    return &a->attr.ob;
}

void attribute_threadspecific_free(t_object *attr)
{
    t_attribute_threadspecific *a = record(attr);
    attr_object_delete(attr);
    if (a->atoms)
        object_free(a->atoms);
    a->atoms = nullptr;
    if (a->key != kNoKey)
        systhread_key_delete(a->key);
    a->key = kNoKey;
}

t_kernel_err attribute_threadspecific_method_get(t_object *, t_object *attr, long *count, t_atom **atoms)
{
    if (!attr || !count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    auto value = reinterpret_cast<intptr_t>(systhread_getspecific(record(attr)->key));
    return atom_setformat(count, atoms, "x", static_cast<t_atom_long>(value));
}

t_kernel_err attribute_threadspecific_method_set(t_object *, t_object *attr, long count, t_atom *atoms)
{
    if (!attr)
        return KERNEL_ERR_INVALID_PTR;
    t_atom_long value = count > 0 && atoms ? atom_getlong(atoms) : 0;
    systhread_setspecific(record(attr)->key, reinterpret_cast<const void *>(static_cast<intptr_t>(value)));
    return KERNEL_ERR_NONE;
}

t_object *attribute_threadspecific_clone(t_object *attr)
{
    if (!attr)
        return nullptr;
    t_attribute_threadspecific *from = record(attr);
    auto *to = as<t_attribute_threadspecific>(clone_with_filters(attr));
    if (!to)
        return nullptr;
    to->atoms = from->atoms ? static_cast<t_object *>(object_clone(from->atoms)) : nullptr;
    if (!make_key(to)) {
        object_free(&to->attr.ob);
        return nullptr;
    }
    return &to->attr.ob;
}
