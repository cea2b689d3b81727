/*
 * The attribute lock of an object: a recursive mutex held as a
 * "mutex_object" in the object's "attr_lock" extension item, made on the
 * first lock.  The class "mutex_object" wraps one mutex of a given kind as
 * a kernel object, so that an extension table can own and free it.
 */
#include <mutex>

#include "dispatch_internal.h"
#include "native_call.h"
#include "vyl/class.h"
#include "vyl/common_symbols.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/systhread.h"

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
