/*
 * The registration mutex and the kernel-wide tables of registration.  The
 * kernel's start-up makes them (registration_init); code that runs earlier
 * makes them on first use.  A table that could not be made yet (before the
 * hash-table class exists) is tried again at the next use.
 */
#include <atomic>
#include <mutex>

#include "vyl/internal/registration.h"

#include "registration_state.h"

namespace vyl::registration {

namespace {

State g_state;
std::mutex g_making;
std::atomic<bool> g_ready{false};

t_hashtab *silent_table(t_atom_long slots, t_atom_long flags)
{
    t_hashtab *table = hashtab_new(slots);
    if (table)
        hashtab_flags(table, flags);
    return table;
}

} // namespace

State &state()
{
    if (!g_ready.load(std::memory_order_acquire))
        registration_init();
    return g_state;
}

Lock::Lock()
{
    systhread_mutex_lock(state().mutex);
}

Lock::~Lock()
{
    systhread_mutex_unlock(g_state.mutex);
}

} // namespace vyl::registration

long registration_init(void)
{
    using namespace vyl::registration;
    std::lock_guard<std::mutex> making(g_making);
    if (!g_state.mutex)
        systhread_mutex_new(&g_state.mutex, SYSTHREAD_MUTEX_RECURSIVE);
    if (!g_state.namespaces)
        g_state.namespaces = silent_table(0, OBJ_FLAG_SILENT);
    bool ready = g_state.mutex && g_state.namespaces;
    g_ready.store(ready, std::memory_order_release);
    return g_state.namespaces ? 0 : -1;
}
