/*
 * Attributes of single objects: attribute objects kept under their names in
 * the object's "attributes" extension item, beside the class's attributes.
 * Adding and deleting tell the object's clients ("attr_added",
 * "attr_deleted").
 *
 * The attribute lock of an object: a recursive mutex held as a
 * "mutex_object" in the object's "attr_lock" extension item, made on the
 * first lock.  The class "mutex_object" wraps one mutex of a given kind as
 * a kernel object, so that an extension table can own and free it.
 *
 * Frozen attribute values: freezing keeps a copy of the current value in
 * the attribute's "freezevalue" attribute and marks it with "frozen", so
 * that later changes to the live value leave the frozen one as it was.  The
 * first freeze gives the object its own copy of the attribute, so freezing
 * one object never freezes the others of its class.
 */
#include <mutex>

#include "attr_names.h"
#include "attribute_internal.h"
#include "dispatch_internal.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/types.h"

using namespace vyl;

namespace {

/* Few objects carry more than a handful of attributes of their own. */
constexpr t_atom_long kInstanceAttributeSlots = 7;

t_hashtab *make_instance_attributes(t_object *x)
{
    t_hashtab *attrs = hashtab_new(kInstanceAttributeSlots);
    if (!attrs)
        return nullptr;
    // An attribute's own attributes are counted as its class's are, for
    // those who keep what they found there; marked before anyone can see it.
    if (attribute::keeps_flags_in_record(x))
        hashtab_detail::watch(attrs);
    if (object_obex_store(x, _sym_(attributes), &attrs->ob) != KERNEL_ERR_NONE) {
        freeobject(attrs);
        return nullptr;
    }
    return attrs;
}

/* The table for removing a name: -2 / -1 as the removal's result when
   there is none. */
t_kernel_err removal_table(t_object *x, t_symbol *name, t_hashtab **attrs)
{
    if (!x || !name)
        return KERNEL_ERR_INVALID_PTR;
    *attrs = obex_table_made(x) ? dispatch::instance_attributes(x, false) : nullptr;
    return *attrs ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
}

} // namespace

namespace vyl {
namespace dispatch {

t_hashtab *instance_attributes(t_object *x, bool make)
{
    // Most objects never get a table of their own, and only a table holds
    // attributes: every attribute look-up by name asks here first.
    if (t_object *attrs = obex::table_item(x, obex::FastKey::attributes))
        return reinterpret_cast<t_hashtab *>(attrs);
    return make ? make_instance_attributes(x) : nullptr;
}

} // namespace dispatch
} // namespace vyl

