/*
 * What the outlet and inlet files share among themselves: telling outlets
 * and inlets apart from other destinations, the owner behind a destination,
 * and the critical region that guards an owner's connections.  Nothing here
 * is part of the plug-in interface.
 */
#ifndef VYL_KERNEL_OUTLET_INTERNAL_H
#define VYL_KERNEL_OUTLET_INTERNAL_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vyl/internal/critical.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/outlet.h"

/* The functions every delivery runs through: kept together, apart from the
   rest of the code, each starting a cache line of its own.  Where the
   linker happened to put them among the other functions moved the rate of
   a chain of sends by up to 40 % from one build to the next (as the branch
   predictor and the instruction cache saw them); together and aligned,
   they keep one layout whatever else changes. */
#define VYL_SEND_PATH __attribute__((hot, aligned(64)))

namespace vyl::outlets {

/* True for a live object of the class "outlet" or "inlet". */
bool is_outlet(const void *x);
bool is_inlet(const void *x);

/* The method a connection record of an outlet typed `type` keeps for its
   destination: the destination's own, or for an inlet made for that same
   selector (and still answering it with the inlet class's method) the
   inlet's forwarding without its selector test. */
method typed_method(t_object *destination, t_symbol *type);

/* The object a connection leads into: an inlet's or outlet's owner, any
   other destination itself. */
t_object *destination_owner(void *destination);

/* A bit of an outlet's flags byte that the kernel keeps for itself: the
   owner's class makes proxies or one of the owner's inlets leads to a
   proxy, so that its sends may have to hand a proxy's number over.  While
   a proxy delivers on the thread, the short frame of a send leaves such
   outlets to the full frame, which decides by the class flag; so every
   outlet whose sends could hand a number over carries the bit, and the
   short frame need not read the owner's class. */
constexpr char kOutletFlagProxyOwner = 0x40;

/* The only connection of an outlet, kept where a send finds it with one
   load from the outlet instead of two (the record, then its fields): the
   destination in the seven bytes after the flags byte, the method in the
   six between the cached atom's type and its word, room the record's
   alignment leaves over and no field uses.  A chain of sends waits at
   every delivery for the receiver and the method it calls, so one load
   less for each is a shorter wait per delivery.  A send still compares
   both with the record, but that comparison only confirms the branch the
   processor predicted: nothing waits for it.  What is kept here is only
   ever used when it matches the record, so a stale copy costs a send the
   longer way and never sends it elsewhere. */
struct SoleConnection {
    void *destination;
    method fn;
};

constexpr size_t kDestinationBytes = offsetof(t_outlet, o_flags) + 1;
constexpr size_t kMethodBytes = offsetof(t_outlet, o_cache_atom) + sizeof(short);
static_assert(sizeof(t_outlet) - kDestinationBytes == 7, "seven bytes follow the flags byte");
static_assert(offsetof(t_atom, a_w) - sizeof(short) == 6, "six bytes follow an atom's type");

/* The copy of the destination alone, which is all the untyped sends
   take from it. */
inline void *sole_destination(const t_outlet *x)
{
    uint64_t after_flags;
    std::memcpy(&after_flags, reinterpret_cast<const char *>(x) + kDestinationBytes - 1, sizeof after_flags);
    return reinterpret_cast<void *>(after_flags >> 8);
}

inline SoleConnection sole_connection(const t_outlet *x)
{
    uint64_t after_type;
    std::memcpy(&after_type, reinterpret_cast<const char *>(x) + kMethodBytes - sizeof(short), sizeof after_type);
    return {sole_destination(x), reinterpret_cast<method>(after_type >> 16)};
}

/* Nonzero unless `first`, an outlet's first record, is its only one and
   `destination`, the outlet's copy, is the record's: one word to test. */
__attribute__((always_inline)) inline uintptr_t sole_destination_differs(const void *destination, const t_dll *first)
{
    return reinterpret_cast<uintptr_t>(first->d_next) |
           (reinterpret_cast<uintptr_t>(destination) ^ reinterpret_cast<uintptr_t>(first->d_x));
}

/* Whether the outlet's copy of its only connection is the record's: the
   destination and the method, one test of one word.  The untyped sends,
   which look the receiver's method up, compare the destination alone. */
__attribute__((always_inline)) inline bool kept_sole(SoleConnection sole, const t_dll *first)
{
    return (sole_destination_differs(sole.destination, first) |
            (reinterpret_cast<uintptr_t>(sole.fn) ^ reinterpret_cast<uintptr_t>(first->d_fn))) == 0;
}

__attribute__((always_inline)) inline bool kept_sole_destination(const void *destination, const t_dll *first)
{
    return sole_destination_differs(destination, first) == 0;
}

/* Keeps the outlet's only connection, or nothing when it has none or
   more; called inside the edit region whenever the chain changes. */
void keep_sole_connection(t_outlet *x);

/* Sets the bit on every outlet of an owner whose inlet now leads to
   `destination`, when that is a proxy. */
void note_inlet_destination(t_object *owner, const t_object *destination);

/* Whether an outlet made now for `owner` gets the bit. */
bool owner_may_hand_over(t_object *owner);

/* A count of every change that can alter what a send of an untyped outlet
   delivers: connections made or removed, record and outlet flags, a class
   forgotten by the method index, a method object's function replaced, an
   overflow beginning.
   Plans of deliveries (outlet_plan.cpp)
   hold while it stays. */
extern std::atomic<uint64_t> g_delivery_changes;
/* Sets a connection record's flags, keeping the count of monitored
   records (send_switches.h) with them.  Every change of a record's flags
   goes through here, its freeing included (flags 0). */
void set_record_flags(t_dll *r, t_atom_long flags);

inline void note_delivery_change()
{
    g_delivery_changes.fetch_add(1, std::memory_order_release);
}

/* The first record of a chain (connections or sources) whose destination
   field is `x`, or null. */
t_dll *find_record(t_dll *head, const void *x);

/* A count of atoms passed on to a call that takes a 16-bit count; a longer
   list is cut with an error on `owner`. */
short short_count(t_object *owner, long ac);

/* Holds the timer critical region of the owner's scheduler (the global
   region when the owner has none) for the life of the guard. */
class EditRegion {
public:
    explicit EditRegion(t_object *owner);
    ~EditRegion();
    EditRegion(const EditRegion &) = delete;
    EditRegion &operator=(const EditRegion &) = delete;

private:
    t_critical region_;
};

} // namespace vyl::outlets

#endif
