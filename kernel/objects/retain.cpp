/*
 * Retaining and releasing objects.  The retain count lives in the extension
 * record and changes only atomically.  freeobject starts by releasing one
 * count; while the count stays positive the object survives and one
 * registration reference of its name is dropped as well (never the last
 * one, which goes with the object's unregistering).
 */
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/obex.h"

#include "obex_record.h"
#include "registration_state.h"

t_kernel_err object_retain(void *x)
{
    t_obex_record *r = object_obex_record_enforce(x);
    if (!r)
        return KERNEL_ERR_GENERIC;
    vyl::obex::add_retain(r, 1);
    return KERNEL_ERR_NONE;
}

// A release that frees drops the count to zero under the same mutex, so an
// object found here with a positive count is not yet being freed.
void *object_findregistered_retain(t_symbol *name_space, t_symbol *s)
{
    vyl::registration::Lock lock;
    t_reg_object *reg = object_findregistered_regob(name_space, s);
    void *x = reg ? reg->r_object : nullptr;
    t_obex_record *r = x ? object_obex_record(x) : nullptr;
    return r && vyl::obex::retain_unless_freeing(r) ? x : nullptr;
}

t_kernel_err object_release(void *x)
{
    freeobject(x);
    return KERNEL_ERR_NONE;
}

long object_release_canfree(void *x)
{
    t_obex_record *r = object_obex_record(x);
    if (!r) {
        vyl::obex::release_place(x);
        return 1;
    }
    vyl::registration::Lock lock;
    if (vyl::obex::add_retain(r, -1) >= 1) {
        object_decrement_registered(x);
        return 0;
    }
    return 1;
}

t_kernel_err object_decrement_registered(void *x)
{
    t_obex_record *r = object_obex_record(x);
    if (!r)
        return KERNEL_ERR_NONE;
    vyl::registration::Lock lock;
    t_reg_object *reg = r->r_registration;
    if (!vyl::obex::has_flag(r, OBEX_FLAG_REGISTERED) || !reg)
        return KERNEL_ERR_NONE;
    if (reg->r_refcount > 1)
        --reg->r_refcount;
    if (g_vyl_debug)
        post("decrementing: %s in %p. ref count now %d", reg->r_name->s_name, x, static_cast<int>(reg->r_refcount));
    return KERNEL_ERR_NONE;
}
