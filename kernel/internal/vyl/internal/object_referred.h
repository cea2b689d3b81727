/*
 * Marks on objects that a layer above the kernel keeps a pointer to
 * without registering or attaching to them (the console's rows, event
 * contexts).  freeobject gives the whole teardown, with every free
 * listener, only to objects that someone registered, attached to,
 * scheduled or marked here; any other object goes from its class's free
 * functions straight to the release of its memory.
 */
#ifndef VYL_INTERNAL_OBJECT_REFERRED_H
#define VYL_INTERNAL_OBJECT_REFERRED_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The extension-record bit of an object marked while it had a record; it
   stays until the object ends. */
enum { OBEX_FLAG_REFERRED = 128 };

/* Class flag of the records the containers are built of (lists, tables and
   their entries, dictionaries and their entries, atom arrays, strings),
   set when such a class is made.  An instance of one of these classes
   itself (not of a subclass) that nobody registered, attached to or marked
   ends with its class's free function and the release of its memory.  It
   is not entered in the free map: the free functions of these classes
   never register the record, and what they release (an entry's value, an
   array's items) holds no pointer back to it. */
#define CLASS_FLAG_CONTAINER_RECORD 0x10000000000ULL

/* Marks the object x until it ends: in its extension record when it has
   one, else as object_refer does. */
void object_mark_referred(t_object *x);

/* Counted marks by address alone (x is never read, so it may be any
   pointer); each object_refer is undone by one object_unrefer.  Lock-free. */
void object_refer(t_object *x);
void object_unrefer(t_object *x);

/* True when the end of x must run the whole teardown. */
long object_referred(t_object *x);

VYL_EXTERN_C_END

#ifdef __cplusplus
#include <atomic>
#include <cstdint>

namespace vyl::referred {

/* The counters behind object_refer, indexed by a hash of the address. */
constexpr unsigned kCounterBits = 12;
extern std::atomic<int32_t> g_counters[1u << kCounterBits];

inline std::atomic<int32_t> &counter_of(const t_object *x)
{
    auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(x));
    return g_counters[(address * 0x9E3779B97F4A7C15ull) >> (64 - kCounterBits)];
}

} // namespace vyl::referred

/* The same for an object known to have no extension record and no box
   class: whether object_refer marked its address.  Inline, as every freed
   object of a document asks it. */
inline long object_referred_by_address(t_object *x)
{
    return vyl::referred::counter_of(x).load(std::memory_order_acquire) != 0;
}
#endif

#endif
