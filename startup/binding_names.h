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

/* A function of the table that the application does not export under its
   name, which the binding hands over all the same; null for any other. */
void *unexported_function(const char *name);

} // namespace vyl::binding

#endif
