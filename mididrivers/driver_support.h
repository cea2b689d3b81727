/*
 * What the MIDI drivers share: methods of other shapes stored as the plug-in
 * interface's one method type.
 */
#ifndef VYL_MIDIDRIVERS_DRIVER_SUPPORT_H
#define VYL_MIDIDRIVERS_DRIVER_SUPPORT_H

#include "vyl/vyl.h"

namespace vyl::mididrivers {

/* The detour through a function of no arguments says the cast is meant. */
template <typename F>
method as_method(F *fn)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(fn));
}

} // namespace vyl::mididrivers

#endif
