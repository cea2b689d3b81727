/*
 * The flag bits of an object's extension record that the object's teardown
 * reads: purge its clocks, its queue elements, its console rows; and whether
 * it notifies itself.
 */
#include "vyl/obex.h"

#include "obex_record.h"

namespace {

t_kernel_err set_record_flag(void *x, uint64_t bit, long on)
{
    object_obex_enforce(x);
    t_obex_record *r = object_obex_record(x);
    if (!r)
        return KERNEL_ERR_GENERIC;
    vyl::obex::set_flag(r, bit, on != 0);
    return KERNEL_ERR_NONE;
}

} // namespace

uint64_t object_obex_flags_get(void *x)
{
    t_obex_record *r = object_obex_record(x);
    return r ? vyl::obex::flags_of(r) : 0;
}

t_kernel_err object_obex_needsschedpurge_set(void *x, long on)
{
    return set_record_flag(x, OBEX_FLAG_SCHEDPURGE, on);
}

t_kernel_err object_obex_needsqueuepurge_set(void *x, long on)
{
    return set_record_flag(x, OBEX_FLAG_QUEUEPURGE, on);
}

t_kernel_err object_obex_autostimulate_set(void *x, long on)
{
    return set_record_flag(x, OBEX_FLAG_NOTIFYSELF, on);
}

uint64_t object_obex_needsconsolepurge_get(void *x)
{
    return object_obex_flags_get(x) & OBEX_FLAG_CONSOLEPURGE;
}
