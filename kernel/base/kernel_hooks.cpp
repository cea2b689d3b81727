/*
 * The kernel's table of hooks into the layers above it, and the object-free
 * listeners each of them registers.  Both are filled while the layers
 * start, before any other thread runs, so reading them needs no lock.
 */
#include <array>

#include "vyl/internal/kernel_hooks.h"

t_kernel_hooks g_kernel_hooks{};

namespace {

std::array<t_object_free_listener, 16> s_listeners{};
size_t s_listener_count = 0;

} // namespace

void kernel_hooks_add_free_listener(t_object_free_listener listener)
{
    if (!listener)
        return;
    for (size_t i = 0; i < s_listener_count; i++)
        if (s_listeners[i] == listener)
            return;
    if (s_listener_count < s_listeners.size())
        s_listeners[s_listener_count++] = listener;
}

void kernel_hooks_object_freeing(t_object *x, long step, void *scheduler)
{
    for (size_t i = 0; i < s_listener_count; i++)
        s_listeners[i](x, step, scheduler);
}
