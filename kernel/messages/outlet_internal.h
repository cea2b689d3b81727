/*
 * What the outlet and inlet files share among themselves: telling outlets
 * and inlets apart from other destinations, the owner behind a destination,
 * and the critical region that guards an owner's connections.  Nothing here
 * is part of the plug-in interface.
 */
#ifndef VYL_KERNEL_OUTLET_INTERNAL_H
#define VYL_KERNEL_OUTLET_INTERNAL_H

#include <atomic>
#include <cstdint>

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
