/*
 * The table of the plug-in interface binding: groups of kernel function
 * names in binding order.
 */
#ifndef VYL_STARTUP_BINDING_NAMES_H
#define VYL_STARTUP_BINDING_NAMES_H

#include <cstddef>

namespace vyl::binding {

struct Group {
    const char *name;
    const char *const *names;
    size_t count;
};

constexpr size_t kGroupCount = 32;
extern const Group kGroups[kGroupCount];

} // namespace vyl::binding

#endif
