/*
 * What "gate" and "switch" share: both steer by re-pointing plain inlets
 * at an outlet, so a passing message never calls the object, and both
 * report their left (control) inlet as the cold one.
 */
#ifndef VYL_OBJECTS_GATE_INLETS_H
#define VYL_OBJECTS_GATE_INLETS_H

#include "objects_internal.h"
#include "vyl/internal/inlet.h"

namespace vyl::objects {

/* A plain inlet that passes every message to its destination, made with
   none, so that it drops what arrives until it is pointed somewhere. */
inline t_inlet *new_steered_inlet(t_object *owner)
{
    return c_inlet_new(owner, nullptr, nullptr, nullptr);
}

/* Points the inlet at an outlet, or at nothing. */
inline void steer(t_inlet *in, t_outlet *to)
{
    inlet_to(in, reinterpret_cast<t_object *>(to));
}

/* "inletinfo" of both: the leftmost inlet is cold, the others hot. */
inline void control_inlet_is_cold(t_object *, void *, long index, char *result)
{
    if (index == 0 && result)
        *result = 1;
}

/* The number clamped into lo .. hi. */
inline t_atom_long clamped(t_atom_long n, t_atom_long lo, t_atom_long hi)
{
    return n < lo ? lo : n > hi ? hi : n;
}

} // namespace vyl::objects

#endif