t_kernel_err object_addattr(t_object *x, t_object *attr)
{
    if (!x || !attr)
        return KERNEL_ERR_INVALID_PTR;
    auto *name = static_cast<t_symbol *>(object_method(attr, _sym_(getname)));
    if (!name)
        return KERNEL_ERR_INVALID_PTR;
    t_hashtab *attrs = dispatch::instance_attributes(x, true);
    if (!attrs)
        return KERNEL_ERR_GENERIC;
    t_object *present = nullptr;
    hashtab_lookup(attrs, name, &present);
    /* Storing replaces and frees what was there, which must not be the
       attribute being added. */
    if (present != attr) {
        attribute_names::note(name);
        hashtab_store(attrs, name, attr);
    }
    object_notify(x, gensym("attr_added"), attr);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_deleteattr(t_object *x, t_symbol *name)
{
    t_hashtab *attrs = nullptr;
    if (t_kernel_err err = removal_table(x, name, &attrs))
        return err;
    t_object *attr = nullptr;
    if (hashtab_lookup(attrs, name, &attr) == KERNEL_ERR_NONE && attr) {
        object_notify(x, gensym("attr_deleted"), attr);
        hashtab_delete(attrs, name);
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err object_chuckattr(t_object *x, t_symbol *name)
{
    t_hashtab *attrs = nullptr;
    if (t_kernel_err err = removal_table(x, name, &attrs))
        return err;
    hashtab_chuckkey(attrs, name);
    return KERNEL_ERR_NONE;
}

namespace {

struct mutex_object {
    t_object ob;
    t_systhread_mutex mutex;
};
static_assert(sizeof(mutex_object) == 40, "a mutex object is the header and one mutex");

t_class *s_mutex_class = nullptr;
std::once_flag s_mutex_class_once;

/* Two threads taking an object's first lock at once must end with one lock
   item between them. */
std::mutex s_first_lock;

mutex_object *lock_item(t_object *x)
{
    t_object *item = nullptr;
    if (object_obex_lookup(x, gensym("attr_lock"), &item) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<mutex_object *>(item);
}

mutex_object *lock_item_made(t_object *x)
{
    if (mutex_object *item = lock_item(x))
        return item;
    std::lock_guard<std::mutex> hold(s_first_lock);
    if (mutex_object *item = lock_item(x))
        return item;
    t_object *made = mutex_object_new(SYSTHREAD_MUTEX_RECURSIVE);
    if (!made)
        return nullptr;
    if (object_obex_store(x, gensym("attr_lock"), made) != KERNEL_ERR_NONE) {
        freeobject(made);
        return nullptr;
    }
    return reinterpret_cast<mutex_object *>(made);
}

} // namespace

void mutex_object_init(void)
{
    std::call_once(s_mutex_class_once, [] {
        s_mutex_class = vyl::dispatch::make_nobox_class("mutex_object", as_method(mutex_object_new),
                                                        as_method(mutex_object_free),
                                                        sizeof(mutex_object));
    });
}

t_object *mutex_object_new(long type)
{
    mutex_object_init();
    if (!s_mutex_class)
        return nullptr;
    auto *x = static_cast<mutex_object *>(object_alloc(s_mutex_class));
    if (!x)
        return nullptr;
    if (systhread_mutex_new(&x->mutex, type) != 0) {
        x->mutex = nullptr;
        freeobject(x);
        return nullptr;
    }
    return &x->ob;
}

void mutex_object_free(t_object *x)
{
    auto *m = reinterpret_cast<mutex_object *>(x);
    if (m && m->mutex)
        systhread_mutex_free(m->mutex);
}

t_kernel_err object_attr_lock(t_object *x)
{
    if (!x)
        return KERNEL_ERR_INVALID_PTR;
    mutex_object *item = lock_item_made(x);
    if (!item)
        return KERNEL_ERR_GENERIC;
    return systhread_mutex_lock(item->mutex);
}

t_kernel_err object_attr_unlock(t_object *x)
{
    mutex_object *item = x ? lock_item(x) : nullptr;
    if (!item)
        return KERNEL_ERR_GENERIC;
    return systhread_mutex_unlock(item->mutex);
}

namespace {

t_symbol *freezevalue_name()
{
    static t_symbol *const name = gensym("freezevalue");
    return name;
}

/* The current value in an array that frees itself. */
struct Value {
    long count = 0;
    t_atom *atoms = nullptr;
    ~Value()
    {
        if (atoms)
            sysmem_freeptr(atoms);
    }
};

t_kernel_err mark_frozen(t_object *x, t_symbol *attrname, t_object *attr, long way, Value &current)
{
    if (object_attr_setlong(attr, _sym_(frozen), way ? 1 : 0) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    if (!way)
        return KERNEL_ERR_NONE;
    return object_attr_attr_setvalueof(x, attrname, freezevalue_name(), current.count, current.atoms);
}

t_kernel_err first_freeze(t_object *x, t_symbol *attrname, long way, Value &current)
{
    if (!way)
        return KERNEL_ERR_GENERIC;
    t_atom on;
    atom_setlong(&on, 1);
    t_kernel_err result = object_attr_addattr_atoms(x, attrname->s_name, freezevalue_name()->s_name, _sym_(atom), 0,
                                                    current.count, current.atoms);
    if (result != KERNEL_ERR_NONE)
        return result;
    return object_attr_addattr_atoms(x, attrname->s_name, "frozen", _sym_(char), 0, 1, &on);
}

} // namespace

t_kernel_err object_attr_freeze(t_object *x, t_symbol *attrname, long way)
{
    t_object *attr = x && attrname ? object_attr_get(x, attrname) : nullptr;
    if (!attr)
        return KERNEL_ERR_GENERIC;
    Value current;
    object_attr_getvalueof(x, attrname, &current.count, &current.atoms);
    t_kernel_err result = object_attr_get(attr, _sym_(frozen)) ? mark_frozen(x, attrname, attr, way, current)
                                                               : first_freeze(x, attrname, way, current);
    if (result != KERNEL_ERR_NONE)
        return result;
    object_notify(x, gensym("attr_freeze"), object_attr_get(x, attrname));
    return KERNEL_ERR_NONE;
}

t_kernel_err object_attr_getvalueof_frozen(t_object *x, t_symbol *attrname, long frozenonly, long *count,
                                           t_atom **atoms)
{
    if (!x || !attrname)
        return KERNEL_ERR_GENERIC;
    if (object_attr_attr_getlong(x, attrname, _sym_(frozen)))
        return object_attr_attr_getvalueof(x, attrname, freezevalue_name(), count, atoms);
    if (frozenonly)
        return KERNEL_ERR_GENERIC;
    return object_attr_getvalueof(x, attrname, count, atoms);
}
