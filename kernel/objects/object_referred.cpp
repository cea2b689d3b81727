/*
 * The marks behind freeobject's cheap path.  An object with an extension
 * record carries its marks in the record's flags: registration, clients,
 * the purge flags the scheduler sets, and the referred bit set here.
 * Marks by address (event contexts, which may name any pointer, and
 * objects without a record) are counters in a fixed table indexed by a
 * hash of the address: taking and dropping one is a single atomic add, and
 * two addresses that share a counter only send an object the whole way
 * that could have gone the cheap way.
 */
#include <atomic>
#include <cstdint>

#include "class_internal.h"
#include "obex_record.h"
#include "vyl/internal/class.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/object_referred.h"

namespace {

constexpr uint64_t kWholeTeardown = OBEX_FLAG_NOTIFYSELF | OBEX_FLAG_REGISTERED | OBEX_FLAG_HASCLIENTS |
                                    OBEX_FLAG_SCHEDPURGE | OBEX_FLAG_QUEUEPURGE | OBEX_FLAG_CONSOLEPURGE |
                                    OBEX_FLAG_REFERRED;

using vyl::referred::counter_of;

/* Boxes forward "willfree" to their box and take the free lock; a record
   holding a box or an owned scheduler needs the listeners too. */
bool record_asks_whole_teardown(t_object *x)
{
    t_class *c = x ? vyl::classes::class_of(x) : nullptr;
    if (c && class_is_box(c))
        return true;
    return (object_obex_flags_get(x) & kWholeTeardown) || vyl::obex::held_item(x, vyl::obex::FastKey::box) ||
           vyl::obex::held_item(x, vyl::obex::FastKey::scheduler);
}

} // namespace

std::atomic<int32_t> vyl::referred::g_counters[1u << vyl::referred::kCounterBits];

void object_mark_referred(t_object *x)
{
    if (!x)
        return;
    if (t_obex_record *r = object_obex_record(x))
        vyl::obex::set_flag(r, OBEX_FLAG_REFERRED, true);
    else
        object_refer(x);
}

void object_refer(t_object *x)
{
    if (x)
        counter_of(x).fetch_add(1, std::memory_order_acq_rel);
}

void object_unrefer(t_object *x)
{
    if (x)
        counter_of(x).fetch_sub(1, std::memory_order_acq_rel);
}

long object_referred(t_object *x)
{
    return record_asks_whole_teardown(x) || object_referred_by_address(x);
}

