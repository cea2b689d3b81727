/*
 * Debugging counters, which count nothing because no counters object
 * exists, and the debugger's registration interface for code made at run
 * time: the descriptor and the empty function under the names a debugger
 * looks up, and the callback through which code generators fill them.
 */
#include <cstring>
#include <map>
#include <mutex>

#include "vyl/internal/vyldebug_counts.h"
#include "vyl/vyldebug.h"

extern "C" {

struct jit_code_entry {
    jit_code_entry *next_entry;
    jit_code_entry *prev_entry;
    const char *symfile_addr;
    uint64_t symfile_size;
};

struct jit_descriptor {
    uint32_t version;
    uint32_t action_flag; // 0 none, 1 register, 2 unregister
    jit_code_entry *relevant_entry;
    jit_code_entry *first_entry;
};

// The debugger reads this when it stops in the function below; both names
// are fixed by the debugger's interface.
jit_descriptor __jit_debug_descriptor = {1, 0, nullptr, nullptr};

__attribute__((noinline)) void __jit_debug_register_code(void)
{
    // Kept as a call the optimiser cannot drop: the debugger breaks here.
    __asm__ __volatile__("");
}

} // extern "C"

long vyldebug_isenabled(void)
{
    return 0;
}

t_kernel_err vyldebug_setformat(t_symbol *, const char *, ...)
{
    return KERNEL_ERR_NONE;
}

t_kernel_err vyldebug_setatoms(t_symbol *, long, t_atom *)
{
    return KERNEL_ERR_GENERIC;
}

void vyldebug_makeinstance(void) {}

namespace {

std::mutex s_counts_lock;
std::map<t_symbol *, long> s_counts;

long move_count(t_symbol *name, long change)
{
    std::lock_guard<std::mutex> hold(s_counts_lock);
    return s_counts[name] += change;
}

} // namespace

void vyldebug_count(t_symbol *instances, t_symbol *bytes, long change, long size)
{
    vyldebug_setformat(instances, "l", move_count(instances, change));
    if (vyldebug_isenabled())
        vyldebug_setformat(bytes, "l", move_count(bytes, change * size));
}

long vyldebug_kept(t_symbol *name)
{
    std::lock_guard<std::mutex> hold(s_counts_lock);
    auto found = s_counts.find(name);
    return found == s_counts.end() ? 0 : found->second;
}

void jitdebugcallback(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t version_and_action,
                      intptr_t relevant_entry, intptr_t first_entry)
{
    // One word holds the version and the action side by side, as the
    // descriptor lays them out.
    static_assert(sizeof(version_and_action) == 2 * sizeof(uint32_t), "a word is two 32-bit fields");
    std::memcpy(&__jit_debug_descriptor, &version_and_action, sizeof(version_and_action));
    __jit_debug_descriptor.relevant_entry = reinterpret_cast<jit_code_entry *>(relevant_entry);
    __jit_debug_descriptor.first_entry = reinterpret_cast<jit_code_entry *>(first_entry);
    __jit_debug_register_code();
}
