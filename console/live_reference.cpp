/*
 * The referent table: the objects rows are credited to, for as long as
 * they live.  A row keeps only a plain pointer to its object; readers ask
 * this table first, so a freed object (removed here when the store hears
 * its "free", or when the kernel purges it) reads as null and no reader
 * follows a dangling pointer.
 */
#include <mutex>
#include <unordered_set>

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object_referred.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/console.h"
#include "vylwindow_internal.h"

namespace {

std::mutex s_lock;

std::unordered_set<t_object *> &table()
{
    static auto *const referents = new std::unordered_set<t_object *>;
    return *referents;
}

/* Only instances of classes made by class_new end through the kernel's
   teardown, which releases the extension table that attaching gives them;
   records that merely look like objects are left untouched. */
bool of_registered_class(t_object *x)
{
    t_class *c = object_class(x);
    return c && c->c_messlist;
}

/* The store hears the object's "free" through this attachment.  Objects
   that cannot be attached are cleared by the kernel's purge at their end. */
void attach_store(t_object *x)
{
    t_vylwindow *store = vylwindow_global();
    if (!store || reinterpret_cast<t_object *>(store) == x || !of_registered_class(x) || !object_obex_record_enforce(x))
        return;
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    if (object_findregisteredbyptr(&name_space, &name, x) != KERNEL_ERR_NONE)
        object_register(_sym_(nobox), symbol_unique(), x);
    if (object_findregisteredbyptr(&name_space, &name, x) == KERNEL_ERR_NONE)
        object_attach_byptr(store, x);
}

/* Attached or not, the kernel's purge must reach the object's rows; a
   record that only looks like an object is marked by its address. */
void mark_referent(t_object *x)
{
    if (of_registered_class(x))
        object_mark_referred(x);
    else
        object_refer(x);
}

} // namespace

t_object *vylwindow_getlivereference(t_object *x, long create)
{
    if (!x)
        return nullptr;
    {
        std::lock_guard<std::mutex> guard(s_lock);
        if (table().count(x))
            return x;
        if (!create)
            return nullptr;
        table().insert(x);
    }
    attach_store(x);
    mark_referent(x);
    return x;
}

void vylwindow_clearlivereference(t_object *x)
{
    std::lock_guard<std::mutex> guard(s_lock);
    table().erase(x);
}

void object_consolepurge(t_object *x)
{
    vyl::console::forget_everywhere(x);
}
